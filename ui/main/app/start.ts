// The main window's entry: the read of every record goes out first, while
// the app's own code is still being fetched and parsed.

import { readRecordsAhead } from '../data/recordsAhead';

readRecordsAhead();
void import('./main');
