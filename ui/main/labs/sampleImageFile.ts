// The capture lab's built-in sample screenshot: an e-mail, served with the
// page, read back as a PNG file as though it had been captured.

import sampleEmailUrl from './sampleEmail.png';

export const sampleImageName = '样例邮件截图.png';
export const sampleImageFailedText = '样例截图没读出来，刷新一下再试。';

export async function sampleImageFile(url: string = sampleEmailUrl): Promise<File> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`the sample image answered ${response.status}`);
  const bytes = await response.blob();
  return new File([bytes], sampleImageName, { type: 'image/png' });
}
