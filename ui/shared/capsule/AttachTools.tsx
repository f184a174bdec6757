// The two attachment buttons of the capsule and the voice tray: a screen
// region shot, and files picked through the desktop's dialog or, outside the
// application, the page's own hidden file input.

import { useRef } from 'react';

export function AttachTools(props: {
  full: boolean;
  onScreenshot: () => void;
  onPickFiles?: () => void;
  onAddFiles: (files: File[]) => void;
}) {
  const fileInput = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" className="composer-tool" aria-label="截取屏幕区域" title="截取屏幕区域" disabled={props.full} onClick={props.onScreenshot}>
        ⧉
      </button>
      <button
        type="button"
        className="composer-tool"
        aria-label="添加附件"
        title="添加附件"
        disabled={props.full}
        onClick={() => (props.onPickFiles ? props.onPickFiles() : fileInput.current?.click())}
      >
        ＋
      </button>
      <input
        ref={fileInput}
        type="file"
        multiple
        hidden
        data-testid="capture-file-input"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          event.target.value = '';
          if (files.length > 0) props.onAddFiles(files);
        }}
      />
    </>
  );
}
