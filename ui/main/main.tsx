import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { PageErrorBoundary } from '../shared/PageErrorBoundary';
import { pageStore } from './pageStore';
import { mainRoutes } from './routes';

const root = document.getElementById('root');
if (root) {
  const router = createBrowserRouter(mainRoutes);
  createRoot(root).render(
    <StrictMode>
      <PageErrorBoundary>
        <Provider store={pageStore}>
          <RouterProvider router={router} />
        </Provider>
      </PageErrorBoundary>
    </StrictMode>,
  );
}
