/*
 * Converts separator-terminated item lists between UTF-8 and GBK and moves them through an
 * archive, GBK in the file and UTF-8 in memory.
 */
#include "formula/FormulaArchiveText.h"

#include "formula/core/FormulaLanguage.h"
#include "platform/core/Archive.h"
#include "platform/text/Gbk.h"

namespace {

// For "MA5" plus separator, the first pass converts "MA5" and copies the separator; start is then
// 4, the list's size, and the second pass ends with nothing added. Empty items keep their
// separator, and a last item without one gets none.
template <typename Convert>
std::string ConvertItems(const std::string& items, Convert convert)
{
    std::string out;
    size_t start = 0;
    while (start <= items.size()) {
        size_t end = items.find(kFormulaItemSeparator, start);
        if (end == std::string::npos) {
            if (start < items.size())
                out += convert(std::string_view(items).substr(start));
            break;
        }
        out += convert(std::string_view(items).substr(start, end - start));
        out += kFormulaItemSeparator;
        start = end + 1;
    }
    return out;
}

} // namespace

std::string ItemListToGbk(const std::string& utf8Items)
{
    return ConvertItems(utf8Items, [](std::string_view s) { return Utf8ToGbk(s); });
}

std::string ItemListFromGbk(const std::string& gbkItems)
{
    return ConvertItems(gbkItems, [](std::string_view s) { return GbkToUtf8(s); });
}

void WriteItemListText(CArchive& ar, const std::string& utf8Items)
{
    ar.WriteRawString(ItemListToGbk(utf8Items));
}

std::string ReadItemListText(CArchive& ar)
{
    return ItemListFromGbk(ar.ReadRawString());
}
