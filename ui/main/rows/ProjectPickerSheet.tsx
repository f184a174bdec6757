// Moving a record to another place: the Inbox first, then every project the
// store holds, whatever its status. Picking moves the record and closes.

import { useSelector } from 'react-redux';
import { PickerSheet } from '../cards/PickerSheet';
import type { PageState } from '../pageStore';
import { projectTitle } from '../sidebar/containerNames';
import type { MenuPoint } from '../widgets/PopupMenu';

export const inboxChoiceKey = '__inbox__';

interface ProjectPickerSheetProps {
  point: MenuPoint;
  projectId: string | null;
  onMove: (projectId: string | null) => void;
  onClose: () => void;
}

export function ProjectPickerSheet({ point, projectId, onMove, onClose }: ProjectPickerSheetProps) {
  const projects = useSelector((s: PageState) => s.project.items);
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
