/*
 * Builds two tab-separated tables as UTF-8 text, one of chart records and one of slopes. Only the
 * slope table goes to a file, and it is converted to GBK as a whole just before writing.
 */
#include "chartwindows/ChartDataExport.h"

#include "foundation/util/NumberFormat.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string DateText(uint32_t time, bool withMinute)
{
    const ChinaDateTime t = ToChinaTime(time);
    if (withMinute)
        return Format("%02d/%02d/%02d %02d:%02d", t.year % 100, t.month, t.day, t.hour, t.minute);
    return Format("%02d/%02d/%02d", t.year % 100, t.month, t.day);
}

const char* SlopeStateText(uint32_t state)
{
    switch (state) {
    case 0: return "没有计算斜率";
    case 1: return "自动计算斜率";
    // Any state other than 0 and 1 reads as set by hand.
    default: return "手动指定斜率";
    }
}

} // namespace

std::string BuildChartCopyText(const SChartCopySource& source)
{
    const int count = static_cast<int>(source.records.size());
    if (count == 0)
        return std::string();
    int first = source.first, last = source.last;
    // A range that is partly outside is not clipped: with 100 records, 50 to 100 fails the test
    // and copies 0 to 99.
    if (first < 0 || last < first || last >= count) {
        first = 0;
        last = count - 1;
    }
    // Formatting in two steps: this makes the format itself, so 3 decimals give "%.3f", which the
    // loop then applies to each price. A negative count falls back to 2.
    const std::string price = Format("%%.%df", source.priceDecimals < 0 ? 2 : source.priceDecimals);
    std::string text = source.code + "\t" + source.name + "\t\t" + (source.intraday ? "分时" : source.cycleName) + kLineEnd;
    text += source.intraday ? "时间\t成交价\t成交量\t成交额" : "时间\t开盘价\t收盘价\t最高价\t最低价\t成交量\t成交额";
    text += kLineEnd;
    for (int i = first; i <= last; ++i) {
        const SHisData& r = source.records[size_t(i)];
        if (source.intraday) {
            text += DateText(r.time, true) + "\t" + Format(price.c_str(), r.close) + "\t" + Format("%.2f", r.volume) +
                    "\t" + Format("%.2f", r.amount);
        } else {
            text += DateText(r.time, false);
            // This order must match the header above, with close before high, or the columns carry
            // the wrong titles.
            for (float v : {r.open, r.close, r.high, r.low})
                text += "\t" + Format(price.c_str(), v);
            text += "\t" + Format("%.2f", r.volume) + "\t" + Format("%.2f", r.amount);
        }
        text += kLineEnd;
    }
    return text;
}

std::string BuildSlopeExportText(const std::vector<SSlopeRow>& rows)
{
    std::string text = std::string("证券代码\t证券名称\t斜率值\t状态") + kLineEnd;
    for (const SSlopeRow& row : rows)
        text += row.fullCode + "\t" + row.name + "\t" + FormatNumberShortest(row.slope) + "\t" +
                SlopeStateText(row.state) + kLineEnd;
    return text;
}

bool WriteSlopeExportFile(const std::string& path, const std::vector<SSlopeRow>& rows)
{
    // An empty path returns false before any text is built.
    return !path.empty() && WriteFileAtomically(path, Utf8ToGbk(BuildSlopeExportText(rows)));
}
