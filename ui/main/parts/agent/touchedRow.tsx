// The wrapper of a list row: marks what an agent touched ("AI <verb>") and
// what the staged proposal created, and flashes and scrolls to the row the
// agent asked to focus. Clicking anywhere in it puts the mark away.

import { useEffect, useRef, type ReactNode } from 'react';
import { shallowEqual } from 'react-redux';
import { touchSeen } from '../../data/agentTrace';
import { selectFocused, selectFocusSeq, selectStagedIds, selectTouched } from '../../data/agentSelectors';
import { FocusFlash } from './focusFlash';
import type { PageState } from '../../data/pageStore';
import { useAppDispatch, useAppSelector, useAppStore } from '../../data/storeHooks';
import './agent.css';

function motionReduced(): boolean {
  if (document.documentElement.getAttribute('data-reduced-motion') === 'true') return true;
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

// The last focus request, per page store, whose row has been scrolled to. A
// windowed list draws a row again when it comes back into view; it is then
// not scrolled to again.
const centredSeq = new WeakMap<object, number>();

/** Whether the row of focus request `seq` has yet to be scrolled to. */
export const focusPending = (store: object, seq: number): boolean => seq !== (centredSeq.get(store) ?? 0);

/** What marks row `id`, read through one subscription (a long list mounts many rows); the focus count only while it is focused. */
const rowMarks = (state: PageState, id: string) => {
  const focused = selectFocused(state) === id;
  return {
    mark: selectTouched(state, id),
    staged: selectStagedIds(state).has(id),
    focused,
    focusSeq: focused ? selectFocusSeq(state) : 0,
  };
};

export function TouchedRow(props: { id: string; children: ReactNode }) {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const { mark, staged, focused, focusSeq } = useAppSelector((s) => rowMarks(s, props.id), shallowEqual);
  const row = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!focused || !focusPending(store, focusSeq) || !row.current) return;
    centredSeq.set(store, focusSeq);
    row.current.scrollIntoView?.({ block: 'center', behavior: motionReduced() ? 'auto' : 'smooth' });
  }, [focused, focusSeq, store]);

  if (!mark && !staged && !focused) return <div className="touched-row">{props.children}</div>;

  const classes = ['touched-row', mark ? 'touched-row-marked' : '', staged ? 'touched-row-proposed' : '', focused ? 'touched-row-focused' : '']
    .filter(Boolean)
    .join(' ');
  return (
    <div
      ref={row}
      className={classes}
      data-proposed={staged ? 'true' : undefined}
      onClick={() => {
        if (mark) dispatch(touchSeen(props.id));
      }}
    >
      {mark ? (
        <span className="touched-badge" title={`${mark.verb} · 点一下就不提了`}>
          AI {mark.verb}
        </span>
      ) : null}
      {props.children}
      {focused ? <FocusFlash seq={focusSeq} /> : null}
    </div>
  );
}
