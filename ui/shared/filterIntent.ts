// A temporary view of a list that the capture conversation asks for. Every
// key is optional; only what was found in the sentence is present.

export interface FilterIntent {
  /** Some of "task", "note", "event", in that order. */
  kinds?: ('task' | 'note' | 'event')[];
  starred?: true;
  sort?: 'time';
  group?: 'person' | 'tag' | 'kind' | 'project';
  /** Part of a person's name. */
  person?: string;
  /** Part of a tag's name. */
  tag?: string;
}
