// The title of a carried record, beside the pointer.

import { useEffect, useState } from 'react';
import { recordCarryEvent, type RecordCarryDetail } from './recordCarryEvents';

export function CarryLabel() {
  const [carry, setCarry] = useState<RecordCarryDetail | null>(null);
  useEffect(() => {
    const follow = (event: Event) => setCarry((event as CustomEvent<RecordCarryDetail | null>).detail ?? null);
    window.addEventListener(recordCarryEvent, follow);
    return () => window.removeEventListener(recordCarryEvent, follow);
  }, []);
  if (!carry) return null;
  return (
    <div className="carry-label" aria-hidden="true" style={{ position: 'fixed', left: carry.x + 12, top: carry.y + 12 }}>
      {carry.title || '未命名'}
    </div>
  );
}
