// A price forecast design (.fct) listed by the folder's designs against a
// small list: what loads has its length in 5..100, at most 200 rows, its
// range the rows' (top = bottom + (rows - 1) x step), colour levels within
// 0..221, day lines on rows of the grid and securities of the list; written
// back it reads again the same and is written again byte for byte.

#include "FuzzSupport.h"

#include "analysis/ForecastObj.h"
#include "platform/core/File.h"
#include "securities/DefaultMarkets.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecuritiesList* list = [] {
        auto* l = new CSecuritiesList;
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            l->AddMarket(*def);
        for (const char* code : {"SH600000", "SH600036", "SZ000001"})
            l->AddSecurity(code, "证券");
        return l;
    }();
    const std::string folder = fuzz::Folder().Path() + "/forecast/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    fuzz::WriteFile(folder + "input.fct", data, size);

    CForecastGroup group(folder, list);
    group.LoadAll();
    if (group.Designs().size() > 1)
        std::abort();
    if (group.Designs().empty())
        return 0;
    CForecastObj* d = group.Designs()[0];
    if (d->m_nLength < kForecastMinLength || d->m_nLength > kForecastMaxDays || d->m_nRows < 0 ||
        d->m_nRows > kForecastMaxRows || d->m_nLongest < 0 || d->m_nLongest > d->m_nLength || !d->m_arrPoints.empty())
        std::abort();
    if (d->m_nRows > 0 && int64_t(d->m_nTopPercent) != int64_t(d->m_nBottomPercent) + int64_t(d->m_nRows - 1) * d->m_nStep)
        std::abort();
    for (int r = 0; r < d->m_nRows; ++r)
        for (int k = 0; k < d->m_nLength; ++k)
            if (d->Cell(r, k) < 0 || d->Cell(r, k) > kForecastTopLevel)
                std::abort();
    for (int line = 0; line < 4; ++line)
        for (int k = 0; k < d->m_nLength; ++k)
            if (d->DayLine(line, k) < 0 || (d->m_nRows > 0 && d->DayLine(line, k) >= d->m_nRows))
                std::abort();
    for (const CSecurities* s : d->m_arrSecurities)
        if (!s)
            std::abort();
    d->m_strName = "again";
    if (!d->Save())
        return 0;
    std::string first;
    if (!ReadWholeFile(d->FilePath(), first))
        std::abort();
    CForecastObj back;
    back.m_pList = list;
    back.m_strFolder = folder;
    back.m_strName = "again";
    if (!back.Load() || back.m_nLength != d->m_nLength || back.m_nRows != d->m_nRows || back.m_nStep != d->m_nStep ||
        back.m_nTopPercent != d->m_nTopPercent || back.m_arrSecurities != d->m_arrSecurities ||
        back.m_condition.m_strName != d->m_condition.m_strName || back.m_nGrid != d->m_nGrid)
        std::abort();
    std::string second;
    if (!back.Save() || !ReadWholeFile(back.FilePath(), second) || second != first)
        std::abort();
    return 0;
}
