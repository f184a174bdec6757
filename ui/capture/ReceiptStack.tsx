// The receipts around the capsule: pills for every receipt but the open
// one, the open receipt's card, answers and grouped answers; the capture
// session's own capsule when there is nothing of the agent to show.

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Capsule } from '../shared/capsule/Capsule';
import { StatusPill } from '../shared/capsule/StatusPill';
import { AnswerCard, CompositeCard, ReceiptPeek } from './receipts/cards/AnswerCards';
import { ReceiptCard } from './receipts/cards/ReceiptCards';
import { receiptView } from './receipts/entityText';
import type { ReceiptPlayer } from './receipts/receiptPlayer';
import type { Receipt } from '../shared/agentScenarios/types';
import './receipts/receipts.css';

/** How long the pointer rests on the pills before the peek opens. */
export const peekDelayMs = 400;
export const answerPlaceholder = '可以接着问';

export interface ReceiptStackProps {
  player: ReceiptPlayer;
  /** The correcting composer, with the placeholder the stack asks for. */
  composer: (placeholder?: string) => ReactNode;
  /** The capture session's capsule, shown when there are no receipts and no answer. */
  body: ReactNode;
}

/** Marks the elements the pointer may rest on while the peek is open. */
const peekRegion = { 'data-peek-region': '' };

/** Whether the point lies on an element marked as a peek region. */
function inPeekRegion(x: number, y: number): boolean {
  return [...document.querySelectorAll('[data-peek-region]')].some((element) => {
    const box = element.getBoundingClientRect();
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
  });
}

/**
 * Opens after the pointer rests on the pills for `peekDelayMs`. Once open,
 * the peek and the pills change the layout under a pointer that has not
 * moved, so the elements' own leave events say nothing; it closes when the
 * pointer is over neither the pills nor the peek, or leaves the page. The
 * panel's window follows the grown page a moment later, moved before the
 * webview has its new size: the page then hears the pointer leave at a
 * point of its own layout, over the pills or the peek, which is no leaving.
 */
function usePeek() {
  const [peeked, setPeeked] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stop = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stop, []);
  useEffect(() => {
    if (!peeked) return;
    const onMove = (event: PointerEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      if (!target?.closest('[data-peek-region]')) setPeeked(false);
    };
    const onLeavePage = (event: PointerEvent) => {
      if (!inPeekRegion(event.clientX, event.clientY)) setPeeked(false);
    };
    document.addEventListener('pointermove', onMove);
    document.documentElement.addEventListener('pointerleave', onLeavePage);
    return () => {
      document.removeEventListener('pointermove', onMove);
      document.documentElement.removeEventListener('pointerleave', onLeavePage);
    };
  }, [peeked]);
  return {
    peeked,
    handlers: {
      ...peekRegion,
      onPointerEnter: () => {
        stop();
        timer.current = setTimeout(() => {
          timer.current = null;
          setPeeked(true);
        }, peekDelayMs);
      },
      // Before it opens, leaving the pills cancels it.
      onPointerLeave: () => stop(),
    },
  };
}

/** The receipt whose card is open: the one the person opened, else the last still waiting for them. */
export function openReceipt(receipts: Receipt[], openedId: string | null): Receipt | null {
  const opened = openedId === null ? undefined : receipts.find((r) => r.opId === openedId);
  if (opened) return opened;
  const waiting = receipts.filter((r) => {
    const view = receiptView(r);
    return view !== 'pill' && view !== 'analyzing';
  });
  return waiting[waiting.length - 1] ?? null;
}

export function ReceiptStack(props: ReceiptStackProps) {
  const { player } = props;
  const { receipts, answer, composite, controls } = player;
  const [openedId, setOpenedId] = useState<string | null>(null);
  const [answerOpened, setAnswerOpened] = useState(false);
  const peek = usePeek();

  useEffect(() => setAnswerOpened(false), [answer]);

  const summary = player.staged ? <div className="capsule-summary capsule-utterance">「{player.staged.utterance}」</div> : null;

  if (answer) {
    const composer = props.composer(answerPlaceholder);
    if (composite) {
      return (
        <Capsule label="回答" summary={summary} composer={composer}>
          <CompositeCard answer={answer} composite={composite} onJump={player.jump} onTakeUp={player.takeUp} />
        </Capsule>
      );
    }
    const asPill = answer.answerKind === 'scalar' && !peek.peeked && !answerOpened;
    return (
      <div className="receipt-stack" {...peek.handlers}>
        <Capsule label="回答" pill={asPill} summary={summary} composer={composer}>
          {asPill ? (
            <StatusPill
              kind="answer"
              label={answer.summary}
              onOpen={() => setAnswerOpened(true)}
              action={answer.jumpTarget ? { label: '查看 →', onClick: () => player.jump() } : undefined}
            />
          ) : (
            <AnswerCard answer={answer} onJump={player.jump} />
          )}
        </Capsule>
      </div>
    );
  }

  if (receipts.length === 0) return <>{props.body}</>;

  const open = openReceipt(receipts, openedId);
  const others = receipts.filter((r) => r !== open);

  const pillOf = (receipt: Receipt) => {
    if (receipt.status === 'analyzing') return <StatusPill key={receipt.opId} kind="analyzing" label="正在整理…" />;
    const tokens = receipt.entities.filter((e) => e.undoToken !== undefined);
    const undoable = !controls.undoExpired && receipt.status === 'executed' && receipt.entities.length === 1 && tokens.length === 1;
    const dismissible = receiptView(receipt) === 'pill' && controls.pillDismissMs > 0;
    return (
      <StatusPill
        key={receipt.opId}
        kind="created"
        label={receipt.verb}
        onOpen={() => setOpenedId(receipt.opId)}
        action={undoable ? { label: '撤销', onClick: () => player.undo(tokens[0]!.undoToken!) } : undefined}
        onDismiss={dismissible ? () => player.discard(receipt.opId) : undefined}
        dismissAfterMs={controls.pillDismissMs}
      />
    );
  };

  const pills = others.length > 0 ? (
    <div className="receipt-pills" {...peek.handlers}>
      {others.map(pillOf)}
    </div>
  ) : null;
  const peekCard = peek.peeked ? <ReceiptPeek entities={others.flatMap((r) => r.entities)} /> : null;

  // With no card open the capsule folds to a pill that holds the receipts'
  // pills, and stays one while they are peeked: the window grows upward from
  // its bottom edge and about its centre, so the peek opens above pills that
  // stay where they were under the pointer. The peek and the pill are one
  // region, the gap between them included.
  if (open === null) {
    return (
      <div className="receipt-stack receipt-stack-pill">
        <div className="receipt-peek-region" {...peekRegion}>
          {peekCard}
          <Capsule label="Agent" pill summary={summary} composer={props.composer()}>
            {pills}
          </Capsule>
        </div>
      </div>
    );
  }

  return (
    <div className="receipt-stack">
      {peekCard || pills ? (
        <div className="receipt-peek-region" {...peekRegion}>
          {peekCard}
          {pills}
        </div>
      ) : null}
      <Capsule label="Agent" summary={summary} composer={props.composer()}>
        <ReceiptCard
          key={open.opId}
          receipt={open}
          actions={player}
          undoExpired={controls.undoExpired}
          onClose={() => setOpenedId(null)}
        />
      </Capsule>
    </div>
  );
}
