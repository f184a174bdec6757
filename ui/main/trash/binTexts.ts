// The questions the bin asks before removing for good.

/** The question before removing a folder or project for good. */
export function purgeQuestionTexts(name: string, listedProjects: number) {
  return {
    title: `彻底删除「${name || '未命名'}」？`,
    body:
      listedProjects === 0 ? '删掉之后拿不回来了。' : `这个文件夹和它里面的 ${listedProjects} 个项目都会被删掉，拿不回来了。`,
  };
}

export function emptyBinTexts(groups: number, records: number) {
  return {
    title: '清空回收站？',
    body: `回收站里的 ${groups} 组列表和 ${records} 条记录都会被删掉，拿不回来了。`,
  };
}
