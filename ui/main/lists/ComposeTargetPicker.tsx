// On a folder's list: which of its projects quick creation writes into.

import { useState } from 'react';
import type { Project } from '../../shared/bindings';
import { projectTitle } from '../data/containerNames';
import { PopupMenu, type MenuPoint } from '../parts/widgets/PopupMenu';

interface ComposeTargetPickerProps {
  projects: readonly Project[];
  chosen: Project;
  onChoose: (projectId: string) => void;
}

export function ComposeTargetPicker({ projects, chosen, onChoose }: ComposeTargetPickerProps) {
  const [point, setPoint] = useState<MenuPoint | null>(null);
  return (
    <div className="compose-target">
      <span>新建到</span>
      <button
        type="button"
        className="chip menu-chip"
        onClick={(e) => {
          const rect = e.currentTarget.getBoundingClientRect();
          setPoint({ x: rect.left, y: rect.bottom + 4 });
        }}
      >
        {projectTitle(chosen.name)}
      </button>
      {point && (
        <PopupMenu
          label="新建到哪个项目"
          point={point}
          onClose={() => setPoint(null)}
          entries={projects.map((p) =>
            p.id === chosen.id
              ? { kind: 'current', label: projectTitle(p.name) }
              : { kind: 'action', label: projectTitle(p.name), onSelect: () => onChoose(p.id) },
          )}
        />
      )}
    </div>
  );
}
