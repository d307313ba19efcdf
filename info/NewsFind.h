#pragma once
// The news view's find: the next (or previous) item whose title contains the
// text, starting beside the selection, without wrapping around.

#include "info/InfoIndexRecord.h"

#include <string>
#include <vector>

// text is UTF-8 and compared with the titles in UTF-8, so a match never
// starts inside a character. selected < 0: none. -1 when nothing is found or
// the text or the list is empty.
int FindNewsTitle(const std::vector<SInfoIndexRecord>& records, int selected, const std::string& text, bool forward);
