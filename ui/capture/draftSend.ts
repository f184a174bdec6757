// Where the composer's draft goes when it is sent: a staged scenario plays,
// a waiting receipt is corrected, the proposal under review is revised, or
// the conversation is asked; failing all of them the session takes it.

import type { Conversation } from './conversation/useConversation';
import type { ReceiptPlayer } from './receipts/receiptPlayer';
import type { CaptureSendRoutes } from './sendRoutes';
import type { CaptureSession } from './session/captureSession';
import type { SelectionQuotes } from './useSelectionQuotes';

export interface DraftSendProps {
  capture: CaptureSession;
  conversation: Conversation;
  player: ReceiptPlayer;
  quotes: SelectionQuotes;
  routes: CaptureSendRoutes | undefined;
  /** The conversation, not the receipt stack, is in front. */
  conversationShown: boolean;
  /** The conversation took a question: it comes in front of a staged scenario. */
  onAsked(): void;
}

export interface DraftSend {
  send(): void;
  /** Asks the conversation with the draft, its attachments and the quotes; clears them when it takes it. */
  askWithDraft(): boolean;
}

export function draftSend({ capture, conversation, player, quotes, routes, conversationShown, onAsked }: DraftSendProps): DraftSend {
  const { dispatch, sessionRef } = capture;
  const clearDraft = () => dispatch({ type: 'draftTextChanged', text: '' });

  const askWithDraft = (): boolean => {
    const s = sessionRef.current;
    const question = { text: s.draftText, attachments: s.attachments, quotes: quotes.quotes };
    const ask = routes?.askConversation ?? ((q: typeof question) => conversation.ask(q.text, q.attachments, q.quotes));
    if (!ask(question)) return false;
    onAsked();
    clearDraft();
    quotes.clear();
    for (const attachment of s.attachments) dispatch({ type: 'attachmentRemoved', id: attachment.id });
    return true;
  };

  /** The receipt stack shows the capsule body, and that body a proposal under review. */
  const capsuleShowsProposal = (): boolean => {
    const s = sessionRef.current;
    const reviewing = (s.phase === 'review' || s.phase === 'confirming') && s.proposal !== null;
    return reviewing && !conversationShown && player.receipts.length === 0 && player.answer === null;
  };

  const send = () => {
    const draft = sessionRef.current.draftText;
    const playStaged =
      routes?.playStagedScenario ??
      (() => player.staged !== null && player.receipts.length === 0 && player.answer === null && player.run());
    const correctReceipt = routes?.correctReceipt ?? ((text: string) => player.waiting !== null && player.run(text));
    if (playStaged()) {
      clearDraft();
      return;
    }
    if (draft.trim() !== '' && correctReceipt(draft)) {
      clearDraft();
      return;
    }
    // The capsule's composer corrects the proposal it shows.
    if (draft.trim() !== '' && capsuleShowsProposal()) {
      capture.send();
      return;
    }
    if (draft.trim() !== '' && askWithDraft()) return;
    capture.send();
  };

  return { send, askWithDraft };
}
