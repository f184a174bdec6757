// A very large body in pieces (see bodyChunks), each piece its own editor,
// made only while it is on screen or holds the focus. A piece off screen
// keeps its place with the height it last had (or one guessed from its
// lines), so the card scrolls as if the whole body were laid out. Each piece
// commits on its own; the body committed is always every piece joined.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { joinBody, splitBody, type BodyChunk } from './bodyChunks';
import { BodyEditorSurface, type BodyEditorSurfaceProps } from './BodyEditorSurface';

/** A guess at a line's height, until a piece has been laid out once. */
const guessedLinePx = 26;
/** Pieces this far outside the window are made ahead of the scroll. */
const aheadPx = 800;

export function ChunkedBodyEditor({ body, placeholder, commit, mentionSearch, follow }: BodyEditorSurfaceProps) {
  const [chunks, setChunks] = useState<BodyChunk[]>(() => splitBody(body));
  const current = useRef(chunks);
  current.current = chunks;
  const props = useRef({ commit });
  props.current = { commit };

  // A body saved elsewhere is cut again; the one this editor just committed is already what it holds.
  useLayoutEffect(() => {
    if (body !== joinBody(current.current)) setChunks(splitBody(body));
  }, [body]);

  const commitChunk = useCallback((index: number, markdown: string) => {
    const next = current.current.map((c, i) => (i === index ? { ...c, text: markdown } : c));
    current.current = next;
    setChunks(next);
    props.current.commit(joinBody(next));
  }, []);

  return (
    <div className="body-editor-chunks">
      {chunks.map((chunk, index) => (
        <ChunkSlot
          key={index}
          index={index}
          text={chunk.text}
          placeholder={placeholder}
          commitChunk={commitChunk}
          mentionSearch={mentionSearch}
          follow={follow}
        />
      ))}
    </div>
  );
}

interface ChunkSlotProps extends Pick<BodyEditorSurfaceProps, 'mentionSearch' | 'follow' | 'placeholder'> {
  index: number;
  text: string;
  commitChunk(index: number, markdown: string): void;
}

function ChunkSlot({ index, text, placeholder, commitChunk, mentionSearch, follow }: ChunkSlotProps) {
  const slot = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState(false);
  const height = useRef<number | null>(null);

  useEffect(() => {
    const el = slot.current;
    if (!el) return;
    const watcher = new IntersectionObserver(
      ([entry]) => {
        if (entry?.isIntersecting) setShown(true);
        // A piece being typed into stays, wherever it has scrolled to.
        else if (!el.contains(document.activeElement)) {
          height.current = el.getBoundingClientRect().height;
          setShown(false);
        }
      },
      { rootMargin: `${aheadPx}px 0px` },
    );
    watcher.observe(el);
    return () => watcher.disconnect();
  }, []);

  const commit = useCallback((markdown: string) => commitChunk(index, markdown), [commitChunk, index]);
  const lines = text.split('\n').length;
  return (
    <div ref={slot} className="body-editor-chunk" style={shown ? undefined : { height: height.current ?? lines * guessedLinePx }}>
      {shown ? (
        <BodyEditorSurface body={text} placeholder={placeholder} commit={commit} mentionSearch={mentionSearch} follow={follow} />
      ) : null}
    </div>
  );
}
