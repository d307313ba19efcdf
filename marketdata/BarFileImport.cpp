#include "marketdata/BarFileImport.h"

#include "marketdata/BarFileExport.h"
#include "marketdata/LittleEndianBytes.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "marketdata/HisDataManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kOwnHeader = 24, kFoxHeader = 12, kDadHeader = 16;
constexpr size_t kBar = 28, kWideBar = 32;
constexpr uint32_t kChinaOffset = 28800;

int32_t I32At(std::string_view b, size_t at)
{
    return int32_t(U32At(b, at));
}

int16_t I16At(std::string_view b, size_t at)
{
    return int16_t(U16At(b, at));
}

// A text field: its bytes up to the first zero, at most maxBytes of them, GBK.
std::string TextAt(std::string_view b, size_t at, size_t maxBytes)
{
    std::string_view field = b.substr(at, maxBytes);
    field = field.substr(0, field.find('\0'));
    return GbkToUtf8(field);
}

// The first 28 bytes of a record as a bar.
SHisData BarAt(std::string_view b, size_t at)
{
    SHisData bar;
    std::memcpy(&bar, b.data() + at, kBar);
    return bar;
}

double Share(size_t at, size_t size)
{
    return size ? double(std::min(at, size)) / double(size) : 1.0;
}

} // namespace

BarFileRead ReadOwnBarFile(std::string_view bytes, uint16_t dataKind, const BarSectionSink& onSection)
{
    if (bytes.size() < kOwnHeader || I16At(bytes, 0) != -int(dataKind))
        return BarFileRead::badFile;
    const unsigned sections = uint8_t(bytes[10]) | (uint8_t(bytes[11]) << 8);
    if (sections < 1)
        return BarFileRead::empty;
    size_t at = kOwnHeader;
    for (unsigned i = 0; i < sections; ++i) {
        if (bytes.size() - at < 2 * kBarFileTextField + 4)
            return BarFileRead::truncated;
        SBarFileSection section;
        section.fullCode = TextAt(bytes, at, kBarFileTextField - 1);
        section.name = TextAt(bytes, at + kBarFileTextField, kBarFileTextField - 1);
        const uint32_t n = U32At(bytes, at + 2 * kBarFileTextField);
        at += 2 * kBarFileTextField + 4;
        // The count is checked against the bytes that are left, never trusted.
        if (n > (bytes.size() - at) / kBar)
            return BarFileRead::truncated;
        section.bars.reserve(n);
        for (uint32_t k = 0; k < n; ++k, at += kBar)
            section.bars.push_back(BarAt(bytes, at));
        if (n < 1)
            continue;
        if (!onSection(std::move(section), Share(at, bytes.size())))
            break;
    }
    return BarFileRead::ok;
}

BarFileRead ReadFoxBarFile(std::string_view bytes, uint16_t dataKind, const BarSectionSink& onSection)
{
    static constexpr int32_t kKindWords[] = {-30, -31, -33};
    if (dataKind < 1 || dataKind > 3 || bytes.size() < 8 || I32At(bytes, 0) != kKindWords[dataKind - 1])
        return BarFileRead::badFile;
    if (bytes.size() < kFoxHeader || I32At(bytes, 8) < 1)
        return BarFileRead::empty;
    size_t at = kFoxHeader;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2 * kBarFileTextField + 4)
            return BarFileRead::truncated;
        SBarFileSection section;
        section.fullCode = TextAt(bytes, at, kBarFileTextField - 1);
        section.name = TextAt(bytes, at + kBarFileTextField, kBarFileTextField - 1);
        const uint32_t n = U32At(bytes, at + 2 * kBarFileTextField);
        at += 2 * kBarFileTextField + 4;
        if (n > (bytes.size() - at) / kWideBar)
            return BarFileRead::truncated;
        section.bars.reserve(n);
        for (uint32_t k = 0; k < n; ++k, at += kWideBar) {
            SHisData bar = BarAt(bytes, at);
            // The file counts China time as if it were UTC. A day bar is the
            // file's calendar day (at 08:00 China time, as the store keeps
            // days), a minute bar the same moment as a time value.
            if (dataKind == 1)
                bar.time = bar.time / 86400 * 86400;
            else
                bar.time = bar.time >= kChinaOffset ? bar.time - kChinaOffset : 0;
            section.bars.push_back(bar);
        }
        if (n < 1)
            continue;
        if (!onSection(std::move(section), Share(at, bytes.size())))
            break;
    }
    return BarFileRead::ok;
}

namespace {

// Walks the 大智慧 file's securities; false from visit stops.
void WalkDadFile(std::string_view bytes, const std::function<bool(SBarFileSection&&, size_t)>& visit)
{
    size_t at = kDadHeader; // the first head record
    while (bytes.size() - at >= kWideBar) {
        SBarFileSection section;
        // Only the market letters and the six digits of the code are used.
        section.fullCode = TextAt(bytes, at + 4, 8);
        if (section.fullCode.empty())
            break;
        section.name = TextAt(bytes, at + 20, kBarFileTextField);
        at += kWideBar;
        // Bars until the next head record (a negative first word); an
        // incomplete last record is dropped.
        while (bytes.size() - at >= kWideBar && I32At(bytes, at) >= 0) {
            section.bars.push_back(BarAt(bytes, at));
            at += kWideBar;
        }
        if (!section.bars.empty() && !visit(std::move(section), at))
            break;
    }
}

} // namespace

BarFileRead ReadDadBarFile(std::string_view bytes, uint16_t* writeKind, const BarSectionSink& onSection)
{
    if (writeKind)
        *writeKind = 1;
    if (bytes.size() < kDadHeader || I32At(bytes, 8) < 1)
        return BarFileRead::badFile;
    // The kind is decided before anything is handed on, so that no security
    // of a 5-minute file lands among the day bars: the first two bars of one
    // security on the same day make it 5-minute data.
    uint16_t kind = 1;
    WalkDadFile(bytes, [&](SBarFileSection&& section, size_t) {
        if (section.bars.size() < 2)
            return true;
        kind = section.bars[0].time / 86400 == section.bars[1].time / 86400 ? 2 : 1;
        return false;
    });
    if (writeKind)
        *writeKind = kind;
    WalkDadFile(bytes, [&](SBarFileSection&& section, size_t at) {
        return onSection(std::move(section), Share(at, bytes.size()));
    });
    return BarFileRead::ok;
}

std::vector<SHisData> BarsToImport(std::vector<SHisData> bars, const SBarImportRequest& request)
{
    if (request.range)
        bars.erase(std::remove_if(bars.begin(), bars.end(),
                                  [&](const SHisData& b) {
                                      return b.time < request.rangeStart || b.time > request.rangeEnd;
                                  }),
                   bars.end());
    std::stable_sort(bars.begin(), bars.end(), [](const SHisData& a, const SHisData& b) { return a.time < b.time; });
    return bars;
}

SBarImportResult ImportBarFile(CSecuritiesList& list, const std::string& path, const SBarImportRequest& request,
                               const std::function<void(double)>& next)
{
    SBarImportResult result;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return result;
    result.opened = true;
    uint16_t kind = request.dataKind;
    // A 大智慧 file sets the kind itself before its first section.
    uint16_t* dadKind = &kind;
    const BarSectionSink write = [&](SBarFileSection&& section, double consumed) {
        if (next)
            next(consumed);
        CSecurities* security = list.FindSecurity(section.fullCode);
        if (!security || !security->GetMarket()) {
            ++result.unknown;
            return true;
        }
        std::vector<SHisData> bars = BarsToImport(std::move(section.bars), request);
        if (bars.empty())
            return true;
        auto* store = dynamic_cast<CHisDataManager*>(security->GetMarket()->GetDataManager(kind));
        if (!store)
            return true;
        const int n = store->WriteRecords(*security, bars.data(), int(bars.size()), request.mode);
        if (n > 0) {
            result.written += unsigned(n);
            ++result.sections;
        }
        // The kind actually written is the one whose cache is stale now.
        security->SetDataLoaded(kind, false);
        return true;
    };
    switch (request.format) {
    case BarFileFormat::own: result.read = ReadOwnBarFile(bytes, request.dataKind, write); break;
    case BarFileFormat::fox: result.read = ReadFoxBarFile(bytes, request.dataKind, write); break;
    case BarFileFormat::dad: result.read = ReadDadBarFile(bytes, dadKind, write); break;
    }
    return result;
}
