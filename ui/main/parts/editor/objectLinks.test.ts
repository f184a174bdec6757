// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../../../shared/transport';
import { fakeCore, item } from '../../../tests/fakeCore';
import { loadSlices, makePageStore } from '../../data/pageStore';
import { subscribeNotices } from '../../data/notices';
import {
  followObjectLink,
  isAllowedLinkAddress,
  linkFieldAddress,
  noticeIfRecordGone,
  objectLinkHref,
  openExternalLink,
  parseObjectLink,
  refusedLinkText,
} from './objectLinks';

describe('object links', () => {
  it.each([
    ['tolvik://task/itm_1', { kind: 'task', id: 'itm_1' }],
    ['tolvik://project/prj_1', { kind: 'project', id: 'prj_1' }],
    ['tolvik://person/psn_1', { kind: 'person', id: 'psn_1' }],
    ['tolvik://note/itm_2/extra/parts', { kind: 'note', id: 'itm_2' }],
    ['tolvik://tag/tag_1', null],
    ['tolvik://event/', null],
    ['tolvik://event', null],
    ['tolvik:///itm_1', null],
    ['TOLVIK://task/itm_1', null],
    ['https://example.cn/task/itm_1', null],
  ])('%s reads as %j', (text, ref) => {
    expect(parseObjectLink(text)).toEqual(ref);
  });

  it('writes what it reads', () => {
    expect(objectLinkHref({ kind: 'event', id: 'itm_3' })).toBe('tolvik://event/itm_3');
    expect(parseObjectLink(objectLinkHref({ kind: 'event', id: 'itm_3' }))).toEqual({ kind: 'event', id: 'itm_3' });
  });
});

describe('link addresses', () => {
  it.each([
    ['', { kind: 'empty' }],
    ['   ', { kind: 'empty' }],
    ['example.cn/a', { kind: 'link', href: 'https://example.cn/a' }],
    ['  https://example.cn  ', { kind: 'link', href: 'https://example.cn' }],
    ['http://example.cn', { kind: 'link', href: 'http://example.cn' }],
    ['HTTPS://EXAMPLE.CN', { kind: 'link', href: 'HTTPS://EXAMPLE.CN' }],
    ['mailto:a@b.cn', { kind: 'link', href: 'mailto:a@b.cn' }],
    ['tolvik://task/itm_1', { kind: 'link', href: 'tolvik://task/itm_1' }],
    ['https://en.wikipedia.org/wiki/Mercury_(planet)', { kind: 'link', href: 'https://en.wikipedia.org/wiki/Mercury_%28planet%29' }],
    ['example.com/my report.pdf', { kind: 'link', href: 'https://example.com/my%20report.pdf' }],
    ['example.cn/a\tb\u3000c%20d', { kind: 'link', href: 'https://example.cn/a%09b%E3%80%80c%20d' }],
    ['javascript:alert(1)', { kind: 'refused', message: refusedLinkText }],
    ['JavaScript:alert(1)', { kind: 'refused', message: refusedLinkText }],
    ['data:text/html,<b>x</b>', { kind: 'refused', message: refusedLinkText }],
    ['file:///etc/passwd', { kind: 'refused', message: refusedLinkText }],
    ['vbscript:x', { kind: 'refused', message: refusedLinkText }],
    ['ftp://example.cn', { kind: 'refused', message: refusedLinkText }],
  ])('the link field reads %j', (text, result) => {
    expect(linkFieldAddress(text)).toEqual(result);
  });

  it('only the allowed schemes pass, also as the editor checks stored links', () => {
    expect(['https://a.cn', 'mailto:x@y.cn', 'tolvik://note/n'].every(isAllowedLinkAddress)).toBe(true);
    expect(['javascript:void(0)', ' data:x', 'a.cn', ''].some(isAllowedLinkAddress)).toBe(false);
  });
});

describe('openExternalLink', () => {
  afterEach(() => {
    delete (window as { __TOLVIK__?: unknown }).__TOLVIK__;
    vi.restoreAllMocks();
  });

  it('hands a web address to the desktop opener, and opens a new window when that fails', async () => {
    const openUrl = vi.fn().mockRejectedValueOnce(new Error('no handler')).mockResolvedValue(undefined);
    Object.defineProperty(window, '__TOLVIK__', { value: { shell: { openUrl } }, configurable: true });
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    await openExternalLink('https://example.cn');
    expect(open).toHaveBeenCalledExactlyOnceWith('https://example.cn', '_blank', 'noopener,noreferrer');
    await openExternalLink('mailto:a@b.cn');
    expect(openUrl).toHaveBeenLastCalledWith('mailto:a@b.cn');
    expect(open).toHaveBeenCalledTimes(1);
  });

  it('never opens a refused address or an object link', async () => {
    const openUrl = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(window, '__TOLVIK__', { value: { shell: { openUrl } }, configurable: true });
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    for (const address of ['javascript:alert(1)', 'file:///etc/passwd', 'tolvik://task/itm_1', 'tolvik://tag/x']) {
      await openExternalLink(address);
    }
    expect(openUrl).not.toHaveBeenCalled();
    expect(open).not.toHaveBeenCalled();
  });
});

describe('followObjectLink', () => {
  afterEach(() => setTransport(null));

  async function store() {
    fakeCore([
      item({ id: 'itm_task', projectId: 'prj_1' }),
      item({ id: 'itm_note', kind: 'note' }),
      item({ id: 'itm_timed', kind: 'event', status: 'scheduled', at: '2026-08-03T10:00' }),
      item({ id: 'itm_day', kind: 'event', status: 'scheduled', at: '2026-08-04' }),
      item({ id: 'itm_undated', kind: 'event', status: 'scheduled', projectId: 'prj_2' }),
    ]);
    const s = makePageStore();
    await loadSlices(['task', 'note', 'event'], s);
    return s;
  }

  it.each([
    ['tolvik://project/prj_9', ['/project/prj_9'], null, null],
    ['tolvik://task/itm_task/more', ['/project/prj_1'], 'itm_task', null],
    ['tolvik://note/itm_note', ['/inbox'], 'itm_note', null],
    ['tolvik://event/itm_timed', ['/calendar'], 'itm_timed', { dateKey: '2026-08-03', view: 'week' }],
    ['tolvik://event/itm_day', ['/calendar'], 'itm_day', { dateKey: '2026-08-04', view: 'month' }],
    ['tolvik://event/itm_undated', ['/project/prj_2'], 'itm_undated', null],
    ['tolvik://task/itm_gone', [], null, null],
    ['tolvik://person/psn_1', [], null, null],
    ['tolvik://tag/tag_1', [], null, null],
    ['https://example.cn', [], null, null],
  ])('%s', async (href, paths, focused, aim) => {
    const s = await store();
    const navigate = vi.fn();
    followObjectLink(href, navigate, s);
    expect(navigate.mock.calls.map((c) => c[0])).toEqual(paths);
    expect(s.getState().agentTrace.focused).toBe(focused);
    expect(s.getState().agentTrace.calendarAim).toEqual(aim);
  });
});

describe('a mention of a record the lists do not hold', () => {
  afterEach(() => setTransport(null));

  it('raises the core\'s not-found notice once the core has no such record, and nothing for one it still has', async () => {
    fakeCore([item({ id: 'itm_binned', deletedAt: '2026-08-01T09:00' })]);
    const s = makePageStore();
    const notices: string[] = [];
    const stop = subscribeNotices((n) => notices.push(n.message));
    try {
      await noticeIfRecordGone('itm_binned');
      expect(notices).toEqual([]);
      followObjectLink('tolvik://note/itm_purged', vi.fn(), s);
      await vi.waitFor(() => expect(notices).toEqual(['找不到记录：itm_purged']));
    } finally {
      stop();
    }
  });
});
