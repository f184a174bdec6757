import { describe, expect, it } from 'vitest';
import type { DownloadEvent } from '../../shared/client';
import { progressCounter, type DownloadProgress } from './updateSource';
import { downloadingText, updateErrorText } from './updateTexts';

describe('update texts', () => {
  it.each([
    ['the update signature does not match the package', '更新包签名校验没通过，已拒绝安装。当前版本没有被改动，可以继续使用。'],
    ['Invalid SIGNATURE', '更新包签名校验没通过，已拒绝安装。当前版本没有被改动，可以继续使用。'],
    ['error sending request for url (http://127.0.0.1:1/v1): Couldn\'t connect to server', '连不上更新服务，请稍后重试。'],
    ['Network is down', '连不上更新服务，请稍后重试。'],
    ['could not CONNECT', '连不上更新服务，请稍后重试。'],
    ['the offered version 0.0.9 is not newer than the running 0.1.0', '更新失败：the offered version 0.0.9 is not newer than the running 0.1.0'],
    ['the update signature is for version 0.0.9, not the offered 9.0.0', '更新包签名校验没通过，已拒绝安装。当前版本没有被改动，可以继续使用。'],
    ['this copy has no update key, so it cannot install updates', '更新失败：this copy has no update key, so it cannot install updates'],
    [
      'the update server sent the download from http://127.0.0.1:1/pkg on to file:///etc/passwd, and that address is not http or https',
      '更新失败：the update server sent the download from http://127.0.0.1:1/pkg on to file:///etc/passwd, and that address is not http or https',
    ],
  ])('%s', (message, text) => {
    expect(updateErrorText({ code: 'io', message, retryable: false })).toBe(text);
    expect(updateErrorText(new Error(message))).toBe(text);
    expect(updateErrorText(message)).toBe(text);
  });

  it.each([
    [10_485_760, null, '下载中… 已收到 10.0 MB'],
    [10_485_760, 20_971_520, '下载中… 50%'],
    [0, null, '下载中… 已收到 0.0 MB'],
    [1_572_864, null, '下载中… 已收到 1.5 MB'],
    [20_971_519, 20_971_520, '下载中… 99%'],
    [20_971_520, 20_971_520, '下载中… 100%'],
    [4096, 0, '下载中… 已收到 0.0 MB'],
  ])('%i of %s bytes reads %s', (downloaded, total, text) => {
    expect(downloadingText(downloaded, total)).toBe(text);
  });
});

describe('progressCounter', () => {
  const run = (events: DownloadEvent[]) => {
    const reports: DownloadProgress[] = [];
    const count = progressCounter((p) => reports.push(p));
    events.forEach(count);
    return reports;
  };

  it('adds chunks to the length the download started with', () => {
    expect(
      run([
        { event: 'Started', contentLength: 300 },
        { event: 'Progress', chunkLength: 100 },
        { event: 'Progress', chunkLength: 150 },
        { event: 'Finished' },
      ]),
    ).toEqual([
      { downloaded: 0, total: 300 },
      { downloaded: 100, total: 300 },
      { downloaded: 250, total: 300 },
      { downloaded: 300, total: 300 },
    ]);
  });

  it('without a length the sum is what arrived, also at the end', () => {
    expect(run([{ event: 'Started', contentLength: null }, { event: 'Progress', chunkLength: 10_485_760 }, { event: 'Finished' }])).toEqual([
      { downloaded: 0, total: null },
      { downloaded: 10_485_760, total: null },
      { downloaded: 10_485_760, total: null },
    ]);
  });
});
