// Icons drawn many times over (one or two in every row of a long list). Such
// an icon is one <span> painted in the colour of the text around it through a
// mask of the icon's shape: no SVG tree per icon, which the browser would
// otherwise style and paint anew in every row. The shapes are the icon set's
// own, read from its per-icon modules, and become one style sheet the first
// time an icon is drawn.

import type { IconNode } from 'lucide-react';
import * as calendarDays from 'lucide-react/icons/calendar-days';
import * as check from 'lucide-react/icons/check';
import * as clock from 'lucide-react/icons/clock';
import * as folder from 'lucide-react/icons/folder';
import * as gripVertical from 'lucide-react/icons/grip-vertical';
import * as penLine from 'lucide-react/icons/pen-line';

// Each per-icon module also exports its shapes, though its typings name only the component.
const shapesOf = (module: object): IconNode => (module as { __iconData?: { node?: IconNode } }).__iconData?.node ?? [];

export const iconShapes = {
  'calendar-days': shapesOf(calendarDays),
  check: shapesOf(check),
  clock: shapesOf(clock),
  folder: shapesOf(folder),
  'grip-vertical': shapesOf(gripVertical),
  'pen-line': shapesOf(penLine),
} satisfies Record<string, IconNode>;

export type ShapeIconName = keyof typeof iconShapes;
export const iconSizes = [12, 14, 15] as const;
export type ShapeIconSize = (typeof iconSizes)[number];

const escapeXml = (text: string) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

/** The icon as an SVG document, drawn as the icon set draws it. */
export function iconSvg(shapes: IconNode): string {
  const parts = shapes.map(([tag, attributes]) => {
    const attrs = Object.entries(attributes)
      .filter(([key]) => key !== 'key')
      .map(([key, value]) => ` ${key}="${escapeXml(String(value))}"`)
      .join('');
    return `<${tag}${attrs}/>`;
  });
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="black" stroke-width="2" ' +
    `stroke-linecap="round" stroke-linejoin="round">${parts.join('')}</svg>`
  );
}

export const iconSheetId = 'tolvik-shape-icons';

/** The style sheet of every icon: the mask of each shape and the box of each size. */
export function iconSheet(): string {
  const rules = ['.shape-icon { display: inline-block; flex: none; background-color: currentColor; -webkit-mask: var(--shape) center / contain no-repeat; mask: var(--shape) center / contain no-repeat; }'];
  for (const [name, shapes] of Object.entries(iconShapes)) {
    rules.push(`.shape-icon.icon-${name} { --shape: url("data:image/svg+xml,${encodeURIComponent(iconSvg(shapes))}"); }`);
  }
  for (const size of iconSizes) rules.push(`.shape-icon.size-${size} { width: ${size}px; height: ${size}px; }`);
  return rules.join('\n');
}

let sheet: Element | null = null;

/** Puts the icons' style sheet into the document unless it is there already. */
function placeSheet(): void {
  if (sheet?.isConnected || typeof document === 'undefined' || !document.head) return;
  sheet = document.getElementById(iconSheetId);
  if (sheet) return;
  const style = document.createElement('style');
  style.id = iconSheetId;
  style.textContent = iconSheet();
  document.head.append(style);
  sheet = style;
}

/** One icon, `size` px square, hidden from assistive technology. */
export function ShapeIcon({ name, size, className }: { name: ShapeIconName; size: ShapeIconSize; className?: string }) {
  // Idempotent, and cheaper here than an effect in every icon.
  placeSheet();
  const classes = `shape-icon icon-${name} size-${size}${className ? ` ${className}` : ''}`;
  return <span className={classes} aria-hidden="true" data-icon={name} />;
}
