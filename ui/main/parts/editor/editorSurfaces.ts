// The body editors with the rich-text engine under them: loaded as a chunk
// of their own (see BodyEditor.tsx).
export { BodyEditorSurface } from './BodyEditorSurface';
export { ChunkedBodyEditor } from './ChunkedBodyEditor';
