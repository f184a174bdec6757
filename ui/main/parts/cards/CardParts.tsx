// What a card is built from: the project badge, the done check box,
// the star, the attachment strip and the marks row.

import {
  Bell,
  File,
  FileImage,
  FileSpreadsheet,
  FileText,
  Film,
  Repeat as RepeatIcon,
  Star,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useState, type MouseEvent } from 'react';
import type { Person, Reminder, Tag } from '../../../shared/bindings';
import type { RecordAttachment, Repeat } from '../../data/records';
import { projectTitle } from '../../data/containerNames';
import type { MenuPoint } from '../widgets/PopupMenu';
import { ShapeIcon } from '../widgets/ShapeIcon';
import { attachmentIconKind, initials, reminderLabel, repeatLabel, type AttachmentIconKind } from './labels';

/** Opens a pick at a point the button chooses. */
export type PickAction = (point: MenuPoint) => void;

/** The point `gap` px below an element's left edge. */
export function pointBelow(element: Element, gap: number): MenuPoint {
  const box = element.getBoundingClientRect();
  return { x: box.left, y: box.bottom + gap };
}

export function ProjectBadge({ name, onPick }: { name: string; onPick?: PickAction }) {
  const shown = projectTitle(name);
  const content = (
    <>
      <ShapeIcon name="folder" size={12} />
      <span className="card-badge-name">{shown}</span>
    </>
  );
  if (!onPick) return <span className="card-badge project-badge">{content}</span>;
  return (
    <button
      type="button"
      className="card-badge project-badge"
      aria-label={`换个项目，现在在「${shown}」`}
      onClick={(event) => {
        event.stopPropagation();
        onPick(pointBelow(event.currentTarget, 4));
      }}
    >
      {content}
    </button>
  );
}

export function DoneCheckBox({ title, checked, onToggle }: { title: string; checked: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      role="checkbox"
      className={checked ? 'card-check checked' : 'card-check'}
      aria-checked={checked}
      aria-label={`Mark ${title} as done`}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
    >
      {checked && <ShapeIcon name="check" size={12} />}
    </button>
  );
}

export function StarButton({ title, starred, onToggle }: { title: string; starred: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className={starred ? 'card-star starred' : 'card-star'}
      aria-pressed={starred}
      aria-label={`Star ${title}`}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
    >
      <Star size={15} aria-hidden="true" fill={starred ? 'currentColor' : 'none'} />
    </button>
  );
}

const fileIcons: Record<AttachmentIconKind, LucideIcon> = {
  image: FileImage,
  video: Film,
  spreadsheet: FileSpreadsheet,
  text: FileText,
  file: File,
};

export function AttachmentStrip({
  files,
  onOpen,
  onRemove,
}: {
  files: readonly RecordAttachment[];
  onOpen: (id: string) => void;
  onRemove: (id: string) => void;
}) {
  if (files.length === 0) return null;
  return (
    <ul className="attachment-strip">
      {files.map((file) => {
        const Icon = fileIcons[attachmentIconKind(file.mime)];
        return (
          <li key={file.id} className="attachment">
            <button type="button" className="attachment-open" title={file.name} aria-label={`打开 ${file.name}`} onClick={() => onOpen(file.id)}>
              {file.previewUrl ? (
                <img className="attachment-preview" src={file.previewUrl} alt="" />
              ) : (
                <Icon size={14} aria-hidden="true" />
              )}
              <span className="attachment-name">{file.name}</span>
            </button>
            <button type="button" className="attachment-remove" aria-label={`移除 ${file.name}`} onClick={() => onRemove(file.id)}>
              <X size={12} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}

export interface MarksProps {
  people: readonly Person[];
  tags: readonly Tag[];
  /** Only for the kinds that show them. */
  repeat?: Repeat;
  reminder?: Reminder | null;
  onPickPeople?: PickAction;
  onPickTags?: PickAction;
}

const pickBelow = (pick: PickAction | undefined) => (event: MouseEvent<HTMLButtonElement>) => {
  event.stopPropagation();
  pick?.(pointBelow(event.currentTarget, 6));
};

/**
 * A dashed "add" button, its text also its title. Pressed, it opens a picker
 * just below the pointer, where the title's tooltip would cover the picker's
 * search field: the title is dropped from the press until the pointer leaves.
 */
function AddMarkButton({ text, onClick }: { text: string; onClick: (event: MouseEvent<HTMLButtonElement>) => void }) {
  const [pressed, setPressed] = useState(false);
  return (
    <button
      type="button"
      className="mark-add"
      title={pressed ? undefined : text}
      onClick={(event) => {
        setPressed(true);
        onClick(event);
      }}
      onPointerLeave={() => setPressed(false)}
    >
      {text}
    </button>
  );
}

export function MarksRow({ people, tags, repeat, reminder, onPickPeople, onPickTags }: MarksProps) {
  const repeatText = repeatLabel(repeat);
  const reminderText = reminderLabel(reminder);
  const hasAny = people.length > 0 || tags.length > 0 || repeatText !== null || reminderText !== null;
  if (!hasAny && !onPickPeople && !onPickTags) return null;
  return (
    <div className="card-marks">
      {people.map((person) => (
        <button
          key={person.id}
          type="button"
          className="mark-person"
          title={person.name}
          aria-label={`换人员，现在有 ${person.name}`}
          disabled={!onPickPeople}
          onClick={pickBelow(onPickPeople)}
        >
          {initials(person.name)}
        </button>
      ))}
      {people.length === 0 && onPickPeople && <AddMarkButton text="加人员" onClick={pickBelow(onPickPeople)} />}
      {tags.map((tag) => (
        <button
          key={tag.id}
          type="button"
          className={`mark-tag tag-${tag.color}`}
          aria-label={`换标签，现在有 ${tag.name}`}
          disabled={!onPickTags}
          onClick={pickBelow(onPickTags)}
        >
          {tag.name}
        </button>
      ))}
      {tags.length === 0 && onPickTags && <AddMarkButton text="加标签" onClick={pickBelow(onPickTags)} />}
      {repeatText !== null && (
        <span className="mark-icon" role="img" title={repeatText} aria-label={repeatText}>
          <RepeatIcon size={13} aria-hidden="true" />
        </span>
      )}
      {reminderText !== null && (
        <span className="mark-icon" role="img" title={reminderText} aria-label={reminderText}>
          <Bell size={13} aria-hidden="true" />
        </span>
      )}
    </div>
  );
}
