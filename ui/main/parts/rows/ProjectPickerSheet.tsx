// Moving a record to another place: the Inbox first, then every project the
// store holds, whatever its status. Picking moves the record and closes.

import { PickerSheet } from '../cards/PickerSheet';
import { projectTitle } from '../../data/containerNames';
import type { MenuPoint } from '../widgets/PopupMenu';
import { useAppSelector } from '../../data/storeHooks';

export const inboxChoiceKey = '__inbox__';

interface ProjectPickerSheetProps {
  point: MenuPoint;
  projectId: string | null;
  onMove: (projectId: string | null) => void;
  onClose: () => void;
}

export function ProjectPickerSheet({ point, projectId, onMove, onClose }: ProjectPickerSheetProps) {
  const projects = useAppSelector((s) => s.project.items);
  const options = [
    { id: inboxChoiceKey, label: '收件箱' },
    ...projects.map((p) => ({ id: p.id, label: projectTitle(p.name) })),
  ];
  return (
    <PickerSheet
      placeholder="换到哪个项目"
      point={point}
      options={options}
      chosen={[projectId ?? inboxChoiceKey]}
      onPick={(id) => {
        onClose();
        onMove(id === inboxChoiceKey ? null : id);
      }}
      onClose={onClose}
    />
  );
}
