// The checks the page test command runs over the sources, each run here on
// small planted files: the floors of the import graph, the React hooks lint
// and the unused-code check must each refuse what they are there to refuse,
// and pass what is allowed.

import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import ts from 'typescript';
import { afterAll, describe, expect, it } from 'vitest';

const uiDir = fileURLToPath(new URL('../..', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'tolvik-page-checks-'));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

function writeTree(root: string, files: Record<string, string>): void {
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
}

describe('the page scripts', () => {
  it('run the lint and the import floors before the tests', () => {
    const scripts = JSON.parse(readFileSync(join(uiDir, 'package.json'), 'utf8')).scripts as Record<string, string>;
    expect(scripts.lint).toContain('eslint .');
    expect(scripts.lint).toContain('depcruise main shared capture --config .dependency-cruiser.cjs');
    for (const name of ['test', 'test:unit']) {
      expect(scripts[name]).toMatch(/^tsc --noEmit && npm run lint && /);
    }
  });
});

describe('the import floors', () => {
  // Every file that imports the wrong way names the rule it breaks; the
  // others import only what their floor allows and must pass.
  const allowed: Record<string, string> = {
    'shared/client.ts': 'export const client = 1;\n',
    'main/data/records.ts': "import { client } from '../../shared/client';\nexport const records = client;\n",
    'main/data/writer.ts': "import { records } from './records';\nexport const writer = records;\n",
    'main/parts/widgets/Menu.ts': "import { writer } from '../../data/writer';\nexport const menu = writer;\n",
    'main/parts/rows/Row.ts': "import { menu } from '../widgets/Menu';\nexport const row = menu;\n",
    'main/today/TodayPage.ts': "import { row } from '../parts/rows/Row';\nimport { records } from '../data/records';\nexport const today = row + records;\n",
    'main/lists/ListPage.ts': "import { row } from '../parts/rows/Row';\nexport const list = row;\n",
    'main/app/routes.ts': "import { today } from '../today/TodayPage';\nimport { list } from '../lists/ListPage';\nexport const routes = [today, list];\n",
    'capture/Panel.ts': "import { client } from '../shared/client';\nexport const panel = client;\n",
  };
  const planted: [file: string, text: string, rule: string][] = [
    ['main/data/wrongUp.ts', "import { today } from '../today/TodayPage';\nexport const up = today;\n", 'data-floor'],
    ['main/data/typeUp.ts', "import type { Shown } from '../parts/rows/types';\nexport type Up = Shown;\n", 'data-floor'],
    ['main/parts/rows/types.ts', 'export type Shown = number;\n', ''],
    ['main/today/wrongView.ts', "import { list } from '../lists/ListPage';\nexport const other = list;\n", 'views-apart'],
    ['main/today/wrongApp.ts', "import { routes } from '../app/routes';\nexport const top = routes;\n", 'views-apart'],
    ['main/parts/rows/wrongView.ts', "import { today } from '../../today/TodayPage';\nexport const v = today;\n", 'parts-below-views'],
    ['main/parts/widgets/wrongPart.ts', "import { row } from '../rows/Row';\nexport const p = row;\n", 'parts-widgets-imports-lower-parts'],
    ['main/parts/odd/Odd.ts', "import { menu } from '../widgets/Menu';\nexport const odd = menu;\n", 'parts-on-a-floor'],
    ['main/lists/wrongPage.ts', "import { panel } from '../../capture/Panel';\nexport const c = panel;\n", 'pages-apart'],
    ['capture/wrongPage.ts', "import { records } from '../main/data/records';\nexport const m = records;\n", 'capture-apart'],
    ['shared/wrongUp.ts', "import { panel } from '../capture/Panel';\nexport const s = panel;\n", 'shared-below-pages'],
    ['main/loose.ts', "import { records } from './data/records';\nexport const loose = records;\n", 'main-root-empty'],
    ['main/data/ringA.ts', "import { b } from './ringB';\nexport const a = () => b;\n", 'no-cycles'],
    // A ring is named once, at the file the cruise met first.
    ['main/data/ringB.ts', "import { a } from './ringA';\nexport const b = () => a;\n", ''],
  ];

  it('name each wrong-way import by its rule and pass the rest', () => {
    const root = join(scratch, 'floors');
    writeTree(root, {
      ...allowed,
      ...Object.fromEntries(planted.map(([file, text]) => [file, text])),
      'tsconfig.json': JSON.stringify({ compilerOptions: { module: 'ESNext', moduleResolution: 'bundler', strict: true } }),
    });
    const cruiser = join(uiDir, 'node_modules', '.bin', 'depcruise');
    // The same command line as the page scripts' lint, from the planted tree.
    const run = spawnSync(cruiser, ['main', 'shared', 'capture', '--config', join(uiDir, '.dependency-cruiser.cjs')], {
      cwd: root,
      encoding: 'utf8',
    });
    expect(run.status, run.stderr).not.toBe(0);
    const found = new Set([...run.stdout.matchAll(/^\s*error ([\w-]+): (\S+) →/gm)].map(([, rule, from]) => `${from} ${rule}`));
    const expected = new Set(planted.filter(([, , rule]) => rule !== '').map(([file, , rule]) => `${file} ${rule}`));
    expect([...found].sort()).toEqual([...expected].sort());
  });
});

describe('the React hooks lint', () => {
  const eslint = new ESLint({ cwd: uiDir });
  const lint = async (code: string) => {
    const [result] = await eslint.lintText(code, { filePath: join(uiDir, 'main/today/Planted.tsx') });
    return result!.messages.map((m) => [m.ruleId, m.severity]);
  };

  it.each<[string, string, (string | number | null)[][]]>([
    [
      'passes a component that follows the rules',
      "import { useEffect, useState } from 'react';\nexport function Shown({ id }: { id: string }) {\n  const [n, setN] = useState(0);\n  useEffect(() => setN(id.length), [id]);\n  return <p>{n}</p>;\n}\n",
      [],
    ],
    [
      'refuses a hook called under a condition',
      "import { useState } from 'react';\nexport function Shown({ on }: { on: boolean }) {\n  if (on) {\n    const [n] = useState(0);\n    return <p>{n}</p>;\n  }\n  return null;\n}\n",
      [['react-hooks/rules-of-hooks', 2]],
    ],
    [
      'refuses a hook called from a plain function',
      "import { useRef } from 'react';\nexport function remember() {\n  return useRef(0);\n}\n",
      [['react-hooks/rules-of-hooks', 2]],
    ],
    [
      'refuses an effect that leaves out what it reads',
      "import { useEffect } from 'react';\nexport function Shown({ id }: { id: string }) {\n  useEffect(() => console.log(id), []);\n  return null;\n}\n",
      [['react-hooks/exhaustive-deps', 2]],
    ],
    [
      'refuses a disable comment that silences nothing',
      "// eslint-disable-next-line react-hooks/exhaustive-deps\nexport const value = 1;\n",
      [[null, 2]],
    ],
  ])('%s', async (_, code, messages) => {
    expect(await lint(code)).toEqual(messages);
  });
});

describe('the unused-code check', () => {
  // The page's own compiler settings, as `tsc --noEmit` reads them.
  const config = ts.readConfigFile(join(uiDir, 'tsconfig.json'), ts.sys.readFile);
  const { options } = ts.parseJsonConfigFileContent(config.config, ts.sys, uiDir);
  const codes = (code: string) => {
    const file = join(scratch, 'unused', `planted${Math.random().toString(36).slice(2)}.ts`);
    writeTree(dirname(file), { [file.slice(dirname(file).length + 1)]: code });
    const program = ts.createProgram([file], { ...options, types: [] });
    return ts.getPreEmitDiagnostics(program).map((d) => d.code);
  };

  it.each<[string, string, number[]]>([
    ['passes code that uses all it declares', 'export function twice(n: number): number {\n  const two = 2;\n  return n * two;\n}\n', []],
    ['refuses an unused local', 'export function twice(n: number): number {\n  const unused = 3;\n  return n * 2;\n}\n', [6133]],
    ['refuses an unused parameter', 'export function two(n: number): number {\n  return 2;\n}\n', [6133]],
    ['refuses a private function nothing calls', 'function never(): number {\n  return 1;\n}\nexport const one = 1;\n', [6133]],
  ])('%s', (_, code, expected) => {
    expect(codes(code)).toEqual(expected);
  });
});
