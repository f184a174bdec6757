// How much is drawn in a part of the page: the pixels of the page's own shot
// of a box that are darker than `darkerThan` (the sum of red, green and blue).
import type { Locator, Page } from 'playwright-core';

/**
 * The dark pixels in the left `part` of `locator`'s box. The page's own shot
 * of the box is taken: an element's shot would wait for it to be visible.
 */
export async function inkedPixels(page: Page, locator: Locator, darkerThan: number, part = 1): Promise<number> {
  const box = await locator.boundingBox();
  if (!box) throw new Error('nothing to look at');
  const png = (await page.screenshot({ clip: { ...box, width: box.width * part } })).toString('base64');
  return page.evaluate(
    async ({ data, limit }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [image.width, image.height];
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let dark = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i]! + pixels[i + 1]! + pixels[i + 2]! < limit) dark++;
      return dark;
    },
    { data: png, limit: darkerThan },
  );
}
