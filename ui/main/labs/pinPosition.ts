// Where a pinned sticky lands on the lab's stage.

import { stickyHeight, stickyWidth } from './deskSticky';

export interface StageSize {
  width: number;
  height: number;
}

/** A stage that cannot be measured counts as 1,280 × 720. */
export function stageSizeOf(element: HTMLElement | null): StageSize {
  const box = element?.getBoundingClientRect();
  if (!box || !(box.width > 0) || !(box.height > 0)) return { width: 1280, height: 720 };
  return { width: box.width, height: box.height };
}

/** The pin zone: 280 × 190, 20 px in from the stage's top and right edges. */
export function pinZone(stage: StageSize) {
  return { x: Math.max(0, stage.width - 300), y: 20, width: 280, height: 190 };
}

/** The sticky centred in the pin zone, then kept inside the stage. */
export function cornerPosition(stage: StageSize): { x: number; y: number } {
  const zone = pinZone(stage);
  const x = Math.max(0, Math.min(zone.x + 20, stage.width - stickyWidth));
  const y = Math.max(0, Math.min(zone.y + 20, stage.height - stickyHeight));
  return { x, y };
}
