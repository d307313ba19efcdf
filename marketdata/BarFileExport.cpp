/*
 * Writes stored bars of many securities into one exchange file. WriteBarFile copies the bars of
 * each security, cuts them to the asked range, appends them as a section and at the end goes back
 * to fill in the section count, which is not known before. The bytes are put together one number
 * at a time, so the layout does not depend on the machine's byte order or on struct padding.
 */
#include "marketdata/BarFileExport.h"

#include "foundation/util/BarSearch.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/DateForms.h"
#include "marketdata/DataKinds.h"
#include "marketdata/LittleEndianBytes.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"

#include <cstring>
#include <exception>

namespace {

constexpr size_t kHeaderSize = 24;
constexpr uint16_t kMaxSections = 0xFFFF;

void PutU16(std::string& out, size_t at, uint16_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}

// The bits of the float are copied unchanged into an integer; memcpy does this without breaking
// the aliasing rules.
void AppendFloat(std::string& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    AppendU32(out, v);
}

// A text field: GBK bytes, at most 11 of them (cut on a character boundary), zero-padded.
void AppendTextField(std::string& out, const std::string& utf8)
{
    // The cut leaves room for one byte less than the field, so at least one zero ends even the
    // longest text.
    std::string gbk = Utf8ToGbk(GbkTruncate(utf8, kBarFileTextField - 1));
    gbk.resize(kBarFileTextField, '\0');
    out += gbk;
}

// A kind without a cycle of its own is treated as daily bars.
DataCycle KindCycle(uint16_t dataKind)
{
    const uint16_t cycle = HisKindToCycle(dataKind);
    return cycle ? DataCycle(cycle) : CYCLE_DAY;
}

} // namespace

std::string BarFileHeader(uint16_t dataKind, uint16_t sections)
{
    std::string header(kHeaderSize, '\0');
    // Kind 1 becomes 0xFFFF, stored as FF FF, and kind 2 becomes 0xFFFE, stored as FE FF.
    PutU16(header, 0, uint16_t(-int16_t(dataKind)));
    PutU16(header, 2, 0x0101);
    PutU16(header, 10, sections);
    // Has to agree with what BarFileSection writes for a bar: the time and six floats, 7 times 4
    // bytes, 28 in all. A new field in SHisData must be added there too.
    PutU16(header, 14, uint16_t(sizeof(SHisData)));
    return header;
}

std::string BarFileSection(const std::string& fullCode, const std::string& name, const std::vector<SHisData>& bars)
{
    std::string out;
    out.reserve(2 * kBarFileTextField + 4 + bars.size() * sizeof(SHisData));
    AppendTextField(out, fullCode);
    AppendTextField(out, name);
    AppendU32(out, uint32_t(bars.size()));
    for (const SHisData& b : bars) {
        AppendU32(out, b.time);
        for (float f : {b.open, b.high, b.low, b.close, b.volume, b.amount})
            AppendFloat(out, f);
    }
    return out;
}

std::vector<SHisData> BarsInExportRange(const std::vector<SHisData>& bars, uint16_t dataKind, uint32_t rangeStart,
                                        uint32_t rangeEnd)
{
    // A range that starts on a day after the last bar's is empty; this is settled before the
    // search. The test also keeps back() from being called on an empty list.
    if (bars.empty() || TimeToDayNumber(rangeStart, 8) > TimeToDayNumber(bars.back().time, 8))
        return {};
    const DataCycle cycle = KindCycle(dataKind);
    const int n = int(bars.size());
    const int first = FindRecordByTime(cycle, bars.data(), sizeof(SHisData), n, rangeStart, false, false);
    if (first < 0)
        return {};
    const int last = FindRecordByTime(cycle, bars.data(), sizeof(SHisData), n, rangeEnd, false, true);
    if (last < first)
        return {};
    // Both ends are kept, hence the 1 added to the end iterator: first 3 and last 5 give the three
    // bars 3, 4 and 5.
    return {bars.begin() + first, bars.begin() + last + 1};
}

int WriteBarFile(const std::string& path, const SBarExportRequest& request, const std::vector<CSecurities*>& securities,
                 const std::function<bool()>& next, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    CSafeFile file;
    if (!file.Open(path))
        return -1;
    try {
        // A placeholder with a count of 0 that holds the place of the final header. Both are 24
        // bytes, so writing over it later leaves the sections untouched.
        file.Write(BarFileHeader(request.dataKind, 0).data(), kHeaderSize);
        int total = 0;
        uint16_t sections = 0;
        for (CSecurities* security : securities) {
            // Asked before the security is looked at, so the progress also steps for those left
            // out. A cancel only leaves the loop: the header is still completed and the file
            // committed.
            if (next && !next()) {
                if (cancelled)
                    *cancelled = true;
                break;
            }
            // Skips instead of leaving the loop, so next() is still asked for the remaining
            // securities once the count is full. One more section would wrap the 16-bit count to
            // 0.
            if (!security || sections == kMaxSections)
                continue;
            std::vector<SHisData> bars;
            if (!CopyBaseHisData(*security, KindCycle(request.dataKind), bars, 0) || bars.empty())
                continue;
            if (request.range)
                bars = BarsInExportRange(bars, request.dataKind, request.rangeStart, request.rangeEnd);
            if (bars.empty())
                continue;
            const std::string section = BarFileSection(security->GetFullCode(), security->GetName(), bars);
            file.Write(section.data(), section.size());
            total += int(bars.size());
            ++sections;
        }
        // The count goes in before Commit, so the file put in place already has its final header.
        file.SeekToBegin();
        file.Write(BarFileHeader(request.dataKind, sections).data(), kHeaderSize);
        file.Commit();
        return total;
    } catch (const std::exception&) {
        // A write that failed: the old file (or none) stays where it was.
        file.Discard();
        return -1;
    }
}
