// Tags and people: create, rename, delete, and merging two people who share a name.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const tagSection = '5 Tag';
const personSection = '6 相关人';

export const tagCreate: AgentScenario = {
  id: 'tag-create',
  section: tagSection,
  title: '创建标签',
  utterance: '建个标签叫 SEC意见',
  cells: ['§5 第1格'],
  receipts: [
    receipt('T1', '建标签「SEC意见」？', [
      entity('tag', 'tmp_tag', 'create', { name: 'SEC意见' }, [change('name', null, 'SEC意见')]),
    ]),
  ],
};

export const tagRename: AgentScenario = {
  id: 'tag-rename',
  section: tagSection,
  title: '重命名标签',
  utterance: '「急」这个标签改叫「紧急」',
  cells: ['§5 第2格'],
  receipts: [
    receipt('T1', '把标签「急」改名为「紧急」？', [
      entity('tag', 'tag_urgent', 'update', { name: '紧急', usageCount: 12 }, [change('name', '急', '紧急')]),
    ]),
  ],
};

export const tagDelete: AgentScenario = {
  id: 'tag-delete',
  section: tagSection,
  title: '删除标签',
  utterance: '「待定」标签不要了',
  cells: ['§5 第3格'],
  receipts: [
    receipt('T4', '删除标签「待定」？', [
      entity('tag', 'tag_maybe', 'delete', { name: '待定', usageCount: 4 }, [], {
        lossWarning: ['4 条记录上的这个标签会被摘掉'],
      }),
    ]),
  ],
};

export const personCreate: AgentScenario = {
  id: 'person-create',
  section: personSection,
  title: '创建相关人',
  utterance: '记一下新认识的陈思，青禾的市场总监',
  cells: ['§6 第1格'],
  receipts: [
    receipt('T1', '新建相关人「陈思」？', [
      entity('person', 'tmp_person_chen', 'create', { name: '陈思', organization: '青禾' }, [
        change('name', null, '陈思'),
        change('organization', null, '青禾'),
      ]),
    ]),
  ],
};

export const personRename: AgentScenario = {
  id: 'person-rename',
  section: personSection,
  title: '重命名相关人',
  utterance: '「小林」其实叫林晓',
  cells: ['§6 第2格'],
  receipts: [
    receipt('T1', '把相关人「小林」改名为「林晓」？', [
      entity(
        'person',
        'psn_xiaolin',
        'update',
        { name: '林晓', organization: '华远', aliases: ['小林'], recordCount: 9 },
        [change('name', '小林', '林晓')],
      ),
    ]),
  ],
};

export const personDelete: AgentScenario = {
  id: 'person-delete',
  section: personSection,
  title: '删除相关人',
  utterance: '把「测试联系人」删掉',
  cells: ['§6 第3格'],
  receipts: [
    receipt('T4', '删除相关人「测试联系人」？', [
      entity('person', 'psn_test', 'delete', { name: '测试联系人', recordCount: 2 }, [], {
        lossWarning: ['2 条记录上的这个人会被去掉'],
      }),
    ]),
  ],
};

export const personMerge: AgentScenario = {
  id: 'person-merge',
  section: personSection,
  title: '合并重名',
  utterance: '两个「张伟」是同一个人，合并',
  cells: ['§6 第4格'],
  receipts: [
    receipt(
      'T4',
      '合并两个「张伟」？',
      [
        entity(
          'person',
          'psn_zhangwei_a',
          'merge',
          { name: '张伟', organization: '华远', aliases: ['张工'], recordCount: 17 },
          [change('recordCount', 12, 17)],
          { lossWarning: ['另一个「张伟」会被删除，他的别名并入保留的这位'] },
        ),
      ],
      {
        choice: {
          kind: 'scope',
          options: [
            { id: 'opt_keep_a', label: '保留 张伟 · 华远', detail: '12 条记录', default: true },
            { id: 'opt_keep_b', label: '保留 张伟 · 自由职业', detail: '5 条记录' },
          ],
          selected: 'opt_keep_a',
        },
      },
    ),
  ],
};
