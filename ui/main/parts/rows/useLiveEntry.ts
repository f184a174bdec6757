// The entry as the store holds it now: an owner may hand a menu or a popover
// the entry it had when it opened, while writes patch the store's copy.

import type { PageState } from '../../data/pageStore';
import { recordOf, type RecordEntry } from '../../data/records';
import { useAppSelector } from '../../data/storeHooks';

export function liveEntry(state: PageState, entry: RecordEntry): RecordEntry {
  const id = recordOf(entry).id;
  switch (entry.kind) {
    case 'task': {
      const task = state.task.all.find((r) => r.id === id);
      return task ? { kind: 'task', task } : entry;
    }
    case 'note': {
      const note = state.note.items.find((r) => r.id === id);
      return note ? { kind: 'note', note } : entry;
    }
    case 'event': {
      const event = state.event.items.find((r) => r.id === id);
      return event ? { kind: 'event', event } : entry;
    }
  }
}

export function useLiveEntry(entry: RecordEntry): RecordEntry {
  const live = useAppSelector((s) => recordOf(liveEntry(s, entry)));
  return live === recordOf(entry) ? entry : ({ kind: entry.kind, [entry.kind]: live } as RecordEntry);
}
