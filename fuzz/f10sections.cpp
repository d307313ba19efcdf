// An F10 text cut into tabs by f10.ini rules: the first four bytes give the
// rules' length, the rules (GBK ini text) come next, the rest is the text.
// Every section must lie inside the text in start order, and the wrapped
// lines of each must hold exactly its characters.

#include "FuzzSupport.h"

#include "foundation/ini/IniFileB.h"
#include "info/F10Sections.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const size_t rulesLength = std::min<size_t>(in.U32(), in.RestSize());
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("f10.ini"), in.Rest(), rulesLength);
    CIniFileB rules;
    rules.SetPath(path);
    rules.ReadFile();
    const std::string text =
        GbkToUtf8(std::string(reinterpret_cast<const char*>(in.Rest()) + rulesLength, in.RestSize() - rulesLength));
    std::vector<SF10Section> sections;
    if (ParseF10Sections(text, rules, sections) == text.empty())
        std::abort();
    uint32_t previous = 0;
    for (const SF10Section& s : sections) {
        if (s.start < previous || s.end < s.start || s.end > text.size())
            std::abort();
        previous = s.start;
    }
    LayoutF10Tabs(sections, 0, 0, 600);
    auto measure = [](const std::string& s) { return int(GbkLength(s)) * 6; };
    for (const SF10Section& s : sections) {
        const std::string part = text.substr(s.start, s.end - s.start);
        std::string joined;
        for (const std::string& line : WrapF10Text(part, 300, 12, measure))
            joined += line;
        // Line ends go; a CR inside a paragraph (not before LF) stays.
        std::string kept;
        for (size_t i = 0; i < part.size(); ++i)
            if (part[i] != '\n' && !(part[i] == '\r' && i + 1 < part.size() && part[i + 1] == '\n') &&
                !(part[i] == '\r' && i + 1 == part.size()))
                kept += part[i];
        if (joined != kept)
            std::abort();
    }
    return 0;
}
