#!/usr/bin/env node
// Writes the page command client (ui/shared/bindings.ts) from the command
// catalogue that `tolvik-call --catalogue` prints: the types, one method per
// command (with whether it writes, which the transport counts), and the name
// and payload type of every event.
//
//   tolvik-call --catalogue | node tools/bindgen/generate.mjs > ui/shared/bindings.ts
//   tolvik-call --catalogue | node tools/bindgen/generate.mjs --check ui/shared/bindings.ts
import { readFileSync } from "node:fs";

const args = process.argv.slice(2);
const checkPath = args[0] === "--check" ? args[1] : null;
const catalogue = JSON.parse(readFileSync(0, "utf8"));

const camel = (snake) => snake.replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());

function docComment(doc, indent) {
  if (!doc) return "";
  const lines = doc.split("\n").map((l) => (l.startsWith(" ") ? l.slice(1) : l));
  return `${indent}/**\n${lines.map((l) => `${indent} *${l ? " " + l.replaceAll("*/", "*\\/") : ""}`).join("\n")}\n${indent} */\n`;
}

function tsType(t) {
  switch (t.kind) {
    case "string": return "string";
    case "integer":
    case "number": return "number";
    case "boolean": return "boolean";
    case "null": return "null";
    case "named": return t.name;
    case "list": {
      const inner = tsType(t.of);
      return /[ |]/.test(inner) ? `(${inner})[]` : `${inner}[]`;
    }
    case "optional": return `${tsType(t.of)} | null`;
    case "pair": return `[${t.items.map(tsType).join(", ")}]`;
    default: throw new Error(`unknown type kind ${t.kind}`);
  }
}

// Types reached only from arguments are inputs: their optional keys may be
// left out. Types sent (a command's answer, an event's payload) carry every
// key, but for the fields whose key is left out when absent.
function reachable(roots) {
  const byName = new Map(catalogue.types.map((t) => [t.name, t]));
  const seen = new Set();
  const visit = (t) => {
    if (!t) return;
    if (t.kind === "named") {
      if (seen.has(t.name)) return;
      seen.add(t.name);
      const def = byName.get(t.name);
      for (const f of def?.fields ?? []) visit(f.type);
      for (const v of def?.variants ?? []) for (const f of v.fields ?? []) visit(f.type);
    }
    for (const i of t.items ?? []) visit(i);
    if (t.of) visit(t.of);
  };
  roots.forEach(visit);
  return seen;
}
const sent = reachable([
  ...catalogue.commands.flatMap((c) => [c.result, c.error].filter(Boolean)),
  ...catalogue.events.map((e) => e.payload),
]);

function fieldDecl(f, input) {
  if (f.leftOut) return `${f.key}?: ${tsType(f.type)}`;
  return `${f.key}${input && f.optional ? "?" : ""}: ${tsType(f.type)}${f.optional ? " | null" : ""}`;
}

function fieldLine(f, input, indent) {
  return `${docComment(f.doc, indent)}${indent}${fieldDecl(f, input)};\n`;
}

let out = "";
out += "// Generated from the command catalogue by tools/bindgen/generate.mjs; do not edit.\n";
out += "// Regenerate: build/tools/tolvik-call --catalogue | node tools/bindgen/generate.mjs > ui/shared/bindings.ts\n";
out += 'import { invoke } from "./transport";\n\n';

for (const t of catalogue.types) {
  if (t.kind === "missing") throw new Error(`type ${t.name} has no description`);
  const input = !sent.has(t.name);
  out += docComment(t.doc, "");
  if (t.kind === "record") {
    out += `export interface ${t.name} {\n`;
    for (const f of t.fields) out += fieldLine(f, input, "  ");
    out += "}\n\n";
  } else if (t.kind === "enum") {
    out += `export type ${t.name} =\n${t.variants
      .map((v) => `${docComment(v.doc, "  ")}  | ${JSON.stringify(v.wire)}`)
      .join("\n")};\n\n`;
  } else if (t.kind === "tagged") {
    const variants = t.variants.map((v) => {
      const body = [`${t.tag}: ${JSON.stringify(v.wire)}`, ...v.fields.map((f) => fieldDecl(f, input))];
      return `${docComment(v.doc, "  ")}  | { ${body.join("; ")} }`;
    });
    out += `export type ${t.name} =\n${variants.join("\n")};\n\n`;
  }
}

out += `/** A wrapped answer: the value, or what the call was rejected with. */
export type Result<T, E> = { status: "ok"; data: T } | { status: "error"; error: E };

async function wrapped<T>(call: Promise<T>): Promise<Result<T, AppError | string>> {
  try {
    return { status: "ok", data: await call };
  } catch (e) {
    // A failure of the call machinery itself is not the command's answer.
    if (e instanceof Error) throw e;
    return { status: "error", error: e as AppError | string };
  }
}

/** Leaves out every key whose value is undefined: the core reads those as absent. */
function argsOf(entries: Record<string, unknown>): Record<string, unknown> {
  const args: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(entries)) if (value !== undefined) args[key] = value;
  return args;
}

`;

out += "export const commandClient = {\n";
for (const c of catalogue.commands) {
  const params = c.args.map((a, i) => {
    const optional = a.type.kind === "optional";
    const trailing = c.args.slice(i).every((b) => b.type.kind === "optional");
    const type = tsType(a.type);
    return optional ? (trailing ? `${camel(a.name)}?: ${type}` : `${camel(a.name)}: ${type} | undefined`) : `${camel(a.name)}: ${type}`;
  });
  const result = tsType(c.result);
  const argObject = c.args.length ? `argsOf({ ${c.args.map((a) => (a.key === camel(a.name) ? a.key : `${a.key}: ${camel(a.name)}`)).join(", ")} })` : "{}";
  const call = `invoke<${result}>(${JSON.stringify(c.name)}, ${argObject}, ${JSON.stringify(c.writes ? "writes" : "reads")})`;
  out += docComment(c.doc, "  ");
  if (c.error) {
    out += `  async ${camel(c.name)}(${params.join(", ")}): Promise<Result<${result}, AppError | string>> {\n    return wrapped(${call});\n  },\n`;
  } else {
    out += `  async ${camel(c.name)}(${params.join(", ")}): Promise<${result}> {\n    return ${call};\n  },\n`;
  }
}
out += "};\n";

// "tolvik://capture-shown" is captureShownEvent.
const eventConstant = (name) => `${camel(name.replace(/^[a-z]+:\/\//, "").replaceAll("-", "_"))}Event`;
const sender = { core: " Sent by the core.", page: " Sent by a page to every window." };
for (const e of catalogue.events) {
  out += "\n" + docComment(`${e.doc}\n\n${sender[e.from]}`, "");
  out += `export const ${eventConstant(e.name)} = ${JSON.stringify(e.name)};\n`;
}
out += "\n/** The payload of each event, by the event's name. */\nexport interface EventPayloads {\n";
for (const e of catalogue.events) out += `  ${JSON.stringify(e.name)}: ${tsType(e.payload)};\n`;
out += "}\n\n/** The name of an event the core and the pages exchange. */\nexport type EventName = keyof EventPayloads;\n";

if (checkPath) {
  const committed = readFileSync(checkPath, "utf8");
  if (committed !== out) {
    console.error(`${checkPath} is not what the catalogue generates; regenerate it (see its first lines).`);
    process.exit(1);
  }
  console.log(`${checkPath} matches the catalogue`);
} else {
  process.stdout.write(out);
}
