// The last guard of a page's root: an exception thrown while the page
// renders shows one line and a way to load the page again, never an empty
// window.

import { Component, type ErrorInfo, type ReactNode } from 'react';

export const pageErrorText = '出了点问题，这一页需要重新载入。';
export const reloadLabel = '重新载入';

function reloadPage(): void {
  window.location.reload();
}

export interface PageErrorLineProps {
  onReload?: () => void;
  /** A class of the page's own beside `page-error`. */
  className?: string;
  /** Shown beside the line, e.g. a listener that reloads on the next show. */
  children?: ReactNode;
}

/** The line and the button, also used as the router's error element. */
export function PageErrorLine(props: PageErrorLineProps) {
  return (
    <div className={props.className ? `page-error ${props.className}` : 'page-error'} role="alert">
      <span className="page-error-text">{pageErrorText}</span>
      <button type="button" className="page-error-reload" onClick={props.onReload ?? reloadPage}>
        {reloadLabel}
      </button>
      {props.children}
    </div>
  );
}

export interface PageErrorBoundaryProps {
  children: ReactNode;
  onReload?: () => void;
  /** Rendered inside the line once something has thrown. */
  afterFailure?: ReactNode;
  lineClassName?: string;
}

interface State {
  failed: boolean;
}

export class PageErrorBoundary extends Component<PageErrorBoundaryProps, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    // The console keeps what the line does not say.
    console.error('[tolvik] the page failed to render', error, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <PageErrorLine onReload={this.props.onReload} className={this.props.lineClassName}>
        {this.props.afterFailure}
      </PageErrorLine>
    );
  }
}
