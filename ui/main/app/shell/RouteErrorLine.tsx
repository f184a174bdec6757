// The router's error element: a page that throws while it renders shows
// the page's one error line instead of the router's own screen.

import { useEffect } from 'react';
import { useRouteError } from 'react-router';
import { PageErrorLine } from '../../../shared/PageErrorBoundary';

export function RouteErrorLine() {
  const error = useRouteError();
  useEffect(() => {
    console.error('[tolvik] the page failed to render', error);
  }, [error]);
  return <PageErrorLine />;
}
