import { describe, expect, it } from 'vitest';
import {
  agentActed,
  aiFilterFor,
  aiViewApplied,
  aiViewFor,
  allTouchesSeen,
  filterApplied,
  filterChipRemoved,
  rowFocused,
  touchSeen,
} from './agentTrace';
import { makePageStore } from './pageStore';

const acted = (opId: string, at: number, ids: string[]) => ({
  opId,
  at,
  verb: '改了时间',
  entities: ids.map((id) => ({ id, title: `标题 ${id}` })),
});

describe('agentTrace', () => {
  it('marks every entity of an act and puts the act first in the activity', () => {
    const store = makePageStore();
    store.dispatch(agentActed(acted('op_1', 1000, ['itm_a', 'itm_b'])));
    store.dispatch(agentActed(acted('op_2', 2000, ['itm_b'])));
    const trace = store.getState().agentTrace;
    expect(trace.touched).toEqual({
      itm_a: { verb: '改了时间', at: 1000, opId: 'op_1' },
      itm_b: { verb: '改了时间', at: 2000, opId: 'op_2' },
    });
    expect(trace.activity.map((a) => a.opId)).toEqual(['op_2', 'op_1']);

    store.dispatch(touchSeen('itm_a'));
    expect(Object.keys(store.getState().agentTrace.touched)).toEqual(['itm_b']);
    store.dispatch(allTouchesSeen());
    expect(store.getState().agentTrace.touched).toEqual({});
    expect(store.getState().agentTrace.activity).toHaveLength(2);
  });

  it('removes filter chips one by one and drops the filter with the last', () => {
    const store = makePageStore();
    store.dispatch(filterChipRemoved('c1'));
    expect(store.getState().agentTrace.filter).toBeNull();
    store.dispatch(
      filterApplied({
        path: '/project/prj_1',
        chips: [
          { id: 'c1', label: '本周' },
          { id: 'c2', label: '小明' },
        ],
      }),
    );
    store.dispatch(filterChipRemoved('c1'));
    expect(store.getState().agentTrace.filter?.chips).toEqual([{ id: 'c2', label: '小明' }]);
    store.dispatch(filterChipRemoved('c2'));
    expect(store.getState().agentTrace.filter).toBeNull();
  });

  it('gives the filter and the view only to the page at their path', () => {
    const store = makePageStore();
    store.dispatch(filterApplied({ path: '/inbox', chips: [{ id: 'c1', label: '星标' }] }));
    store.dispatch(aiViewApplied({ path: '/project/prj_1', intent: { starred: true } }));
    const state = store.getState();
    expect(aiFilterFor(state, '/inbox')?.chips).toHaveLength(1);
    expect(aiFilterFor(state, '/today')).toBeNull();
    expect(aiViewFor(state, '/project/prj_1')?.intent).toEqual({ starred: true });
    expect(aiViewFor(state, '/inbox')).toBeNull();
  });

  it('counts only focus requests that name a row', () => {
    const store = makePageStore();
    store.dispatch(rowFocused('itm_a'));
    store.dispatch(rowFocused('itm_a'));
    store.dispatch(rowFocused(null));
    expect(store.getState().agentTrace).toMatchObject({ focused: null, focusSeq: 2 });
  });
});
