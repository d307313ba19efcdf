/*
 * Cuts an F10 text into titled byte ranges, gives each range a tab cell, and breaks text into
 * display lines. ParseF10Sections collects one cut per matching rule, then sorts the cuts and
 * fills in open ends, so the ranges come out in text order whatever the order of the rules.
 * LayoutF10Tabs takes that vector and sets only the rectangles. WrapF10Text is independent of both
 * and leaves measuring to the caller.
 */
#include "info/F10Sections.h"

#include "foundation/ini/IniFileB.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr unsigned IDS_BASE_INFO = 62912; // "基本资料"

// Bytes of the UTF-8 character that starts with c (1 for a stray byte).
size_t CharBytes(unsigned char c)
{
    // Lead bytes are tested from the highest range down, so each later test needs only a lower
    // bound: 0xE6 fails this one, passes the next and gives 3.
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

bool ParseF10Sections(const std::string& text, CIniFileB& rules, std::vector<SF10Section>& sections)
{
    sections.clear();
    if (text.empty())
        return false;
    struct SCut {
        size_t start;
        long long end; // -1: to the next section
        std::string title;
    };
    std::vector<SCut> cuts;
    const std::string separator = kF10MarkerSeparator;
    for (int i = 0; i < rules.GetKeyCount(); ++i) {
        const std::string provider = rules.GetKeyName(i);
        if (provider.empty() || text.find(provider) == std::string::npos)
            continue;
        const int count = rules.GetValueCount(provider);
        for (int j = 0; j < count; ++j) {
            const std::string label = rules.GetValueName(j, i);
            const std::string value = rules.GetValue(provider, label);
            const size_t cut = value.find(separator);
            const std::string head = value.substr(0, cut);
            const std::string tail = cut == std::string::npos ? std::string() : value.substr(cut + separator.size());
            if (head.empty())
                continue;
            const size_t start = text.find(head);
            if (start == std::string::npos)
                continue;
            long long end = -1;
            if (!tail.empty())
                if (const size_t at = text.find(tail); at != std::string::npos)
                    end = (long long)at;
            cuts.push_back({start, end, label});
        }
    }
    if (cuts.empty())
        cuts.push_back({0, (long long)text.size(), LoadResString(IDS_BASE_INFO)});
    std::stable_sort(cuts.begin(), cuts.end(), [](const SCut& a, const SCut& b) { return a.start < b.start; });
    // Runs after the sort because an open end needs its neighbour's start. In a text of 300 bytes,
    // tailless heads found at 0 and 120 give [0, 120) and [120, 300).
    for (size_t i = cuts.size(); i-- > 0;)
        if (cuts[i].end < 0)
            cuts[i].end = i + 1 < cuts.size() ? (long long)cuts[i + 1].start : (long long)text.size();
    for (const SCut& c : cuts) {
        SF10Section s;
        s.start = uint32_t(c.start);
        // A tail found before its head leaves the section empty rather than reversed.
        s.end = uint32_t(std::max<long long>(c.end, (long long)c.start));
        s.title = c.title;
        sections.push_back(std::move(s));
    }
    return true;
}

int F10TabsPerRow(int sectionCount)
{
    // With 17 sections this is 18 / 2 + 1 = 10: column 0 is reserved, which leaves nine tabs in
    // each row, 18 places in all.
    return sectionCount > 16 ? (sectionCount + 1) / 2 + 1 : 9;
}

void LayoutF10Tabs(std::vector<SF10Section>& sections, int left, int top, int right)
{
    const int perRow = F10TabsPerRow(int(sections.size()));
    const int x0 = left + 1;
    const int stripWidth = (right - kF10ButtonWidth) - x0;
    // The clamp gives zero-width tabs when the strip has no room. The division drops the
    // remainder: from 0 to 930, nine columns share 903 pixels, so w is 100 and 3 pixels stay free
    // at the right.
    const int w = std::max(0, stripWidth) / perRow;
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool secondRow = int(i) >= perRow - 1;
        const int column = secondRow ? int(i) - (perRow - 1) + 1 : int(i) + 1;
        const int row = secondRow ? 1 : 0;
        SF10Section& s = sections[i];
        s.left = x0 + column * w;
        s.right = x0 + (column + 1) * w;
        s.top = top + 1 + kF10HeaderRowHeight * row;
        s.bottom = s.top + kF10HeaderRowHeight;
    }
}

std::vector<std::string> WrapF10Text(const std::string& text, int width, int wideCharWidth,
                                     const std::function<int(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    if (width < 100)
        return lines;
    const int room = width - 30;
    const int perLine = wideCharWidth > 0 ? room / wideCharWidth : room;
    size_t from = 0;
    // Equality lets an empty text through once, which yields a single empty line.
    while (from <= text.size()) {
        size_t to = text.find('\n', from);
        const bool last = to == std::string::npos;
        if (last)
            to = text.size();
        std::string paragraph = text.substr(from, to - from);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        if (last && paragraph.empty() && from != 0)
            break; // a text ending with a line end has no empty paragraph after it
        if (measure(paragraph) <= room) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            int count = 0;
            for (size_t i = 0; i < paragraph.size();) {
                const unsigned char c = static_cast<unsigned char>(paragraph[i]);
                // A character cut off at the paragraph's end takes only the bytes that are left.
                const size_t n = std::min(CharBytes(c), paragraph.size() - i);
                line.append(paragraph, i, n);
                count += c >= 0x80 ? 2 : 1;
                i += n;
                // Tested after the character was added, so the line includes the one that went
                // over. For width 330 and a wide character of 14 pixels, room is 300 and perLine
                // 21; wide text breaks at count 44, after 22 characters.
                if (count / 2 > perLine) {
                    lines.push_back(line);
                    line.clear();
                    count = 0;
                }
            }
            if (!line.empty())
                lines.push_back(line);
        }
        if (last)
            break;
        from = to + 1;
    }
    return lines;
}
