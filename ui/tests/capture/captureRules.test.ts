import { describe, expect, it } from 'vitest';
import { acceptCaptureFiles, maxAttachmentBytes, sizeLimitText } from '../../shared/captureSession/acceptCaptureFiles';
import { nextPanelSize } from '../../capture/panelSizeReporter';
import { withQuote } from '../../capture/quotes';
import { captureErrorText } from '../../shared/captureSession/captureErrorText';
import { parseRevision } from '../../shared/captureSession/parseRevision';
import { applyRevision, editField, removeCard, resultOf, switchShape } from '../../shared/captureSession/proposal';
import { field, proposal } from './captureSamples';

describe('accepting offered files', () => {
  const file = (name: string, size = 10) => ({ name, size });

  it('takes at most five, refusing the rest with the limit', () => {
    const current = [file('1'), file('2'), file('3'), file('4')];
    const { accepted, refusals } = acceptCaptureFiles([file('五.png'), file('六.png')], current);
    expect(accepted.map((f) => f.name)).toEqual(['五.png']);
    expect(refusals).toEqual(['已经 5 张了，六.png 没加进来。要整份文档的话，直接把文件拖进来更省事。']);
  });

  it('accepts exactly 25 MiB and refuses one byte more', () => {
    const { accepted, refusals } = acceptCaptureFiles([file('a.pdf', maxAttachmentBytes), file('b.pdf', maxAttachmentBytes + 1)], []);
    expect(accepted.map((f) => f.name)).toEqual(['a.pdf']);
    expect(refusals).toEqual(['b.pdf 超过 25.0 MB，没有加进来。']);
    expect(sizeLimitText()).toBe('25.0 MB');
  });

  it('refuses a file with the name and size of one already there or earlier in the batch', () => {
    const { accepted, refusals } = acceptCaptureFiles([file('a.png', 10), file('a.png', 11), file('b.png'), file('b.png')], [file('a.png', 10)]);
    expect(accepted).toEqual([file('a.png', 11), file('b.png')]);
    expect(refusals).toEqual(['a.png 已经在附件里了。', 'b.png 已经在附件里了。']);
  });
});

describe('panel size', () => {
  it.each([
    [{ width: 681, height: 121 }, { width: 680, height: 120 }, null],
    [{ width: 679, height: 119 }, { width: 680, height: 120 }, null],
    [{ width: 682, height: 120 }, { width: 680, height: 120 }, { width: 682, height: 120 }],
    [{ width: 680, height: 118 }, { width: 680, height: 120 }, { width: 680, height: 118 }],
    [{ width: 680.2, height: 100.01 }, { width: 0, height: 0 }, { width: 681, height: 101 }],
    [{ width: 0, height: 100 }, { width: 0, height: 0 }, null],
  ])('%o after %o sends %o', (box, last, expected) => {
    expect(nextPanelSize(box, last)).toEqual(expected);
  });
});

describe('quotes', () => {
  it('keeps each non-blank text once, untrimmed, in order', () => {
    const quotes = ['  ', ' 甲 ', '乙', ' 甲 ', '\n'].reduce(withQuote, [] as string[]);
    expect(quotes).toEqual([' 甲 ', '乙']);
  });
});

describe('error text', () => {
  it.each([
    [new Error('window.__TOLVIK__ is undefined'), '连不上后端，稍后重试。'],
    [new TypeError('x.Invoke is not a function'), '连不上后端，稍后重试。'],
    [new Error('这句没听懂，点字段改更快。'), '这句没听懂，点字段改更快。'],
    ['timeout', '暂时连不上，稍后重试。'],
    [new Error(''), '暂时连不上，稍后重试。'],
  ])('%s shows %s', (failure, text) => {
    expect(captureErrorText(failure)).toBe(text);
  });
});

describe('revisions and shapes', () => {
  it('a revision leaves hand-edited fields alone and reports what it changed', () => {
    const edited = editField(switchShape(proposal(), 'tasks'), 't1', 'due', '周五');
    const { proposal: next, changed } = applyRevision(edited, {
      patches: [
        { itemId: 't1', key: 'due', text: '明天' },
        { itemId: 't1', key: 'project', text: '装修', unsure: true },
        { itemId: 'n1', key: 'title', text: '不在当前形状' },
      ],
      checklist: { itemId: 't2', entries: [{ id: 'c1', text: '打电话', done: false }] },
    });
    const [t1, t2] = next.options[1]!.items;
    expect(t1!.fields.map((f) => [f.key, f.value.text, f.value.unsure, f.value.userEdited])).toEqual([
      ['due', '周五', false, true],
      ['project', '装修', true, false],
    ]);
    expect(t2!.checklist).toHaveLength(1);
    expect(changed).toEqual(['t1:project', 't2:checklist']);
    expect(next.options[0]!.items[0]!.title.text).toBe('标题 n1');
  });

  it('switching shape drops a hint for that shape and ignores unknown shapes', () => {
    const p = proposal({ hint: { text: '发现 2 个待办', suggests: 'tasks' } });
    expect(switchShape(p, 'nope')).toBe(p);
    expect(switchShape(p, 'note')).toBe(p);
    expect(switchShape(p, 'tasks')).toMatchObject({ shape: 'tasks', hint: null });
  });

  it('the result of a confirm is the first current card, with its checklist as lines', () => {
    const p = proposal();
    p.options[0]!.items[0]!.checklist = [
      { id: 'a', text: '第一步', done: false },
      { id: 'b', text: '', done: false },
    ];
    expect(resultOf(p)).toEqual({ id: 'n1', kind: 'note', title: '标题 n1', body: '正文\n· 第一步', attachments: [] });
    const tasks = switchShape(p, 'tasks');
    tasks.options[1]!.items[0]!.body = field('');
    expect(resultOf(tasks)).toEqual({ id: 't1', kind: 'task', title: '标题 t1', body: '', attachments: [], completed: false });
  });
});

describe('reading a correction', () => {
  const tasks = () => switchShape(proposal(), 'tasks');

  it.each([
    ['只记成笔记', { shape: 'note', patches: [] }],
    ['不是待办', { shape: 'note', patches: [] }],
    ['拆成几件事', { shape: 'tasks', patches: [] }],
    ['做成一个 Checklist', { shape: 'task-checklist', patches: [] }],
    [
      '  明天做，归到装修项目，标题改成 找师傅 ',
      {
        patches: [
          { itemId: 't1', key: 'due', text: '明天' },
          { itemId: 't1', key: 'project', text: '装修项目' },
          { itemId: 't1', key: 'title', text: '找师傅' },
        ],
      },
    ],
    ['3月14号之前', { patches: [{ itemId: 't1', key: 'due', text: '3月14号' }] }],
    ['随便说说', null],
  ])('%j', (sentence, revision) => {
    expect(parseRevision(tasks(), sentence)).toEqual(revision);
  });

  it('a due date needs a due field on the card; no card is not understood', () => {
    expect(parseRevision(proposal(), '明天')).toEqual({ patches: [{ itemId: 'n1', key: 'due', text: '明天' }] });
    const noDue = proposal();
    noDue.options[0]!.items[0]!.fields = [];
    expect(parseRevision(noDue, '明天')).toBeNull();
    expect(parseRevision(removeCard(noDue, 'n1'), '标题是 X')).toBeNull();
  });
});
