/*
 * Offers the entries that fit what the user types. Build gathers the candidates for one first
 * character from the sources the mask allows, into a front and a back list, and Join makes them
 * one. Filter then records which items match the whole text and how wide their codes are, and
 * GetShownCaption pads the codes so that the names line up. ShowFor drives this: it rebuilds when
 * the first character changes or no items are held, and otherwise only filters.
 */
#include "shell/keyboard/KeyboardCandidates.h"

#include "formula/FormulaTree.h"
#include "platform/text/Gbk.h"
#include "securities/SecuritiesList.h"
#include "shell/keyboard/NumberedEntries.h"

#include <algorithm>

namespace {

// Bytes outside a to z pass unchanged, so UTF-8 text survives and the locale plays no part.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = UpperAscii(c);
    return u;
}

std::string WithoutSpaces(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ')
            out += c;
    return out;
}

// Display columns of a caption's code: its GBK bytes.
size_t CodeColumns(const std::string& caption, size_t split)
{
    const std::string_view code(caption.data(), split);
    return IsAscii(code) ? split : GbkLength(code);
}

// The market codes, read once per build (GetCode copies).
struct SMarketCodes {
    const CSecMarket* market = nullptr;
    std::string code;
    bool shenzhen = false;
    size_t nameLength = 8;
    const SMarketCodes& Of(const CSecMarket* m)
    {
        // A null market matches the initial state and so gives an empty code and length 8 at once.
        // The reference returned is to this same object, and a call for another market overwrites
        // it.
        if (m != market) {
            market = m;
            code = m ? m->GetCode() : std::string();
            shenzhen = code == "SZ";
            nameLength = m ? m->m_wNameLength : 8;
        }
        return *this;
    }
};

} // namespace

char32_t FirstCodePoint(const std::string& text)
{
    if (text.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80)
        return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte. For the bytes E4 B8 AD, extra is 2 and the mask
    // 0x0F, which leaves 4; the two steps below give 0x138 and then 0x4E2D.
    char32_t cp = b0 & (0x3F >> extra);
    // A sequence cut short yields its lead byte alone, instead of reading past the end.
    if (static_cast<size_t>(extra) >= text.size())
        return b0;
    for (int i = 1; i <= extra; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[static_cast<size_t>(i)]) & 0x3F);
    return cp;
}

// Two spaces part the code from the name; npos when a caption has no such gap.
size_t FindCaptionSplit(const std::string& caption) { return caption.find("  "); }

void CKeyboardCandidates::Clear()
{
    m_items.clear();
    m_front.clear();
    m_back.clear();
    m_shown.clear();
    m_codeColumns.clear();
    m_alignColumn = 0;
    m_builtFor = 0;
}

void CKeyboardCandidates::Build(char32_t first)
{
    Clear();
    if (first == 0)
        return;
    m_builtFor = first;
    const bool ascii = first < 0x80;
    // Stays 0 for other characters, which are passed on as first; ASCII letters are looked up as
    // capitals.
    const char c = ascii ? UpperAscii(static_cast<char>(first)) : 0;
    if (ascii && (m_dwMask & KBMODE_FORMULAS) && m_sources.formulas) {
        std::vector<FormulaKeyboardItem> formulas;
        m_sources.formulas->AddKeyboardItems(c, formulas);
        for (FormulaKeyboardItem& f : formulas)
            AddBack(SKeyboardItem(f.m_dwKind, std::move(f.m_strCaption), f.m_dwData));
    }
    if (ascii && (m_dwMask & KBMODE_BLOCKS) && m_sources.blocks)
        m_sources.blocks->AddKeyboardItems(c, m_back);
    if ((m_dwMask & KBMODE_SECURITIES) && m_sources.securities) {
        const bool digit = c >= '0' && c <= '9';
        if (!ascii) {
            AddSecuritiesByName(first);
        } else if ((c >= 'A' && c <= 'Z') || digit) {
            // Two passes, so that among the back items the ordinary securities come before the
            // indexes.
            AddSecurityCandidates(c, false, digit);
            AddSecurityCandidates(c, true, digit);
        }
    }
    if ((m_dwMask & KBMODE_CHART_LAYOUTS) && m_sources.chart && m_sources.chart->HasChartLogicView())
        if (const IKeyboardItemSource* layouts = m_sources.chart->GetLayoutItems()) {
            std::vector<SKeyboardItem> items;
            layouts->AddKeyboardItems(ascii ? static_cast<char32_t>(c) : first, items);
            for (SKeyboardItem& i : items)
                AddFront(std::move(i));
        }
    if ((m_dwMask & KBMODE_WEB_LINKS) && m_sources.webLinks)
        m_sources.webLinks->AddKeyboardItems(ascii ? static_cast<char32_t>(c) : first, m_back);
    // These join m_front last, and Join reverses that list, so they head the finished one.
    if (ascii)
        AddNumberedEntries(c, m_dwMask, m_sources.fullScreen, m_front);
    Join();
}

void CKeyboardCandidates::AddSecurityCandidates(char c, bool index, bool digit)
{
    SMarketCodes markets;
    std::string upper;
    for (const CSecurities& s : m_sources.securities->GetSecurities()) {
        const std::string& code = s.GetCode();
        if (s.IsIndex() != index || code.empty())
            continue;
        upper.assign(code);
        for (char& ch : upper)
            ch = UpperAscii(ch);
        const SMarketCodes& m = markets.Of(s.GetMarket());
        size_t pos = 0;
        bool shortened = false;
        if (digit && m.shenzhen) {
            // Typing a digit also finds a Shenzhen code by its first digit after the leading
            // zeros: for 000002, pos runs from 1 to 5 and meets the 2. Typing 0 matches at the
            // start as usual.
            if (upper[0] == '0' && c != '0') {
                pos = 1;
                while (pos < 6 && pos < upper.size() && upper[pos] == '0')
                    ++pos;
                shortened = true;
            }
        } else if (upper[0] == '6' && c != '6') {
            // Codes beginning with 6 are also found by their fourth character: 5 finds 600519.
            pos = 3;
            shortened = true;
        }
        // The length test covers codes shorter than pos and codes that were zeros to the end.
        if (pos < upper.size() && upper[pos] == c) {
            std::string caption;
            caption.reserve(upper.size() + m.code.size() + s.GetName().size() + 3);
            caption.append(upper).append(".").append(m.code).append("  ").append(s.GetName());
            // The item carries the security's address as a number, so it can be used only while
            // that object stays where it is.
            SKeyboardItem item(KEYBOARD_ITEM_SECURITY, std::move(caption),
                               reinterpret_cast<uintptr_t>(const_cast<CSecurities*>(&s)));
            if (shortened)
                AddFront(std::move(item));
            else
                AddBack(std::move(item));
            // A security found by its code is not offered a second time by its pinyin.
            continue;
        }
        const std::string& pinyin = s.GetPinyin();
        // Pinyin is compared as stored, without folding, so it must begin with the capital form of
        // c.
        if (pinyin.empty() || pinyin[0] != c)
            continue;
        std::string name = WithoutSpaces(s.GetName());
        const size_t bytes = GbkLength(name);
        // Pads the name to the market's name length in GBK bytes, so that the bracketed codes line
        // up: a name of three Chinese characters takes 6 bytes and gets 2 spaces when the length
        // is 8.
        if (bytes < m.nameLength)
            name.append(m.nameLength - bytes, ' ');
        // With its spaces removed, the pinyin cannot contain the double space that
        // FindCaptionSplit takes for the separator.
        std::string caption = WithoutSpaces(pinyin);
        caption.append("  ").append(name).append("(").append(code).append(".").append(m.code).append(")");
        AddBack(SKeyboardItem(KEYBOARD_ITEM_SECURITY, std::move(caption),
                              reinterpret_cast<uintptr_t>(const_cast<CSecurities*>(&s))));
    }
}

void CKeyboardCandidates::AddSecuritiesByName(char32_t first)
{
    std::string needle;
    AppendUtf8(needle, first);
    SMarketCodes markets;
    for (bool index : {false, true})
        for (const CSecurities& s : m_sources.securities->GetSecurities()) {
            // The character may stand anywhere in the name, not just at its start.
            if (s.IsIndex() != index || s.GetCode().empty() || s.GetName().find(needle) == std::string::npos)
                continue;
            const SMarketCodes& m = markets.Of(s.GetMarket());
            AddBack(SKeyboardItem(KEYBOARD_ITEM_SECURITY, UpperAscii(s.GetCode()) + "." + m.code + "  " + s.GetName(),
                                  reinterpret_cast<uintptr_t>(const_cast<CSecurities*>(&s))));
        }
}

void CKeyboardCandidates::Join()
{
    m_items.clear();
    m_items.reserve(m_front.size() + m_back.size());
    // Walked backwards, so the item added to the front last is shown first.
    for (auto it = m_front.rbegin(); it != m_front.rend(); ++it)
        m_items.push_back(std::move(*it));
    for (SKeyboardItem& i : m_back)
        m_items.push_back(std::move(i));
    m_front.clear();
    m_back.clear();
}

void CKeyboardCandidates::ShowFor(const std::string& text, bool showAll)
{
    const char32_t first = FirstCodePoint(text);
    auto fold = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    // Letters are folded, so "a" and "A" share one list. Empty text gives 0 and rebuilds nothing;
    // the items already held are filtered again.
    if (first && (m_items.empty() || fold(first) != fold(m_builtFor)))
        Build(first);
    Filter(text, showAll);
}

void CKeyboardCandidates::Filter(const std::string& text, bool showAll)
{
    m_shown.clear();
    m_codeColumns.clear();
    m_alignColumn = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SKeyboardItem& item = m_items[i];
        const std::string& caption = item.caption;
        // Other kinds must begin with the text, while a security may contain it anywhere; this is
        // what keeps 600519 in the list when 519 is typed. The comparison respects case, and empty
        // text matches every caption.
        const bool shown = showAll || caption.compare(0, text.size(), text) == 0 ||
                           (item.kind == KEYBOARD_ITEM_SECURITY && caption.find(text) != std::string::npos);
        if (!shown)
            continue;
        // Stores positions in m_items rather than copies, so the rows hold only until the next
        // build.
        m_shown.push_back(i);
        const size_t split = FindCaptionSplit(caption);
        // A caption without a separator counts as 0 columns and does not widen the code column.
        const size_t columns = split == std::string::npos ? 0 : CodeColumns(caption, split);
        m_codeColumns.push_back(columns);
        m_alignColumn = std::max(m_alignColumn, columns);
    }
}

const SKeyboardItem* CKeyboardCandidates::GetShownItem(size_t row) const
{
    return row < m_shown.size() ? &m_items[m_shown[row]] : nullptr;
}

std::string CKeyboardCandidates::GetShownCaption(size_t row) const
{
    const SKeyboardItem* item = GetShownItem(row);
    if (!item)
        return {};
    const std::string& caption = item->caption;
    const size_t split = FindCaptionSplit(caption);
    if (split == std::string::npos)
        return caption;
    std::string out = caption.substr(0, split);
    // The align column is the largest width shown, so the difference is never negative: beside
    // 000001.SZ with 9 columns, a code of 4 gets 5 extra spaces.
    out.append(m_alignColumn - m_codeColumns[row], ' ');
    // The rest starts at the separator itself, so at least two spaces remain before the name.
    out.append(caption, split, std::string::npos);
    return out;
}
