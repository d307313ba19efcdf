#include "shell/layout/LayoutNames.h"

#include "foundation/util/PathUtil.h"
#include "platform/text/Gbk.h"

bool IsValidLayoutName(const std::string& name)
{
    if (!IsValidFileName(name) || !IsValidUtf8(name))
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    // Characters GBK cannot hold would not survive the page file's GBK name.
    const std::string gbk = Utf8ToGbk(name);
    return gbk.size() <= kMaxLayoutNameBytes && GbkToUtf8(gbk) == name;
}

bool IsValidSchemeName(const std::string& name)
{
    return IsValidLayoutName(name) && name != "PUBLIC";
}
