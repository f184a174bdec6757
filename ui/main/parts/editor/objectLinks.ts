// Object links tie a body to other records, projects and people:
// "tolvik://<kind>/<id>". A mention writes one; pressing one inside the page
// follows it to the thing it names, never to the system opener.

import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { commandClient, type AppError, type Item, type Result } from '../../../shared/client';
import { calendarAimed, rowFocused } from '../../data/agentTrace';
import { datePart } from '../../data/dates';
import type { PageStore } from '../../data/pageStore';
import { useAppStore } from '../../data/storeHooks';
import type { PageRecord, RecordRef, RefKind } from '../../data/records';
import { showNotice } from '../../data/notices';
import { linkSafeAddress } from './bodyMarkdown';

export const objectLinkScheme = 'tolvik://';

const objectKinds: readonly RefKind[] = ['task', 'note', 'event', 'project', 'person'];

export function objectLinkHref(ref: RecordRef): string {
  return `${objectLinkScheme}${ref.kind}/${ref.id}`;
}

/** The thing an object link names, or null for any other text. Parts after the identifier are ignored. */
export function parseObjectLink(text: string): RecordRef | null {
  if (!text.startsWith(objectLinkScheme)) return null;
  const [kind = '', id = ''] = text.slice(objectLinkScheme.length).split('/');
  if (kind === '' || id === '' || !objectKinds.includes(kind as RefKind)) return null;
  return { kind: kind as RefKind, id };
}

// ---------------------------------------------------------------- addresses

/** The schemes a body may link to; anything else is never stored as a link. */
export const linkSchemes = ['http', 'https', 'mailto', 'tolvik'] as const;

const schemeOf = (text: string): string | null => /^([a-z][a-z0-9+.-]*):/i.exec(text)?.[1]?.toLowerCase() ?? null;

export function isAllowedLinkAddress(address: string): boolean {
  const scheme = schemeOf(address.trim());
  return scheme !== null && (linkSchemes as readonly string[]).includes(scheme);
}

export type LinkFieldResult =
  | { kind: 'empty' }
  | { kind: 'link'; href: string }
  | { kind: 'refused'; message: string };

export const refusedLinkText = '只能链接 http、https、mailto 或 tolvik 地址。';

/**
 * What the link field's text becomes: empty stays empty, an address with a
 * scheme is kept when its scheme may be linked, and anything else is read as
 * a web address; either way in the form the body can hold.
 */
export function linkFieldAddress(text: string): LinkFieldResult {
  const trimmed = text.trim();
  if (trimmed === '') return { kind: 'empty' };
  const href = linkSafeAddress(schemeOf(trimmed) === null ? `https://${trimmed}` : trimmed);
  if (!isAllowedLinkAddress(href)) return { kind: 'refused', message: refusedLinkText };
  return { kind: 'link', href };
}

// ---------------------------------------------------------------- following

interface ShellOpener {
  shell?: { openUrl?: (url: string) => Promise<void> };
}

/**
 * Opens an address outside the page: the desktop shell's opener, or a new
 * browser window when that fails. Only the schemes a body may link to are
 * opened; object links are followed inside the page instead.
 */
export async function openExternalLink(address: string): Promise<void> {
  if (!isAllowedLinkAddress(address) || parseObjectLink(address) !== null || schemeOf(address) === 'tolvik') return;
  const opener = (window.__TOLVIK__ as ShellOpener | undefined)?.shell?.openUrl;
  try {
    if (!opener) throw new Error('no desktop opener');
    await opener(address);
  } catch {
    window.open(address, '_blank', 'noopener,noreferrer');
  }
}

export type StoredItemLookup = (id: string) => Promise<Result<Item, AppError | string>>;

/**
 * Asks the core for a record the page's lists do not hold, and tells the
 * person with the core's own not-found message when it is gone for good (a
 * mention of a purged record). A record the core still has leads nowhere.
 */
export async function noticeIfRecordGone(id: string, lookUp: StoredItemLookup = (i) => commandClient.getItem(i)): Promise<void> {
  const answer = await lookUp(id).catch(() => null);
  if (answer?.status !== 'error' || typeof answer.error === 'string' || answer.error.code !== 'notFound') return;
  showNotice(answer.error.message);
}

/**
 * Follows an object link inside the page: to a project, or to the list or
 * calendar day that shows the record, which is then focused. People lead
 * nowhere; a record that is gone raises the not-found notice.
 */
export function followObjectLink(
  href: string,
  navigate: (path: string) => void,
  store: PageStore,
  lookUp?: StoredItemLookup,
): void {
  const ref = parseObjectLink(href);
  if (!ref) return;
  if (ref.kind === 'project') {
    navigate(`/project/${ref.id}`);
    return;
  }
  if (ref.kind === 'person') return;

  const state = store.getState();
  const record: PageRecord | undefined =
    ref.kind === 'task'
      ? state.task.all.find((r) => r.id === ref.id)
      : ref.kind === 'note'
        ? state.note.items.find((r) => r.id === ref.id)
        : state.event.items.find((r) => r.id === ref.id);
  if (!record) {
    void noticeIfRecordGone(ref.id, lookUp);
    return;
  }

  if (ref.kind === 'event' && record.at !== null) {
    store.dispatch(calendarAimed({ dateKey: datePart(record.at), view: record.at.includes('T') ? 'week' : 'month' }));
    navigate('/calendar');
    store.dispatch(rowFocused(record.id));
    return;
  }
  navigate(record.projectId === null ? '/inbox' : `/project/${record.projectId}`);
  store.dispatch(rowFocused(record.id));
}

/** `followObjectLink` for a view inside the router. */
export function useFollowObjectLink(): (href: string) => void {
  const navigate = useNavigate();
  const store = useAppStore();
  return useCallback((href: string) => followObjectLink(href, (path) => void navigate(path), store), [navigate, store]);
}
