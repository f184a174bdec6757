// The main window's entry: the read of every record goes out first, while
// the app's own code is still being fetched and parsed. The page answers the
// shell's quit requests from the start, so nothing typed is lost on the way
// out.

import { answerQuitRequests } from '../../shared/quitFlush';
import { readRecordsAhead } from '../data/recordsAhead';

readRecordsAhead();
answerQuitRequests().catch((error: unknown) => console.error(error));
void import('./main');
