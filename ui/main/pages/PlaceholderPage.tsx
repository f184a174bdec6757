// A titled stand-in for a page that is not built yet.

export function PlaceholderPage({ title }: { title: string }) {
  return (
    <section className="placeholder-page">
      <h1>{title}</h1>
    </section>
  );
}
