// The capsule session as a pure state machine: one state object, replaced
// on every event. Answers that arrive late are events that check the phase
// they expect, so they change nothing once the person has moved on.

import { applyRevision, canConfirm, editField, isUncertain, removeCard, replaceChecklist, switchShape } from './proposal';
import type { CaptureResult, SessionEvent, SessionState } from './types';

export const initialSessionState: SessionState = {
  phase: 'hidden',
  surface: 'panel',
  draftText: '',
  caret: null,
  partial: '',
  isListening: false,
  selectAllOnOpen: false,
  attachments: [],
  isDraggingOver: false,
  rejectedSubmissionCount: 0,
  auto: false,
  isFocused: true,
  utterance: '',
  utteranceAttachments: [],
  proposal: null,
  highlighted: [],
  isRevising: false,
  autoConfirmPending: false,
  receipt: null,
  error: null,
  result: null,
  captured: [],
  sticky: null,
  analysisPending: false,
};

export const emptySubmissionText = '说点什么或拖个文件进来，再提交。';

function reopen(s: SessionState): SessionState {
  if (s.analysisPending) return { ...s, phase: 'analyzing', surface: 'pill' };
  if (s.proposal && !s.receipt) return { ...s, phase: 'review', surface: 'panel', error: null };
  return { ...s, phase: 'composing', surface: 'panel', error: null, selectAllOnOpen: s.draftText !== '' };
}

/** Review, confirming and failed stay; every other phase becomes composing. */
function keepOrComposing(s: SessionState): SessionState {
  if (s.phase === 'review' || s.phase === 'confirming' || s.phase === 'failed') return s;
  return { ...s, phase: 'composing' };
}

/** Puts dictated text at the caret, spaced from what comes before it. */
export function insertTranscript(draft: string, caret: number | null, text: string): { text: string; caret: number } {
  const at = caret === null || caret > draft.length ? draft.length : caret;
  const before = draft.slice(0, at);
  const gap = before !== '' && !/\s$/.test(before) ? ' ' : '';
  const inserted = gap + text;
  return { text: before + inserted + draft.slice(at), caret: at + inserted.length };
}

function updateResult(s: SessionState, change: (r: CaptureResult) => CaptureResult): SessionState {
  if (!s.result) return s;
  const old = s.result;
  const result = change(old);
  return { ...s, result, captured: s.captured.map((r) => (r === old ? result : r)) };
}

export function sessionReducer(s: SessionState, e: SessionEvent): SessionState {
  switch (e.type) {
    case 'opened':
      return s.phase === 'hidden' ? reopen(s) : s;
    case 'toggled':
      return s.phase === 'hidden'
        ? reopen(s)
        : { ...s, phase: 'hidden', isDraggingOver: false, isListening: false, partial: '' };
    case 'collapsed':
      if (s.phase === 'review' || s.phase === 'confirming') return { ...s, surface: 'pill', isListening: false, partial: '' };
      if (s.phase === 'composing' || s.phase === 'failed') {
        return { ...s, phase: 'hidden', isListening: false, partial: '', isDraggingOver: false, selectAllOnOpen: s.draftText !== '' };
      }
      return s;
    case 'pillOpened':
      return s.phase === 'review' || s.phase === 'confirming' ? { ...s, surface: 'panel' } : s;
    case 'focusChanged':
      return { ...s, isFocused: e.isFocused };
    case 'autoToggled':
      return { ...s, auto: !s.auto };
    case 'draftTextChanged':
      return { ...keepOrComposing(s), draftText: e.text, caret: e.caret ?? null, selectAllOnOpen: false, error: null };
    case 'caretMoved':
      return { ...s, caret: e.caret };
    case 'printableKeyTyped':
      return { ...keepOrComposing(s), draftText: s.draftText + e.char, caret: null, selectAllOnOpen: false, error: null };
    case 'listeningStarted':
      return { ...keepOrComposing(s), isListening: true, error: null };
    case 'listeningStopped':
      return { ...s, isListening: false, partial: '' };
    case 'transcriptPartial':
      return { ...s, partial: e.text };
    case 'transcriptCommitted': {
      if (e.text === '') return { ...s, partial: '' };
      const next = keepOrComposing(s);
      const { text, caret } = insertTranscript(next.draftText, next.caret, e.text);
      return { ...next, draftText: text, caret, partial: '', selectAllOnOpen: false };
    }
    case 'attachmentAdded':
      return {
        ...keepOrComposing(s),
        attachments: [...s.attachments, e.attachment],
        isDraggingOver: false,
        selectAllOnOpen: false,
        error: null,
      };
    case 'attachmentRemoved':
      return { ...s, attachments: s.attachments.filter((a) => a.id !== e.id) };
    case 'dragOverChanged':
      return { ...s, isDraggingOver: e.isOver };
    case 'submitted':
      return submit(s);
    case 'analysisSucceeded':
      if (s.phase !== 'analyzing') return s;
      return {
        ...s,
        phase: 'review',
        surface: !s.auto && s.isFocused ? 'panel' : 'pill',
        proposal: e.proposal,
        analysisPending: false,
        autoConfirmPending: s.auto && !isUncertain(e.proposal),
        error: null,
      };
    case 'analysisFailed':
      return s.phase === 'analyzing' ? { ...s, phase: 'failed', surface: 'panel', error: e.message, analysisPending: false } : s;
    case 'autoConfirmConsumed':
      return { ...s, autoConfirmPending: false };
    case 'shapeSelected':
      return s.proposal ? { ...s, proposal: switchShape(s.proposal, e.shape) } : s;
    case 'hintDismissed':
      return s.proposal ? { ...s, proposal: { ...s.proposal, hint: null } } : s;
    case 'fieldEdited':
      return s.proposal ? { ...s, proposal: editField(s.proposal, e.itemId, e.key, e.text) } : s;
    case 'checklistEdited':
      return s.proposal ? { ...s, proposal: replaceChecklist(s.proposal, e.itemId, e.entries) } : s;
    case 'itemRemoved':
      return s.proposal ? { ...s, proposal: removeCard(s.proposal, e.itemId) } : s;
    case 'revisionRequested':
      return s.proposal ? { ...s, isRevising: true, draftText: '', caret: null, partial: '', highlighted: [] } : s;
    case 'revisionApplied': {
      if (!s.proposal) return s;
      const { proposal, changed } = applyRevision(s.proposal, e.revision);
      return { ...s, proposal, highlighted: changed, isRevising: false };
    }
    case 'revisionFailed':
      return { ...s, isRevising: false, error: e.message };
    case 'highlightCleared':
      return s.highlighted.length === 0 ? s : { ...s, highlighted: [] };
    case 'confirmRequested':
      return s.phase === 'review' && s.proposal && canConfirm(s.proposal) ? { ...s, phase: 'confirming', error: null } : s;
    case 'confirmSucceeded':
      if (s.phase !== 'confirming') return s;
      return {
        ...s,
        phase: 'created',
        surface: 'pill',
        receipt: e.receipt,
        result: e.item,
        captured: e.item ? [...s.captured, e.item] : s.captured,
      };
    case 'confirmFailed':
      return s.phase === 'confirming' ? { ...s, phase: 'review', surface: 'panel', error: e.message } : s;
    case 'createdDismissed':
      return {
        ...initialSessionState,
        auto: s.auto,
        isFocused: s.isFocused,
        captured: s.captured,
        result: s.result,
        sticky: s.sticky,
      };
    case 'undone': {
      if (!s.receipt) return s;
      const undoneResult = s.result;
      return {
        ...s,
        phase: 'review',
        surface: 'panel',
        receipt: null,
        result: null,
        captured: undoneResult ? s.captured.filter((r) => r !== undoneResult) : s.captured,
        sticky: s.sticky && undoneResult && s.sticky.itemId === undoneResult.id ? null : s.sticky,
      };
    }
    case 'errorRaised':
      return { ...s, error: e.message };
    case 'outputKindChanged':
      return updateResult(s, (r) => {
        const { id, title, body } = r;
        return e.kind === 'task'
          ? { id, kind: 'task', title, body, attachments: [], completed: false }
          : { id, kind: 'note', title, body, attachments: [] };
      });
    case 'resultEdited':
      return updateResult(s, (r) => ({ ...r, title: e.title, body: e.body }));
    case 'stickyPinned':
      return s.result ? { ...s, sticky: { itemId: s.result.id, at: e.at, collapsed: false } } : s;
    case 'stickyMoved':
      return s.sticky ? { ...s, sticky: { ...s.sticky, at: e.at } } : s;
    case 'stickyCollapseToggled':
      return s.sticky ? { ...s, sticky: { ...s.sticky, collapsed: !s.sticky.collapsed } } : s;
    case 'stickyUnpinned':
      return s.sticky ? { ...s, sticky: null } : s;
    case 'stickyCompletionToggled':
      return s.result?.kind === 'task' ? updateResult(s, (r) => (r.kind === 'task' ? { ...r, completed: !r.completed } : r)) : s;
    case 'reset':
      return { ...initialSessionState, isFocused: s.isFocused };
  }
}

function submit(s: SessionState): SessionState {
  if (s.phase === 'analyzing' || s.phase === 'confirming') return s;
  const blank = s.draftText.trim() === '' && s.attachments.length === 0;
  if (blank && s.phase !== 'failed') {
    return { ...s, error: emptySubmissionText, rejectedSubmissionCount: s.rejectedSubmissionCount + 1 };
  }
  const retry = blank && s.phase === 'failed';
  return {
    ...s,
    phase: 'analyzing',
    surface: 'pill',
    analysisPending: true,
    proposal: null,
    highlighted: [],
    isListening: false,
    draftText: '',
    caret: null,
    partial: '',
    error: null,
    utterance: retry ? s.utterance : s.draftText.trim(),
    utteranceAttachments: retry ? s.utteranceAttachments : s.attachments,
    attachments: [],
  };
}
