// The list and timeline tabs of a project or folder.

import { NavLink } from 'react-router';

export function PageTabs({ basePath }: { basePath: string }) {
  const tab = ({ isActive }: { isActive: boolean }) => (isActive ? 'page-tab active' : 'page-tab');
  return (
    <nav className="page-tabs">
      <NavLink to={basePath} end className={tab}>
        列表
      </NavLink>
      <NavLink to={`${basePath}/timeline`} className={tab}>
        时间线
      </NavLink>
    </nav>
  );
}
