// A titled stand-in for a page that is not built yet.

export function PlaceholderPage({ title, nested = false }: { title: string; nested?: boolean }) {
  return <section className="placeholder-page">{nested ? <h2>{title}</h2> : <h1>{title}</h1>}</section>;
}
