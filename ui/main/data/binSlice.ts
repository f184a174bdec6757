// The records in the bin, as the core last listed them: those binned on
// their own. Every read replaces the list; when reads overlap, only the
// newest one's answer is kept, however the answers arrive.

import { createAsyncThunk, createSlice } from '@reduxjs/toolkit';
import { commandClient, unwrapResult } from '../../shared/client';
import { splitItemsByKind } from './records';
import { trashEntries, type BinRecordRow } from './trashEntries';

export interface BinState {
  /** Null until the first read has answered. */
  rows: BinRecordRow[] | null;
  /** The newest read still running. */
  reading: string | null;
}

const initialState: BinState = { rows: null, reading: null };

export const loadBin = createAsyncThunk('bin/load', async () => {
  const split = splitItemsByKind(await unwrapResult(commandClient.listTrash()));
  return trashEntries(split.tasks, split.notes, split.events);
});

export const binSlice = createSlice({
  name: 'bin',
  initialState,
  reducers: {},
  extraReducers: (builder) =>
    builder
      .addCase(loadBin.pending, (state, action) => {
        state.reading = action.meta.requestId;
      })
      .addCase(loadBin.fulfilled, (state, action) => {
        if (state.reading !== action.meta.requestId) return;
        state.rows = action.payload;
        state.reading = null;
      })
      .addCase(loadBin.rejected, (state, action) => {
        if (state.reading === action.meta.requestId) state.reading = null;
      }),
});

export const selectBinRows = (state: { bin: BinState }) => state.bin.rows;
