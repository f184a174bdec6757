#!/usr/bin/env node
// The include graph of the folders under src/, checked against the layers.
//
//   node include_graph.mjs --layers build/layers/layers.txt --src src
//
// The layers file (written by cmake/layers.cmake) holds one layer a line,
// lowest first: target, folder under src/, the layers it depends on. Every
// `#include "..."` that names a file under src/ is an edge from the
// including file's folder to the included file's folder. The graph passes
// when every folder belongs to a layer, no edge points to a folder whose
// layer the including layer may not see, and no folders include each other
// in a cycle. It prints the folders by level (a folder's level is one above
// the highest folder it includes) and exits 1 with each fault otherwise.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) {
      throw new Error(`usage: include_graph.mjs --layers FILE --src DIR (at "${argv[i]}")`);
    }
    args[argv[i].slice(2)] = argv[i + 1];
  }
  if (!args.layers || !args.src) throw new Error('usage: include_graph.mjs --layers FILE --src DIR');
  return args;
}

function readLayers(path) {
  const layers = [];
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const words = line.trim().split(/\s+/).filter(Boolean);
    if (words.length === 0 || words[0].startsWith('#')) continue;
    const [name, folder, ...below] = words;
    layers.push({ name, folder, below });
  }
  return layers;
}

// Each layer with every layer it may include (itself and all below it).
function closures(layers) {
  const byName = new Map(layers.map((l) => [l.name, l]));
  const result = new Map();
  for (const layer of layers) {
    const seen = new Set();
    const todo = [layer.name];
    while (todo.length > 0) {
      const current = todo.pop();
      if (seen.has(current) || !byName.has(current)) continue;
      seen.add(current);
      todo.push(...byName.get(current).below);
    }
    result.set(layer.name, seen);
  }
  return result;
}

function* sourceFiles(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* sourceFiles(path);
    else if (/\.(hpp|cpp|h|inc)$/.test(entry.name)) yield path;
  }
}

// Strongly connected components of more than one node (Tarjan).
function cycles(nodes, edges) {
  let index = 0;
  const indices = new Map();
  const lows = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  const visit = (node) => {
    indices.set(node, index);
    lows.set(node, index);
    index += 1;
    stack.push(node);
    onStack.add(node);
    for (const next of edges.get(node) ?? []) {
      if (!indices.has(next)) {
        visit(next);
        lows.set(node, Math.min(lows.get(node), lows.get(next)));
      } else if (onStack.has(next)) {
        lows.set(node, Math.min(lows.get(node), indices.get(next)));
      }
    }
    if (lows.get(node) === indices.get(node)) {
      const component = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        component.push(member);
      } while (member !== node);
      if (component.length > 1) found.push(component.sort());
    }
  };
  for (const node of nodes) if (!indices.has(node)) visit(node);
  return found;
}

function levels(nodes, edges) {
  const level = new Map();
  const of = (node) => {
    if (!level.has(node)) {
      level.set(node, 0);
      let highest = -1;
      for (const next of edges.get(node) ?? []) highest = Math.max(highest, of(next));
      level.set(node, highest + 1);
    }
    return level.get(node);
  };
  for (const node of nodes) of(node);
  return level;
}

function check({ layers: layersPath, src }) {
  const layers = readLayers(layersPath);
  const faults = [];
  const layerOf = new Map(layers.map((l) => [l.folder, l.name]));
  const visible = closures(layers);
  const names = new Set(layers.map((l) => l.name));
  for (const layer of layers) {
    for (const below of layer.below) {
      if (!names.has(below)) faults.push(`${layer.name} depends on ${below}, which is no layer`);
    }
  }

  const folders = new Set();
  const edges = new Map();
  let edgeCount = 0;
  for (const file of sourceFiles(src)) {
    const rel = relative(src, file).split(sep).join('/');
    if (!rel.includes('/')) continue; // a program's entry point, above every layer
    const folder = rel.split('/')[0];
    if (!layerOf.has(folder)) {
      if (!folders.has(folder)) faults.push(`src/${folder} belongs to no layer`);
      folders.add(folder);
      continue;
    }
    folders.add(folder);
    const lines = readFileSync(file, 'utf8').split('\n');
    lines.forEach((line, i) => {
      const match = /^\s*#\s*include\s+"([^"]+)"/.exec(line);
      if (!match) return;
      const included = match[1];
      let target;
      if (existsSync(join(src, included))) target = included.split('/')[0];
      else if (existsSync(join(dirname(file), included))) target = folder;
      else return; // generated, not a file of src/
      if (target === folder) return;
      const targets = edges.get(folder) ?? new Set();
      if (!targets.has(target)) edgeCount += 1;
      targets.add(target);
      edges.set(folder, targets);
      const from = layerOf.get(folder);
      const to = layerOf.get(target);
      if (to === undefined || !visible.get(from).has(to)) {
        faults.push(`wrong-way include: src/${rel}:${i + 1} includes ${included} ` +
                    `(${from} may not include ${to ?? 'a folder of no layer'})`);
      }
    });
  }

  const nodes = [...folders].sort();
  for (const component of cycles(nodes, edges)) faults.push(`folder cycle: ${component.join(', ')}`);
  for (const component of cycles(layers.map((l) => l.name), new Map(layers.map((l) => [l.name, l.below])))) {
    faults.push(`layer cycle: ${component.join(', ')}`);
  }

  if (faults.length > 0) {
    for (const fault of faults) console.log(fault);
    return 1;
  }
  const level = levels(nodes, edges);
  const byLevel = [];
  for (const node of nodes) (byLevel[level.get(node)] ??= []).push(node);
  console.log(`src: ${nodes.length} folders on ${byLevel.length} levels, ${edgeCount} edges, ` +
              'none pointing up, no cycle');
  byLevel.forEach((names, i) => console.log(`level ${i}: ${names.join(', ')}`));
  return 0;
}

try {
  process.exitCode = check(parseArgs(process.argv.slice(2)));
} catch (error) {
  console.error(error.message);
  process.exitCode = 2;
}
