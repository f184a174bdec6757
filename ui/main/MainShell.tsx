// The main window's shell. The sidebar, routes and views mount here.
export function MainShell() {
  return <main className="main-shell">Tolvik</main>;
}
