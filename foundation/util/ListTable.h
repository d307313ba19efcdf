#pragma once
// A list's texts as the exports take them: the column titles and, row by
// row, one text per column (UTF-8). The tab-separated export text is made
// from it here; the workbook in foundation/util/XlsxSheetWriter.h.

#include <string>
#include <vector>

struct SListTable {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows; // each as long as titles
};

// The export text in GBK: a line of the titles, then a line per row; every
// text followed by a tab (the last one too) and every line by CR LF. Each
// text is cut to 127 bytes on a character boundary. A text that holds a tab or
// a line break, or starts with a double quote, is put in double quotes with
// its quotes doubled (as spreadsheets read tab-separated text), so it stays one cell;
// every other text is written as it is.
std::string ListTableToText(const SListTable& table);
