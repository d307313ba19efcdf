// A star-field file (.stf) read by the folder's store: what loads is written
// back, read again with the same settings and written again byte for byte;
// its name never names a file outside the folder.

#include "FuzzSupport.h"

#include "analysis/StarFieldGroup.h"
#include "analysis/StarFieldObj.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static const std::string folder = [] {
        const std::string f = fuzz::Folder().Path() + "/starfield/";
        std::filesystem::create_directories(f);
        CStarFieldObj::SetFolder(f);
        return f;
    }();
    const std::string path = fuzz::WriteFile(folder + "input.stf", data, size);
    CStarFieldGroup group;
    group.LoadAll();
    if (group.GetCount() > 1)
        std::abort();
    if (group.GetCount() == 0)
        return 0;
    CStarFieldObj* d = group.At(0);
    const std::string own = CStarFieldObj::FilePathOf(d->m_strName);
    if (!own.empty() && !IsPathInside(folder, own))
        std::abort();
    d->SetModified(false);
    if (d->SaveFile(path) != 1)
        return 0;
    std::string first;
    if (!ReadWholeFile(path, first))
        std::abort();
    CStarFieldObj back;
    if (back.LoadFromFile(path) != 1 || back.m_strName != d->m_strName || back.m_strRangeName != d->m_strRangeName ||
        back.m_wYAxisKind != d->m_wYAxisKind || back.m_yCondition.m_nParamCount != d->m_yCondition.m_nParamCount)
        std::abort();
    back.SetModified(false);
    std::string second;
    if (back.SaveFile(path) != 1 || !ReadWholeFile(path, second) || second != first)
        std::abort();
    group.Remove(d->m_strName, true);
    return 0;
}
