/*
 * Shows a text without its carriage returns in a rich edit and colours ranges of it. A table
 * filled while copying tells how many returns stood before each character, and the range bounds
 * are moved back by it.
 */
#include "tradesystest/ui/TradeRichText.h"

#include "controls/common/QVRichEditCtrl.h"

#include <algorithm>
#include <vector>

namespace {

// The text without its carriage returns, and per character the returns before it.
std::string WithoutReturns(const std::string& text, std::vector<int>& returnsBefore)
{
    std::string out;
    int returns = 0;
    returnsBefore.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes get no entry, as ranges count characters.
        if ((c & 0xC0) != 0x80)
            returnsBefore.push_back(returns); // a character starts here
        if (c == '\r') {
            ++returns;
            continue;
        }
        out += char(c);
    }
    // One entry past the end serves a range that ends with the text.
    returnsBefore.push_back(returns);
    return out;
}

} // namespace

void ShowTradeText(CQVRichEditCtrl& edit, const std::string& text, int count, const TradeTextRanges& ranges)
{
    edit.ClearColors();
    std::vector<int> returnsBefore;
    edit.SetText(WithoutReturns(text, returnsBefore));
    // In "a\r\nb" the b is character 3 with one return before it, so 3 becomes 2.
    auto moved = [&](int at) {
        const int last = int(returnsBefore.size()) - 1;
        const int i = std::clamp(at, 0, last);
        return at - returnsBefore[size_t(i)];
    };
    edit.m_nColorCount = std::clamp(count, 0, CQVRichEditCtrl::kMaxColors);
    for (int i = 0; i < edit.m_nColorCount; ++i)
        edit.m_colors[size_t(i)] = {moved(ranges[size_t(i)].first), moved(ranges[size_t(i)].end), ranges[size_t(i)].colour};
    edit.ApplyColors();
}
