// The floors of the two pages, lowest first. A file imports only from its own
// floor or the ones below it:
//   shared                what both pages use
//   main/data             the store, its selectors, the writers, the list derivations
//   main/parts/*          pieces several views show, themselves in floors (below)
//   main/<view>           one folder per view; no view imports another
//   main/app              the entry, the routes and the shell
// The capture panel (capture/) stands beside the main window and shares only
// shared/ with it.

/** The shared view pieces, lowest first; a piece imports only pieces on lower floors. */
const partFloors = [
  ['widgets', 'files', 'agent', 'carry', 'shelf'],
  ['editor', 'container'],
  ['cards'],
  ['rows'],
  ['recordList'],
  ['kindPopover'],
];

const below = (floor) => partFloors.slice(0, floor).flat();

const partRules = partFloors.flatMap((pieces, floor) =>
  pieces.map((piece) => ({
    name: `parts-${piece}-imports-lower-parts`,
    comment: `main/parts/${piece} may use only the pieces below it: ${below(floor).join(', ') || 'none'}.`,
    severity: 'error',
    from: { path: `^main/parts/${piece}/` },
    to: {
      path: '^main/parts/',
      pathNot: `^main/parts/(${[piece, ...below(floor)].join('|')})/`,
    },
  })),
);

module.exports = {
  forbidden: [
    {
      name: 'no-cycles',
      comment: 'Files that import each other, however far round, cannot be read or moved one at a time.',
      severity: 'error',
      from: { path: '^(main|shared|capture)/' },
      to: { circular: true },
    },
    {
      name: 'pages-apart',
      comment: 'The main window and the capture panel share code only through shared/.',
      severity: 'error',
      from: { path: '^main/' },
      to: { path: '^capture/' },
    },
    {
      name: 'capture-apart',
      comment: 'The main window and the capture panel share code only through shared/.',
      severity: 'error',
      from: { path: '^capture/' },
      to: { path: '^main/' },
    },
    {
      name: 'shared-below-pages',
      comment: 'shared/ is below both pages and imports neither.',
      severity: 'error',
      from: { path: '^shared/' },
      to: { path: '^(main|capture)/' },
    },
    {
      name: 'main-root-empty',
      comment: 'Every file of the main window sits on a floor: data, parts, a view or app.',
      severity: 'error',
      from: { path: '^main/[^/]+$' },
      to: {},
    },
    {
      name: 'data-floor',
      comment: 'main/data is the lowest floor of the main window.',
      severity: 'error',
      from: { path: '^main/data/' },
      to: { path: '^main/', pathNot: '^main/data/' },
    },
    {
      name: 'parts-below-views',
      comment: 'The shared view pieces use only data and lower pieces.',
      severity: 'error',
      from: { path: '^main/parts/' },
      to: { path: '^main/', pathNot: '^main/(data|parts)/' },
    },
    {
      name: 'parts-on-a-floor',
      comment: 'Each folder of main/parts is given its floor in this file.',
      severity: 'error',
      from: { path: '^main/parts/', pathNot: `^main/parts/(${partFloors.flat().join('|')})/` },
      to: {},
    },
    ...partRules,
    {
      name: 'views-apart',
      comment: 'A view uses data and the shared pieces, never another view.',
      severity: 'error',
      from: { path: '^main/([^/]+)/', pathNot: '^main/(data|parts|app)/' },
      to: { path: '^main/', pathNot: '^main/($1|data|parts)/' },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '(^|/)node_modules/' },
    // Type-only imports count: they tie the files together as much as the others.
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    enhancedResolveOptions: { extensions: ['.ts', '.tsx', '.js', '.mjs', '.css'] },
  },
};
