// Shows the latest notice for three seconds; a new one replaces it and
// starts the time again.

import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { subscribeNotices, type Notice } from '../../data/notices';

export const noticeShowMs = 3_000;

export function NoticeStrip() {
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const stop = subscribeNotices((next) => {
      if (timer !== null) clearTimeout(timer);
      setNotice(next);
      timer = setTimeout(() => setNotice(null), noticeShowMs);
    });
    return () => {
      stop();
      if (timer !== null) clearTimeout(timer);
    };
  }, []);

  if (!notice) return null;
  return (
    <div className="notice-strip" role="status">
      <span className="notice-message">{notice.message}</span>
      {notice.action && (
        <button
          type="button"
          className="notice-action"
          onClick={() => {
            notice.action?.onClick();
            setNotice(null);
          }}
        >
          {notice.action.label}
        </button>
      )}
      <button type="button" className="notice-dismiss" aria-label="关掉这条提示" onClick={() => setNotice(null)}>
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
