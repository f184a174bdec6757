// A reply rendered as GitHub-flavoured Markdown, raw HTML off. The reply's
// own object links ("tolvik-object://…") become buttons that hand their
// address to the page; every other link is only text with its address as a
// tooltip, never followed.

import Markdown, { defaultUrlTransform, type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';

export const objectLinkScheme = 'tolvik-object://';

function decoded(rest: string): string {
  try {
    return decodeURIComponent(rest);
  } catch {
    return rest;
  }
}

const keepObjectLinks = (url: string) => (url.startsWith(objectLinkScheme) ? url : defaultUrlTransform(url));

export function MarkdownReply(props: { text: string; onObjectLink: (query: string) => void }) {
  const components: Components = {
    a({ href, children }) {
      if (href?.startsWith(objectLinkScheme)) {
        const query = decoded(href.slice(objectLinkScheme.length));
        return (
          <button type="button" className="reply-object-link" onClick={() => props.onObjectLink(query)}>
            {children}
          </button>
        );
      }
      return (
        <span className="reply-plain-link" title={href}>
          {children}
        </span>
      );
    },
  };
  return (
    <div className="markdown-reply">
      <Markdown remarkPlugins={[remarkGfm]} skipHtml urlTransform={keepObjectLinks} components={components}>
        {props.text}
      </Markdown>
    </div>
  );
}
