// Folders: create (moving projects in), rename, archive, delete.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const section = '1 Folder';

export const folderCreate: AgentScenario = {
  id: 'folder-create',
  section,
  title: '创建 Folder（连带移入项目）',
  utterance: '建个「客户」文件夹，把华远和青禾两个项目放进去',
  cells: ['§1 第1格'],
  receipts: [
    receipt('T1', '建文件夹「客户」并移入 2 个项目？', [
      entity(
        'folder',
        'tmp_folder_clients',
        'create',
        {
          name: '客户',
          projects: [
            { projectId: 'prj_huayuan', name: '华远官网改版' },
            { projectId: 'prj_qinghe', name: '青禾品牌手册' },
          ],
        },
        [change('name', null, '客户')],
      ),
    ]),
  ],
};

export const folderRename: AgentScenario = {
  id: 'folder-rename',
  section,
  title: '重命名 Folder',
  utterance: '把「杂项」文件夹改名叫「生活」',
  cells: ['§1 第2格'],
  receipts: [
    receipt('T1', '把文件夹「杂项」改名为「生活」？', [
      entity('folder', 'fld_misc', 'update', { name: '生活', projects: [{ projectId: 'prj_move', name: '搬家' }] }, [
        change('name', '杂项', '生活'),
      ]),
    ]),
  ],
};

export const folderArchive: AgentScenario = {
  id: 'folder-archive',
  section,
  title: '归档 Folder（= 批量归档其下项目）',
  utterance: '「2025 旧项目」整个归档吧',
  cells: ['§1 第3格'],
  receipts: [
    receipt('T3', '归档「2025 旧项目」下的 2 个项目？', [
      entity(
        'project',
        'prj_annual_report',
        'archive',
        { name: '年度报告', folderName: '2025 旧项目', archiveStatus: '已归档', openTaskCount: 0 },
        [change('archiveStatus', '进行中', '已归档')],
      ),
      entity(
        'project',
        'prj_booth',
        'archive',
        { name: '展会展台', folderName: '2025 旧项目', archiveStatus: '已归档', openTaskCount: 2 },
        [change('archiveStatus', '进行中', '已归档')],
      ),
    ]),
  ],
};

export const folderDelete: AgentScenario = {
  id: 'folder-delete',
  section,
  title: '删除 Folder',
  utterance: '把「临时」文件夹删了',
  cells: ['§1 第4格'],
  receipts: [
    receipt('T4', '删除文件夹「临时」？', [
      entity(
        'folder',
        'fld_temp',
        'delete',
        {
          name: '临时',
          projects: [
            { projectId: 'prj_trial', name: '试用记录' },
            { projectId: 'prj_ideas', name: '点子池' },
          ],
        },
        [],
        { lossWarning: ['2 个项目会回到未分组区，不进废纸篓', '文件夹本身不可恢复'] },
      ),
    ]),
  ],
};
