// @vitest-environment happy-dom
import type { Editor } from '@tiptap/core';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../../shared/transport';
import { fakeCore, item } from '../../../tests/fakeCore';
import { loadSlices, makePageStore } from '../../data/pageStore';
import { recordWriter } from '../../data/recordWriter';
import { itemToTask, type RecordEntry } from '../../data/records';
import { BodyEditor, mentionSearchOver, preloadBodyEditor } from './BodyEditor';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  setTransport(null);
  document.body.innerHTML = '';
});

async function open(body: string) {
  const core = fakeCore([item({ id: 'itm_1', body })]);
  const store = makePageStore();
  await loadSlices(['task', 'note', 'event'], store);
  core.clear();
  await preloadBodyEditor();
  const container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  const writer = recordWriter(store);
  await act(async () =>
    root!.render(
      <Provider store={store}>
        <MemoryRouter>
          <BodyEditor record={{ kind: 'task', id: 'itm_1', body }} writer={writer} />
        </MemoryRouter>
      </Provider>,
    ),
  );
  const editor = container.querySelector<HTMLElement & { editor: Editor }>('.ProseMirror')!.editor;
  const leave = () =>
    act(async () => {
      editor.view.dom.dispatchEvent(new FocusEvent('blur'));
      editor.view.dom.blur();
      await new Promise((r) => setTimeout(r, 0));
    });
  return { core, store, editor, leave, container };
}

describe('BodyEditor', () => {
  it('saves an edited body through the record writer, then reads the record and the links back', async () => {
    const ui = await open('# 标题');
    await act(async () => void ui.editor.chain().focus('end').insertContent('二').run());
    await ui.leave();
    const save = ui.core.calls.find((c) => c.cmd === 'save_item')!;
    expect(save.args).toMatchObject({ id: 'itm_1', saveInput: { patch: { body: '# 标题二' } } });
    expect(ui.core.names().filter((n) => n !== 'save_item').sort()).toEqual(['get_item', 'list_links']);
    expect(ui.store.getState().task.all[0]!.body).toBe('# 标题二');
  });

  it('sends nothing when the person leaves without an edit, even for a body the subset writes differently', async () => {
    const ui = await open('* 甲\n\n\n乙');
    await act(async () => void ui.editor.commands.focus('end'));
    await ui.leave();
    expect(ui.core.calls).toEqual([]);
  });

  it('shows the body placeholder', async () => {
    const ui = await open('');
    expect(ui.container.querySelector('[data-placeholder]')?.getAttribute('data-placeholder')).toBe('写点什么，或者敲 # 起个小标题');
  });
});

describe('mentionSearchOver', () => {
  it('turns targets into object links with the project name, leaving out the record being edited', () => {
    const entries: RecordEntry[] = [
      { kind: 'task', task: itemToTask(item({ id: 'itm_1', title: '本条' })) },
      { kind: 'task', task: itemToTask(item({ id: 'itm_2', title: '周报', projectId: 'prj_1' })) },
    ];
    const search = mentionSearchOver({ items: entries, people: [], projectId: null, projectNames: new Map([['prj_1', '工作']]) }, 'itm_1');
    const rows = search('');
    expect(rows).toHaveLength(2);
    expect(rows).toEqual(
      expect.arrayContaining([
        { href: 'tolvik://project/prj_1', label: '工作', detail: null },
        { href: 'tolvik://task/itm_2', label: '周报', detail: '工作' },
      ]),
    );
  });
});
