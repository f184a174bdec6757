// A record the core could send, with every field set, for tests that turn
// items into the page's records.
import type { Item } from '../shared/bindings';

export function item(over: Partial<Item> = {}): Item {
  return {
    id: 'itm_0190f0a1b2c37d4e8f901234567890ab',
    projectId: 'prj_0190f0a1b2c37d4e8f901234567890ac',
    kind: 'todo',
    title: '写周报',
    body: '要点',
    tagIds: ['tag_1'],
    peopleIds: ['psn_1'],
    attachments: [
      {
        id: 'att_1',
        itemId: 'itm_0190f0a1b2c37d4e8f901234567890ab',
        name: 'a.png',
        mime: 'image/png',
        size: 12,
        previewUrl: 'data:image/png;base64,AA==',
        addedAt: '2026-08-01T09:00',
      },
    ],
    at: '2026-08-01T10:00',
    duration: 30,
    rrule: 'FREQ=WEEKLY;INTERVAL=2',
    rruleWarning: null,
    reminder: { rule: 'minutesBefore', minutes: 60 },
    status: 'open',
    starred: true,
    ord: 3,
    createdAt: '2026-07-30T08:00',
    updatedAt: '2026-07-31T08:00',
    deletedAt: null,
    deletedWithParent: false,
    ...over,
  };
}
