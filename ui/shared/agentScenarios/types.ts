// The receipts of the scripted agent: one receipt per operation it proposes,
// the answers it gives to questions, and the lab scenarios they come from.

export type { LabControls } from '../agentLabScenario';
export { defaultLabControls } from '../agentLabScenario';

export type ReceiptTier = 'T1' | 'T2' | 'T3' | 'T4';
export type ReceiptStatus = 'proposed' | 'executed' | 'undone' | 'failed' | 'analyzing';

export type EntityType = 'item' | 'project' | 'folder' | 'tag' | 'person' | 'memoryRule';
export type EntityAction = 'create' | 'update' | 'delete' | 'archive' | 'convert' | 'merge';

/** An existing object has an `id`, a new one a `tempId`. */
export interface EntityRef {
  type: EntityType;
  id?: string;
  tempId?: string;
}

export interface ItemAfter {
  kind?: 'task' | 'note';
  title?: string;
  done?: boolean;
  dueDate?: string | null;
  /** YYYY-MM-DD. */
  occurredAt?: string | null;
  projectId?: string | null;
  projectName?: string | null;
  people?: { personId: string; name: string; role?: string }[];
  tags?: { tagId: string; name: string }[];
  attachments?: { fileId: string; name: string }[];
  checklist?: { text: string; done: boolean }[];
  body?: string;
  reminder?: { rule: 'on_due' | 'days_before'; days?: number };
  starred?: boolean;
}

export interface ProjectAfter {
  name?: string;
  folderId?: string | null;
  folderName?: string | null;
  archiveStatus?: string;
  itemCount?: number;
  openTaskCount?: number;
}

export interface FolderAfter {
  name?: string;
  projects?: { projectId: string; name: string }[];
}

export interface TagAfter {
  name?: string;
  usageCount?: number;
}

export interface PersonAfter {
  name?: string;
  organization?: string;
  aliases?: string[];
  recordCount?: number;
}

export interface MemoryRuleAfter {
  statement?: string;
}

/** The object as it will be; which fields apply follows the entity's type. */
export type EntityAfter = ItemAfter & ProjectAfter & FolderAfter & TagAfter & PersonAfter & MemoryRuleAfter;

export type FieldValue = unknown;

export interface DiffLine {
  field: string;
  old: FieldValue;
  next: FieldValue;
}

export interface Ambiguity {
  field: string;
  ask: string;
  candidates: { value: FieldValue; label: string }[];
  blocking: boolean;
}

export interface ReceiptEntity {
  ref: EntityRef;
  action: EntityAction;
  after: EntityAfter;
  diff: DiffLine[];
  ambiguities?: Ambiguity[];
  lossWarning?: string[];
  undoToken?: string;
}

export interface ChoiceOption {
  id: string;
  label: string;
  detail?: string;
  default?: boolean;
}

export interface ReceiptChoice {
  kind: 'scope' | 'shape';
  options: ChoiceOption[];
  selected?: string;
}

export interface SideProposal {
  id: string;
  statement: string;
  attachedToOpId: string;
}

export interface ReceiptError {
  code: string;
  message: string;
  retryable: boolean;
}

export interface Receipt {
  opId: string;
  revision: number;
  tier: ReceiptTier;
  status: ReceiptStatus;
  verb: string;
  entities: ReceiptEntity[];
  choice?: ReceiptChoice;
  sideProposal?: SideProposal;
  error?: ReceiptError;
}

export interface AnswerRow {
  ref: EntityRef;
  title: string;
  meta?: string;
}

export interface JumpTarget {
  view: 'project' | 'folder' | 'inbox' | 'calendar' | 'today';
  projectId?: string;
  [key: string]: unknown;
}

export interface AgentAnswer {
  answerKind: 'scalar' | 'list';
  summary: string;
  jumpTarget?: JumpTarget;
  rows?: AnswerRow[];
}

export interface CompositeSection {
  id: string;
  title: string;
  rows: AnswerRow[];
  conflict?: string;
}

export interface CompositeAction {
  id: string;
  label: string;
  utterance: string;
}

export interface CompositeAnswer {
  sections: CompositeSection[];
  actions: CompositeAction[];
}

export interface Chip {
  id: string;
  label: string;
}

export interface AgentScenario {
  id: string;
  /** Begins with its number, "1 Folder" to "10 复杂场景". */
  section: string;
  title: string;
  utterance: string;
  cells?: string[];
  notDrawn?: string;
  receipts?: Receipt[];
  attachments?: { fileId: string; name: string }[];
  revised?: Receipt[];
  query?: AgentAnswer;
  chips?: Chip[];
  composite?: CompositeAnswer;
  followUps?: Record<string, Receipt[]>;
}

/** A field the person set by hand, kept across a revision; without `entityKey` it holds for every entity. */
export interface FieldLock {
  field: string;
  entityKey?: string;
}

/** A value the person gave a field before confirming; without `entityKey` it holds for every entity. */
export interface FieldEdit {
  field: string;
  value: FieldValue;
  entityKey?: string;
}

export type AgentRequestErrorCode = 'OP_NOT_FOUND' | 'REVISION_CONFLICT' | 'UNDO_EXPIRED';

export class AgentRequestError extends Error {
  override name = 'AgentRequestError';
  readonly code: AgentRequestErrorCode;
  readonly retryable: boolean;

  constructor(code: AgentRequestErrorCode, message: string, retryable = false) {
    super(message);
    this.code = code;
    this.retryable = retryable;
  }
}

/** The key an entity is known by: its id, else its temporary id. */
export function entityKey(ref: EntityRef): string {
  return ref.id ?? ref.tempId ?? '';
}
