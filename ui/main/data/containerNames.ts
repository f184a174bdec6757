// How folders and projects without a name show, and the texts of binning a folder.

export const unnamedFolder = '未命名文件夹';
export const unnamedProject = '未命名项目';

export const folderTitle = (name: string) => name || unnamedFolder;
export const projectTitle = (name: string) => name || unnamedProject;

export interface ConfirmTexts {
  title: string;
  body: string;
  confirmLabel: string;
}

/** The question before a folder goes to the bin, given how many projects go with it. */
export function folderTrashTexts(name: string, projectCount: number): ConfirmTexts {
  return {
    title: `删除「${folderTitle(name)}」？`,
    body:
      projectCount === 0
        ? '这个文件夹会移入回收站，可以再还原回来。'
        : `这个文件夹和它里面的 ${projectCount} 个项目都会移入回收站，可以再还原回来。`,
    confirmLabel: '移入回收站',
  };
}
