// What a path no route knows shows in the page area.

export const notFoundText = '找不到这个页面。';

export function NotFoundLine() {
  return <p className="not-found-line">{notFoundText}</p>;
}
