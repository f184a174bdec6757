// The shapes the capsule session works with. Nothing here is stored: the
// whole session lives in page memory for as long as the panel's page does.

export type CapturePhase = 'hidden' | 'composing' | 'analyzing' | 'review' | 'confirming' | 'created' | 'failed';
export type CaptureSurface = 'panel' | 'pill';

export interface CaptureAttachment {
  /** "att-" and a counter shared by every attachment the page makes. */
  id: string;
  name: string;
  origin: 'file' | 'screenshot';
  size: number;
  mime: string;
  /** An image address, or empty. */
  previewUrl: string;
  /** The file's path on disk; empty for a file that came only into the page. */
  path: string;
}

export interface FieldCandidate {
  id: string;
  label: string;
  detail?: string;
  proposed?: boolean;
}

export interface ProposalField {
  text: string;
  unsure: boolean;
  userEdited: boolean;
  candidates: FieldCandidate[];
}

export interface ChecklistEntry {
  id: string;
  text: string;
  done: boolean;
}

export interface ProposalCardField {
  key: string;
  label: string;
  value: ProposalField;
}

export interface ProposalCard {
  id: string;
  kind: 'task' | 'note';
  title: ProposalField;
  body: ProposalField;
  checklist: ChecklistEntry[];
  fields: ProposalCardField[];
}

export interface ProposalOption {
  shape: string;
  label: string;
  detail: string;
  items: ProposalCard[];
}

export interface ProposalHint {
  text: string;
  suggests: string;
}

export interface CaptureProposal {
  id: string;
  shape: string;
  options: ProposalOption[];
  hint: ProposalHint | null;
  utterance: string;
}

export interface RevisionPatch {
  itemId: string;
  /** "title", "body" or the key of one of the card's fields. */
  key: string;
  text: string;
  unsure?: boolean;
}

export interface Revision {
  shape?: string;
  patches: RevisionPatch[];
  checklist?: { itemId: string; entries: ChecklistEntry[] };
}

export interface CaptureReceipt {
  token: string;
  count: number;
  label: '笔记' | '待办';
}

export type CaptureResult =
  | { id: string; kind: 'task'; title: string; body: string; attachments: []; completed: boolean }
  | { id: string; kind: 'note'; title: string; body: string; attachments: [] };

export interface StickyPosition {
  x: number;
  y: number;
}

export interface Sticky {
  itemId: string;
  at: StickyPosition;
  collapsed: boolean;
}

export interface SessionState {
  phase: CapturePhase;
  surface: CaptureSurface;
  draftText: string;
  /** Caret position in the draft; null means the end. */
  caret: number | null;
  partial: string;
  isListening: boolean;
  selectAllOnOpen: boolean;
  attachments: CaptureAttachment[];
  isDraggingOver: boolean;
  rejectedSubmissionCount: number;
  auto: boolean;
  isFocused: boolean;
  utterance: string;
  utteranceAttachments: CaptureAttachment[];
  proposal: CaptureProposal | null;
  /** "<itemId>:<key>" of the fields the last revision changed. */
  highlighted: string[];
  isRevising: boolean;
  autoConfirmPending: boolean;
  receipt: CaptureReceipt | null;
  error: string | null;
  result: CaptureResult | null;
  captured: CaptureResult[];
  sticky: Sticky | null;
  /**
   * A submission still waits for its analysis. Hiding the panel drops the
   * answer, so the next show analyses the same utterance again.
   */
  analysisPending: boolean;
}

export type SessionEvent =
  | { type: 'opened' }
  | { type: 'toggled' }
  | { type: 'collapsed' }
  | { type: 'pillOpened' }
  | { type: 'focusChanged'; isFocused: boolean }
  | { type: 'autoToggled' }
  | { type: 'draftTextChanged'; text: string; caret?: number }
  | { type: 'caretMoved'; caret: number }
  | { type: 'printableKeyTyped'; char: string }
  | { type: 'listeningStarted' }
  | { type: 'listeningStopped' }
  | { type: 'transcriptPartial'; text: string }
  | { type: 'transcriptCommitted'; text: string }
  | { type: 'attachmentAdded'; attachment: CaptureAttachment }
  | { type: 'attachmentRemoved'; id: string }
  | { type: 'dragOverChanged'; isOver: boolean }
  | { type: 'submitted' }
  | { type: 'analysisSucceeded'; proposal: CaptureProposal }
  | { type: 'analysisFailed'; message: string }
  | { type: 'autoConfirmConsumed' }
  | { type: 'shapeSelected'; shape: string }
  | { type: 'hintDismissed' }
  | { type: 'fieldEdited'; itemId: string; key: string; text: string }
  | { type: 'checklistEdited'; itemId: string; entries: ChecklistEntry[] }
  | { type: 'itemRemoved'; itemId: string }
  | { type: 'revisionRequested' }
  | { type: 'revisionApplied'; revision: Revision }
  | { type: 'revisionFailed'; message: string }
  | { type: 'highlightCleared' }
  | { type: 'confirmRequested' }
  | { type: 'confirmSucceeded'; receipt: CaptureReceipt; item: CaptureResult | null }
  | { type: 'confirmFailed'; message: string }
  | { type: 'createdDismissed' }
  | { type: 'undone' }
  | { type: 'errorRaised'; message: string }
  | { type: 'outputKindChanged'; kind: 'task' | 'note' }
  | { type: 'resultEdited'; title: string; body: string }
  | { type: 'stickyPinned'; at: StickyPosition }
  | { type: 'stickyMoved'; at: StickyPosition }
  | { type: 'stickyCollapseToggled' }
  | { type: 'stickyUnpinned' }
  | { type: 'stickyCompletionToggled' }
  | { type: 'reset' };

/** What turns an utterance into a proposal and carries a confirmed one out. */
export interface CaptureAdapter {
  analyze(input: { text: string; attachments: CaptureAttachment[] }): Promise<CaptureProposal>;
  revise(input: { proposal: CaptureProposal; instruction: string }): Promise<Revision>;
  confirm(proposal: CaptureProposal): Promise<CaptureReceipt>;
  undo(receipt: CaptureReceipt): Promise<void>;
}

/** Dictation: reports the text so far, gives the final text when it ends. */
export interface CaptureSpeech {
  start(onPartial: (text: string) => void): Promise<string>;
  stop(): void;
}
