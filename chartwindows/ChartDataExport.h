#pragma once
// The texts the chart writes out: "复制数据" puts the bars or minutes the
// main chart shows on the clipboard as a table, and the slope export writes
// every security's slope into a text file. Both end their lines with CR LF
// and separate the fields by tabs.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <string>
#include <vector>

struct SChartCopySource {
    std::string code;      // the security's code
    std::string name;
    std::string cycleName; // "日线", "周线", ...; the intraday chart says "分时"
    bool intraday = false;
    int priceDecimals = 2;
    // The records in order: a K-line record's prices, or a minute's price
    // at close, its volume and amount.
    std::vector<SHisData> records;
    // The range the chart asked for; an invalid one gives every record.
    int first = -1;
    int last = -1;
};

// The text (UTF-8); empty without records. K-line fields: date, open,
// close, high, low, volume, amount (close before high).
std::string BuildChartCopyText(const SChartCopySource& source);

// One line of the slope file.
struct SSlopeRow {
    std::string fullCode;
    std::string name;
    double slope = 0;
    uint32_t state = 0; // 0 none, 1 computed, 2 set by hand
};
// The file's text (UTF-8): the header and one line per security.
std::string BuildSlopeExportText(const std::vector<SSlopeRow>& rows);
// The file written in the program's GBK text: through a temporary file that
// is renamed over path only when every write and the close succeeded; false
// otherwise (nothing of it is left behind, an older file stays).
bool WriteSlopeExportFile(const std::string& path, const std::vector<SSlopeRow>& rows);
