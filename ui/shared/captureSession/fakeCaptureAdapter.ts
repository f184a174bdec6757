// The analyser the capture page runs with: it waits a little, answers with
// the sample proposal, reads corrections with `parseRevision`, and writes
// nothing anywhere. The capture lab steers its waits and its failure.

import { parseRevision } from './parseRevision';
import { currentCards } from './proposal';
import { sampleProposal } from './sampleProposal';
import type { CaptureAdapter } from './types';

export interface FakeAdapterOptions {
  analyzeMs: number;
  confirmMs: number;
  /** The next analysis fails. */
  failNext: boolean;
}

export const defaultFakeAdapterOptions: FakeAdapterOptions = { analyzeMs: 1_400, confirmMs: 320, failNext: false };

export const reviseMs = 700;
export const undoMs = 200;

export const analysisFailedText = '暂时连不上，稍后重试。';
export const revisionNotUnderstoodText = '这句没听懂，点字段改更快。';

const wait = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

/** Options are read afresh for every call, so a change applies to the next one. */
export function fakeCaptureAdapter(options: () => FakeAdapterOptions = () => defaultFakeAdapterOptions): CaptureAdapter {
  return {
    async analyze({ text }) {
      const { analyzeMs, failNext } = options();
      await wait(analyzeMs);
      if (failNext) throw new Error(analysisFailedText);
      return sampleProposal(text);
    },
    async revise({ proposal, instruction }) {
      await wait(reviseMs);
      const revision = parseRevision(proposal, instruction);
      if (!revision) throw new Error(revisionNotUnderstoodText);
      return revision;
    },
    async confirm(proposal) {
      await wait(options().confirmMs);
      const cards = currentCards(proposal);
      return {
        token: `fake-${proposal.id}-${cards.length}`,
        count: cards.length,
        label: cards[0]?.kind === 'note' ? '笔记' : '待办',
      };
    },
    async undo() {
      await wait(undoMs);
    },
  };
}
