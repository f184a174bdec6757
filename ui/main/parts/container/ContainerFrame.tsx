// Finds the project or folder of the route and frames its page with the
// header and tabs; says so when it is gone, and shows nothing while loading.

import type { ReactNode } from 'react';
import { useParams } from 'react-router';
import type { PageState } from '../../data/pageStore';
import { ContainerHeader } from './ContainerHeader';
import { PageTabs } from './PageTabs';
import { useAppSelector } from '../../data/storeHooks';

interface ContainerFrameProps {
  kind: 'project' | 'folder';
  /** The project timeline shows a project of any status. */
  anyStatus?: boolean;
  children: ReactNode;
}

export function ContainerFrame({ kind, anyStatus = false, children }: ContainerFrameProps) {
  const { projectId, folderId } = useParams();
  const id = (kind === 'project' ? projectId : folderId) ?? '';
  const slice = useAppSelector((s) => (kind === 'project' ? s.project : s.folder));
  const found =
    kind === 'project'
      ? (slice.items as PageState['project']['items']).find(
          (p) => p.id === id && (anyStatus || p.effectiveStatus === 'active'),
        )
      : (slice.items as PageState['folder']['items']).find((f) => f.id === id && f.status === 'active');

  if (!found) {
    if (slice.load !== 'ready') return null;
    return <p className="container-gone">{kind === 'project' ? '这个项目不在了。' : '这个文件夹不在了。'}</p>;
  }
  return (
    <div className="container-page">
      <ContainerHeader container={{ kind, id }} name={found.name} />
      <PageTabs basePath={`/${kind}/${id}`} />
      {children}
    </div>
  );
}
