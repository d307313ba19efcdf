/*
 * Formats bars as rows of text cells and writes them as tab-separated files or workbooks.
 * ExportBarTables drives the work: for each security it fetches the bars, has them formatted and
 * either adds them to one growing text or writes a file at once. Text and workbook both take their
 * cells from BarTableRow, so they show the same rounding and times. Apart from the constant column
 * names no state is kept between calls.
 */
#include "marketdata/BarTableExport.h"

#include "foundation/util/XlsxSheetWriter.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"

#include <cctype>
#include <cstdlib>

namespace {

// Periods whose bars are whole days (day up to year, multi-day).
bool DayLike(uint16_t cycle)
{
    // A cycle outside these values is treated as a minute period and printed with hour and minute.
    return (cycle >= 8 && cycle <= 13) || cycle == 16;
}

std::string Joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += '\t';
        line += cells[i];
    }
    // The line is converted as a whole, after joining. Cells are not quoted or escaped, so a tab
    // inside one would shift the columns after it.
    return Utf8ToGbk(line) + "\r\n";
}

} // namespace

const std::vector<std::string>& BarTableColumns()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The order must match the cells that BarTableRow pushes.
    static const std::vector<std::string> columns = {"序号",   "证券代码", "时间",   "开盘价", "最高价",
                                                     "最低价", "收盘价",   "成交量", "成交额"};
    return columns;
}

std::vector<std::string> BarTableRow(int rowNumber, const std::string& fullCode, const SHisData& bar, int decimals,
                                     uint16_t cycle)
{
    // The stored time counts in UTC: 1709596800 is 08:00 on 5 March 2024 in China, giving
    // "20240305" for a day bar and "20240305 08:00" for a minute one.
    const ChinaDateTime t = ToChinaTime(bar.time);
    const std::string time = DayLike(cycle) ? Format("%04d%02d%02d", t.year, t.month, t.day)
                                            : Format("%04d%02d%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    // Decimals outside 0..6 fall back to 2, so -1 and 7 both print a price of 10.456 as "10.46".
    const int d = decimals < 0 || decimals > 6 ? 2 : decimals;
    std::vector<std::string> row = {std::to_string(rowNumber), fullCode, time};
    for (float price : {bar.open, bar.high, bar.low, bar.close})
        row.push_back(Format("%.*f", d, double(price)));
    row.push_back(Format("%.0f", double(bar.volume)));
    row.push_back(Format("%.0f", double(bar.amount)));
    return row;
}

std::string BarTableHeaderText()
{
    return Joined(BarTableColumns());
}

std::string BarTableRowsText(const std::string& fullCode, const std::vector<SHisData>& bars, int decimals,
                             uint16_t cycle)
{
    std::string text;
    for (size_t i = 0; i < bars.size(); ++i)
        text += Joined(BarTableRow(int(i + 1), fullCode, bars[i], decimals, cycle));
    return text;
}

bool WriteBarWorkbook(const std::string& path, const std::string& fullCode, const std::vector<SHisData>& bars,
                      int decimals, uint16_t cycle)
{
    CXlsxSheetWriter writer(path, "历史数据");
    const std::vector<std::string>& columns = BarTableColumns();
    // Row 0 holds the header, which is why bar r goes to row r + 1 below.
    for (size_t c = 0; c < columns.size(); ++c)
        writer.WriteText(0, c, columns[c]);
    for (size_t r = 0; r < bars.size(); ++r) {
        const std::vector<std::string> row = BarTableRow(int(r + 1), fullCode, bars[r], decimals, cycle);
        for (size_t c = 0; c < row.size(); ++c) {
            // Code and time stay text: a minute time is no number.
            if (c == 1 || c == 2)
                writer.WriteText(r + 1, c, row[c]);
            else
                writer.WriteNumber(r + 1, c, std::strtod(row[c].c_str(), nullptr));
        }
    }
    // The outcome of the whole workbook is taken from here; the cell writes before it report
    // nothing to this function.
    return writer.Finish();
}

std::string BarTableFileName(const std::string& fullCode, const std::string& extension)
{
    std::string name;
    // The unsigned type matters: isalnum is undefined for negative values, which bytes of a UTF-8
    // character can be as plain char. Replacement works byte by byte, so "A.B/1" becomes "A_B_1".
    for (unsigned char c : fullCode)
        name += (std::isalnum(c) || c == '-' || c == '_') ? char(c) : '_';
    // An empty code still needs a base name and gives "_.txt" or "_.xlsx".
    if (name.empty())
        name = "_";
    return name + "." + extension;
}

namespace {

int Decimals(const CSecurities& security)
{
    // A security without kind information gets two decimals.
    return security.GetKindInfo() ? security.GetKindInfo()->decimals : 2;
}

std::vector<SHisData> ExportBars(CSecurities& security, const SBarTableExportRequest& request)
{
    SHisDataRequest options;
    options.cycle = request.cycle;
    options.adjust = request.adjust ? 1 : 0;
    std::vector<SHisData> bars;
    // A failed build counts as no bars, and anything it had already put in the vector is dropped.
    // The callers therefore cannot tell a failure from an empty history.
    if (!BuildCycleData(security, request.cycle, bars, &options))
        bars.clear();
    return bars;
}

} // namespace

int ExportBarTables(const SBarTableExportRequest& request, const std::vector<CSecurities*>& securities,
                    const std::function<bool()>& next)
{
    int count = 0;
    // Workbooks take the other branch even when oneFile is set, so path is then read as a folder.
    if (request.oneFile && !request.workbook) {
        std::string text = BarTableHeaderText();
        for (CSecurities* security : securities) {
            // Stopping here ends the loop but not the export: the text gathered so far is still
            // written, with just the header if no security was reached.
            if (next && !next())
                break;
            if (!security)
                continue;
            // Counted before the bars are fetched, so a security without any is included although
            // it adds no rows; skipEmpty has no effect in this branch.
            ++count;
            text += BarTableRowsText(security->GetFullCode(), ExportBars(*security, request), Decimals(*security),
                                     request.cycle);
        }
        return WriteFileAtomically(request.path, text) ? count : -1;
    }
    std::string folder = request.path;
    // An empty path stays empty, which makes the file names relative to the current directory
    // instead of the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (CSecurities* security : securities) {
        if (next && !next())
            break;
        if (!security)
            continue;
        const std::vector<SHisData> bars = ExportBars(*security, request);
        // Without skipEmpty a security that has no bars gets a file holding the header alone.
        if (bars.empty() && request.skipEmpty)
            continue;
        const std::string code = security->GetFullCode();
        const int decimals = Decimals(*security);
        const std::string file = folder + BarTableFileName(code, request.workbook ? "xlsx" : "txt");
        const bool written =
            request.workbook ? WriteBarWorkbook(file, code, bars, decimals, request.cycle)
                             : WriteFileAtomically(file, BarTableHeaderText() + BarTableRowsText(code, bars, decimals,
                                                                                                 request.cycle));
        // The count so far is lost to the caller, who sees only the error value.
        if (!written)
            return -2;
        ++count;
    }
    return count;
}
