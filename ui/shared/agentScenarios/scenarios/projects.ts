// Projects: create, rename, move into a folder, archive, delete.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const section = '2 Project';

export const projectCreate: AgentScenario = {
  id: 'project-create',
  section,
  title: '创建项目',
  utterance: '新开一个项目叫「秋季招聘」，放在「公司」下面',
  cells: ['§2 第1格'],
  receipts: [
    receipt('T1', '建项目「秋季招聘」？', [
      entity(
        'project',
        'tmp_project_hiring',
        'create',
        { name: '秋季招聘', folderId: 'fld_company', folderName: '公司' },
        [change('name', null, '秋季招聘'), change('folderName', null, '公司')],
      ),
    ]),
  ],
};

export const projectRename: AgentScenario = {
  id: 'project-rename',
  section,
  title: '重命名项目',
  utterance: '「官网」项目改叫「官网 2.0」',
  cells: ['§2 第2格'],
  receipts: [
    receipt('T1', '把项目「官网」改名为「官网 2.0」？', [
      entity('project', 'prj_site', 'update', { name: '官网 2.0', folderName: '公司', openTaskCount: 4 }, [
        change('name', '官网', '官网 2.0'),
      ]),
    ]),
  ],
};

export const projectMoveFolder: AgentScenario = {
  id: 'project-move-folder',
  section,
  title: '归属 Folder',
  utterance: '把「装修」挪到「生活」文件夹',
  cells: ['§2 第3格'],
  receipts: [
    receipt('T1', '把项目「装修」移到「生活」？', [
      entity(
        'project',
        'prj_renovation',
        'update',
        { name: '装修', folderId: 'fld_life', folderName: '生活', openTaskCount: 6 },
        [change('folderName', '未分组', '生活')],
      ),
    ]),
  ],
};

export const projectArchive: AgentScenario = {
  id: 'project-archive',
  section,
  title: '归档项目',
  utterance: '「年会筹备」结束了，归档',
  cells: ['§2 第4格'],
  receipts: [
    receipt('T1', '归档项目「年会筹备」？', [
      entity(
        'project',
        'prj_gala',
        'archive',
        { name: '年会筹备', folderName: '公司', archiveStatus: '已归档', itemCount: 23, openTaskCount: 0 },
        [change('archiveStatus', '进行中', '已归档')],
      ),
    ]),
  ],
};

export const projectDelete: AgentScenario = {
  id: 'project-delete',
  section,
  title: '删除项目',
  utterance: '删掉「测试项目」',
  cells: ['§2 第5格'],
  receipts: [
    receipt('T4', '删除项目「测试项目」？', [
      entity(
        'project',
        'prj_scratch',
        'delete',
        { name: '测试项目', itemCount: 5, openTaskCount: 3 },
        [],
        { lossWarning: ['项目里的 5 条记录会一起进回收站'] },
      ),
    ]),
  ],
};
