// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { agentScenarios } from '../../../shared/agentScenarios/scenarios';
import { defaultLabControls, type AgentLabScenarioPayload } from '../../../shared/agentLabScenario';
import type { AgentTrace } from '../../../shared/agentTracePayload';
import { emit, setTransport } from '../../../shared/transport';
import { fakeSidebarCore } from '../../../tests/fakeSidebarCore';
import { renderPage, settle } from '../../../tests/renderPage';

type Page = Awaited<ReturnType<typeof renderPage>>;
let page: Page | null = null;

afterEach(async () => {
  await page?.unmount();
  page = null;
  setTransport(null);
});

/** A core that answers the sidebar and shows the panel, and a log of what the lab sent, in order. */
async function labCore() {
  const core = fakeSidebarCore();
  const log: string[] = [];
  const sent: AgentLabScenarioPayload[] = [];
  core.handlers.show_capture_window = () => (log.push('show'), null);
  await core.transport.listen('tolvik://agent-lab-scenario', (event) => {
    log.push('emit');
    sent.push(event.payload as AgentLabScenarioPayload);
  });
  return { core, log, sent };
}

const lab = (p: Page) => p.container.querySelector<HTMLElement>('.agent-lab')!;
const scenarioButton = (p: Page, title: string) =>
  [...lab(p).querySelectorAll<HTMLButtonElement>('.agent-lab-scenario')].find(
    (b) => b.querySelector('.agent-lab-scenario-title')?.textContent === title,
  );
const toggle = (p: Page, text: string) => [...lab(p).querySelectorAll<HTMLButtonElement>('.agent-lab-toggles button')].find((b) => b.textContent === text);
const field = (p: Page, label: string) => p.byLabel(label)[0] as HTMLInputElement;
const current = (p: Page) => [...lab(p).querySelectorAll('[aria-current="true"] .agent-lab-scenario-title')].map((t) => t.textContent);

async function type(input: HTMLInputElement, text: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await settle();
}

describe('the agent lab', () => {
  it('shows the header, the legend, the controls at their defaults and every scenario under its section', async () => {
    await labCore();
    page = await renderPage('/agent/lab');
    const root = lab(page);
    expect(root.querySelector('h1')?.textContent).toBe('Agent 交互场景');
    expect(root.querySelector('header p')?.textContent).toMatch(/^选一个场景，胶囊会在这个窗口之外弹出来——那是真的全局胶囊，不是这一页画的。.+浏览器/);
    expect(root.querySelector('.agent-lab-legend')?.textContent).toBe(
      '每个写操作都有：回执 pill：悬停 400ms 出 Peek，可撤销；确认后版面对应行高亮 + 进活动记录。下面标出的是各自特有的蓝色 = 要去版面看。',
    );
    expect(root.querySelector('.agent-lab-legend .agent-lab-board')?.textContent).toBe('蓝色 = 要去版面看');

    const toggles = [...root.querySelectorAll('.agent-lab-toggles button')].map((b) => [b.textContent, b.getAttribute('aria-pressed')]);
    expect(toggles).toEqual([
      ['Auto 关', 'false'],
      ['让下一次失败', 'false'],
      ['撤销窗口已过', 'false'],
      ['减少动效', 'false'],
    ]);
    const fields = [...root.querySelectorAll<HTMLInputElement>('.agent-lab-field input')].map((input) => [
      input.getAttribute('aria-label'),
      input.value,
      input.min,
      input.max,
      input.step,
      input.parentElement!.textContent,
    ]);
    expect(fields).toEqual([
      ['思考耗时', '600', '0', '', '200', '思考耗时ms'],
      ['批量条数（0 = 按场景写的）', '0', '0', '40', '1', '批量条数（0 = 按场景写的）'],
      ['高亮停留（0 = 一直亮到被看见）', '0', '0', '', '500', '高亮停留（0 = 一直亮到被看见）ms'],
      ['回执多久淡出（0 = 不淡出，等你操作）', '0', '0', '', '1000', '回执多久淡出（0 = 不淡出，等你操作）ms'],
      ['多久落 Inbox（0 = 不落）', '0', '0', '', '1000', '多久落 Inbox（0 = 不落）ms'],
    ]);

    // Sections by their number, each with its scenarios in fixture order: all 51 once.
    const sections = [...root.querySelectorAll('.agent-lab-scenarios > section')];
    expect(sections.map((s) => s.querySelector('h2')?.textContent?.split(' ')[0])).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9', '10']);
    const listed = sections.flatMap((s) => [...s.querySelectorAll('.agent-lab-scenario-title')].map((t) => t.textContent));
    expect([...listed].sort()).toEqual(agentScenarios.map((s) => s.title).sort());
    const tags = sections.find((s) => s.querySelector('h2')?.textContent === '5 Tag')!;
    expect([...tags.querySelectorAll('.agent-lab-scenario-title')].map((t) => t.textContent)).toEqual(['创建标签', '重命名标签', '删除标签']);

    const texts = (title: string) => {
      const b = scenarioButton(page!, title)!;
      return {
        utterance: b.querySelector('.agent-lab-utterance')?.textContent,
        features: [...b.querySelectorAll('.agent-lab-feature')].map((f) => [f.textContent, f.classList.contains('agent-lab-board')]),
        cells: b.querySelector('.agent-lab-cells')?.textContent,
      };
    };
    expect(texts('创建标签')).toEqual({ utterance: '「建个标签叫 SEC意见」', features: [], cells: '§5 第1格' });
    expect(texts('编辑重复任务（这次 / 今后所有）')).toEqual({
      utterance: '「交房租改到每月 5 号」',
      features: [
        ['字段 diff（旧值划线 · 可还原）', false],
        ['选项', false],
      ],
      cells: '§4 第12格',
    });
    expect(texts('列表答案 —— 跳转 + 总结').features).toEqual([
      ['版面 · 自动跳版面', true],
      ['版面 · 「AI 筛的」条件条', true],
      ['版面 · 条件可逐个去掉', true],
    ]);
    expect(texts('一句话说三件事（三张回执同时在）').cells).toBe('线稿没画 · 三张回执排队是状态组合，没有单独的格子');

    expect(current(page)).toEqual([]);
    expect(root.querySelector('.agent-lab-activity-section h2')?.textContent).toBe('活动记录');
    expect(root.querySelector('.agent-lab-empty')?.textContent).toBe('AI 还没动过东西。');
  });

  it('plays a scenario with the Auto flag and the controls in force, then shows the panel; the page starts afresh on each visit', async () => {
    const { log, sent } = await labCore();
    page = await renderPage('/agent/lab');
    await page.click(scenarioButton(page, '创建标签'));
    expect(sent).toEqual([{ scenarioId: 'tag-create', autoEnabled: false, controls: defaultLabControls }]);
    expect(log).toEqual(['emit', 'show']);
    expect(current(page)).toEqual(['创建标签']);

    await page.click(toggle(page, 'Auto 关'));
    expect(toggle(page, 'Auto 开')?.getAttribute('aria-pressed')).toBe('true');
    await page.click(toggle(page, '让下一次失败'));
    await page.click(toggle(page, '减少动效'));
    await page.click(toggle(page, '减少动效'));
    await type(field(page, '思考耗时'), '1200');
    await type(field(page, '高亮停留（0 = 一直亮到被看见）'), '2500');
    await type(field(page, '多久落 Inbox（0 = 不落）'), '3000');
    await page.click(scenarioButton(page, '编辑重复任务（这次 / 今后所有）'));
    expect(sent[1]).toEqual({
      scenarioId: 'field-recurring',
      autoEnabled: true,
      controls: { ...defaultLabControls, failNext: true, delayMs: 1200, highlightMs: 2500, inboxTimeoutMs: 3000 },
    });
    expect(log).toEqual(['emit', 'show', 'emit', 'show']);
    expect(current(page)).toEqual(['编辑重复任务（这次 / 今后所有）']);

    // Away and back: the flag, the controls and the mark are gone.
    await act(async () => void page!.router.navigate('/today'));
    await settle();
    await act(async () => void page!.router.navigate('/agent/lab'));
    await settle();
    expect(current(page)).toEqual([]);
    expect(toggle(page, 'Auto 关')?.getAttribute('aria-pressed')).toBe('false');
    expect(field(page, '思考耗时').value).toBe('600');
    await page.click(scenarioButton(page, '创建标签'));
    expect(sent[2]).toEqual({ scenarioId: 'tag-create', autoEnabled: false, controls: defaultLabControls });
  });

  it.each([
    ['', 0],
    ['-500', 0],
    ['99', 40],
    ['7', 7],
  ])('reads the batch count %j as %d', async (text, expected) => {
    const { sent } = await labCore();
    page = await renderPage('/agent/lab');
    await type(field(page, '批量条数（0 = 按场景写的）'), text);
    await page.click(scenarioButton(page, '一句话拆多条'));
    expect(sent[0]?.controls.previewCount).toBe(expected);
  });

  it.each([
    ['the panel cannot be shown', (core: Awaited<ReturnType<typeof labCore>>['core']) => {
      core.handlers.show_capture_window = () => {
        throw { code: 'internal', message: '窗口不见了', retryable: false };
      };
    }],
    ['the road to the core is down', (core: Awaited<ReturnType<typeof labCore>>['core']) => {
      core.transport.emit = async () => {
        throw new Error('connection refused');
      };
      core.transport.invoke = async () => {
        throw new Error('connection refused');
      };
    }],
  ])('goes on when %s', async (_, breakIt) => {
    const { core } = await labCore();
    page = await renderPage('/agent/lab');
    breakIt(core);
    await page.click(scenarioButton(page, '创建标签'));
    await page.click(scenarioButton(page, '删除标签'));
    expect(current(page)).toEqual(['删除标签']);
  });

  it('lists what the agent did, newest first; a click says its marks were seen', async () => {
    await labCore();
    page = await renderPage('/agent/lab');
    const acted = (opId: string, at: Date, verb: string, entities: { id: string; title: string }[]): AgentTrace => ({
      kind: 'acted',
      opId,
      at: at.getTime(),
      verb,
      entities,
      fadeMs: 0,
    });
    await act(async () => void emit('tolvik://agent-trace', acted('op_1', new Date(2026, 8, 1, 9, 5), '建标签「SEC意见」？', [{ id: 'tmp_tag', title: 'SEC意见' }])));
    await act(async () =>
      void emit(
        'tolvik://agent-trace',
        acted('op_2', new Date(2026, 8, 1, 14, 30), '归档两个项目？', [
          { id: 'prj_a', title: '装修' },
          { id: 'prj_b', title: '搬家' },
        ]),
      ),
    );
    await settle();
    const entries = [...lab(page).querySelectorAll('.agent-lab-activity')];
    expect(entries.map((e) => [e.getAttribute('aria-label'), [...e.children].map((c) => c.textContent)])).toEqual([
      ['知道了：归档两个项目？', ['14:30', '归档两个项目？', '装修、搬家']],
      ['知道了：建标签「SEC意见」？', ['9:05', '建标签「SEC意见」？', 'SEC意见']],
    ]);
    expect(lab(page).querySelector('.agent-lab-empty')).toBeNull();
    expect(Object.keys(page.store.getState().agentTrace.touched).sort()).toEqual(['prj_a', 'prj_b', 'tmp_tag']);

    await page.click(entries[0]);
    expect(Object.keys(page.store.getState().agentTrace.touched)).toEqual(['tmp_tag']);
    // The entry stays in the list; only the marks go.
    expect(lab(page).querySelectorAll('.agent-lab-activity')).toHaveLength(2);
  });
});
