// What a row's card does to its record, kind by kind (the body editor saves
// the body itself through the same writer). Every write goes
// through the record writer, which shows the change at once and puts the
// stored values back, with the core's message, when the core refuses it.

import type { CardActions } from '../cards/RecordCards';
import type { RecordWriter } from '../../data/recordWriter';
import { refOf, type RecordEntry, type RecordPatch } from '../../data/records';
import type { WriteResult } from '../../data/writeResult';

// A refused write comes back as a value the writer has already shown, with
// the list read again: a row has nothing to add to it.
const quietly = (write: Promise<WriteResult>) => void write;

export function rowActions(entry: RecordEntry, writer: RecordWriter): CardActions {
  const ref = refOf(entry);
  const save = (patch: RecordPatch) => writer.common(ref, patch);

  const actions: CardActions = {
    rename(title) {
      const trimmed = title.trim();
      if (trimmed !== '') quietly(save({ title: trimmed }));
    },
    openFile: (attachmentId) => quietly(writer.openFile(ref, attachmentId)),
    removeFile: (attachmentId) => quietly(writer.removeFile(ref, attachmentId)),
    addFiles(paths) {
      if (paths.length > 0) quietly(writer.addFiles(ref, paths));
    },
  };

  if (entry.kind === 'task') {
    actions.toggleDone = () => quietly(save({ status: entry.task.status === 'done' ? 'open' : 'done' }));
  }
  if (entry.kind === 'task' || entry.kind === 'note') {
    const starred = entry.kind === 'task' ? entry.task.starred : entry.note.starred;
    actions.toggleStar = () => quietly(save({ starred: !starred }));
  }
  return actions;
}
