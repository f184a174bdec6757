// Simulated dictation of one fixed sentence: the sentence comes out a chunk
// at a time, as a recogniser's partial text would.

import type { CaptureSpeech } from './types';

/** What the capture page "hears". */
export const captureSpeechSentence = '帮我把这个记一下';
export const speechChunkMs = 180;
/** The self-ending form stops this long after its last chunk. */
export const speechTrailMs = 160;

const chunkPattern = /\s*(?:[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]{1,2}|[A-Za-z]+|\S)/gu;

/**
 * The sentence in the pieces it is heard in: one or two CJK characters, a
 * run of Latin letters, or one other character. Each piece carries the
 * white space before it, so the pieces put together give the sentence back.
 */
export function speechChunks(sentence: string): string[] {
  return sentence.match(chunkPattern) ?? [];
}

/**
 * `untilStopped` (the capture page) keeps listening after the last chunk
 * until `stop`; `selfEnding` (the capture lab) ends by itself shortly after
 * it. Either way the whole sentence is the final text.
 */
export function fakeSpeech(sentence: string = captureSpeechSentence, form: 'untilStopped' | 'selfEnding' = 'untilStopped'): CaptureSpeech {
  let finishCurrent: (() => void) | null = null;

  return {
    start(onPartial) {
      finishCurrent?.();
      return new Promise<string>((resolve) => {
        const chunks = speechChunks(sentence);
        let shown = 0;
        let timer: ReturnType<typeof setTimeout> | null = null;
        const finish = () => {
          if (timer !== null) clearTimeout(timer);
          timer = null;
          if (finishCurrent === finish) finishCurrent = null;
          resolve(sentence);
        };
        const step = () => {
          shown += 1;
          onPartial(chunks.slice(0, shown).join(''));
          if (shown < chunks.length) timer = setTimeout(step, speechChunkMs);
          else timer = form === 'selfEnding' ? setTimeout(finish, speechTrailMs) : null;
        };
        finishCurrent = finish;
        if (chunks.length > 0) timer = setTimeout(step, speechChunkMs);
        else if (form === 'selfEnding') timer = setTimeout(finish, speechTrailMs);
      });
    },
    stop() {
      finishCurrent?.();
    },
  };
}
