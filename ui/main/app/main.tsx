import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { PageErrorBoundary } from '../../shared/PageErrorBoundary';
import { makePageStore } from '../data/pageStore';
import { preloadEditorOnceRecordsAreDrawn } from './preloadEditor';
import { mainRoutes } from './routes';

const root = document.getElementById('root');
if (root) {
  const router = createBrowserRouter(mainRoutes);
  const store = makePageStore();
  createRoot(root).render(
    <StrictMode>
      <PageErrorBoundary>
        <Provider store={store}>
          <RouterProvider router={router} />
        </Provider>
      </PageErrorBoundary>
    </StrictMode>,
  );
  preloadEditorOnceRecordsAreDrawn(store);
}
