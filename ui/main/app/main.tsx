import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { PageErrorBoundary } from '../../shared/PageErrorBoundary';
import { loadFolders, loadTasks, makePageStore } from '../data/pageStore';
import { mainRoutes } from './routes';

const root = document.getElementById('root');
if (root) {
  const router = createBrowserRouter(mainRoutes);
  const store = makePageStore();
  // Every page of the window shows the sidebar, which reads the records and
  // the places when it mounts. Asked for here, both reads begin before the
  // first render instead of after it; the sidebar's requests share them.
  void store.dispatch(loadTasks());
  void store.dispatch(loadFolders());
  createRoot(root).render(
    <StrictMode>
      <PageErrorBoundary>
        <Provider store={store}>
          <RouterProvider router={router} />
        </Provider>
      </PageErrorBoundary>
    </StrictMode>,
  );
}
