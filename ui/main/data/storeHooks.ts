// The hooks every view reads and writes the page's store with, typed once
// for its state, its dispatch and the store itself.

import { useDispatch, useSelector, useStore } from 'react-redux';
import type { PageDispatch, PageState, PageStore } from './pageStore';

export const useAppSelector = useSelector.withTypes<PageState>();
export const useAppDispatch = useDispatch.withTypes<PageDispatch>();
export const useAppStore = useStore.withTypes<PageStore>();
