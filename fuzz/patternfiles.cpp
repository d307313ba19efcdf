// The pattern files read from the pattern folder: a pattern (.ptx) or a
// matching method (.ptm), chosen by the first byte. What loads keeps the
// bounds the model relies on (at most 500 points inside the trend and in
// order, the five built-in measures first, bars as counted); a pattern that
// loads is matched against its own bars or a flat list; written back, it
// reads again the same.

#include "FuzzSupport.h"

#include "marketdata/BarList.h"
#include "screening/PatternFolder.h"
#include "screening/PatternMatch.h"

#include <cstdlib>

namespace {

void CheckPattern(const CPatternMatch& p)
{
    if (p.m_wPointCount > kPatternMaxPoints || p.m_wKind > PATTERN_KIND_TREND)
        std::abort();
    if (p.m_wKind == PATTERN_KIND_TREND)
        for (int i = 0; i < p.m_wPointCount; ++i)
            if (!(p.m_points[i].x >= 0 && p.m_points[i].x < float(p.m_dwLength)) ||
                (i > 0 && p.m_points[i].x < p.m_points[i - 1].x))
                std::abort();
    for (int i = 0; i < p.m_pMethod->GetCount(); ++i)
        if ((i < kBuiltInMeasureCount) != (p.m_pMethod->GetItem(i)->m_bBuiltIn != 0))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    if (size < 1)
        return 0;
    const std::string folder = fuzz::Folder().Path() + "/";
    SetPatternFolder(folder);
    if (data[0] & 1) {
        fuzz::WriteFile(folder + "方法.ptm", data + 1, size - 1);
        CPMCondition method;
        if (!method.Load("方法"))
            return 0;
        for (int i = 0; i < method.GetCount(); ++i)
            if ((i < kBuiltInMeasureCount) != (method.GetItem(i)->m_bBuiltIn != 0))
                std::abort();
        if (!method.Save("回写"))
            return 0;
        CPMCondition back;
        if (!back.Load("回写") || back.GetCount() != method.GetCount() || back.m_strName != method.m_strName)
            std::abort();
        return 0;
    }
    fuzz::WriteFile(folder + "模式.ptx", data + 1, size - 1);
    CPatternMatch pattern;
    if (!pattern.Load("模式"))
        return 0;
    CheckPattern(pattern);
    SHisDataList flat;
    flat.SetCycle(8);
    for (int i = 0; i < 64; ++i)
        flat.Append(SHisData{uint32_t(i) * 86400u, 10, 10, 10, 10, 100, 1000});
    const SHisDataList* bars = pattern.m_pBars && pattern.m_pBars->GetCount() > 0 ? pattern.m_pBars.get() : &flat;
    std::vector<int> hits(size_t(bars->GetCount()), 0);
    uint32_t length = 0;
    pattern.Match(pattern.m_fMinDegree, hits.data(), bars, 0, bars->GetCount() - 1, length);
    if (!IsPatternFileTitle(pattern.m_strName) || !pattern.Save(pattern.m_strName))
        return 0;
    CPatternMatch back;
    if (!back.Load(pattern.m_strName) || back.m_wPointCount != pattern.m_wPointCount ||
        back.BarCount() != pattern.BarCount() || back.m_wKind != pattern.m_wKind)
        std::abort();
    return 0;
}
