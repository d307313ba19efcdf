#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct Entry {
    unsigned id;
    const char* text;
};

// Ids and texts as the program shows them; order does not matter.
const Entry kStrings[] = {
    {63778, "默认委托"},
    {63779, "未知营业部"},
    {63780, "%s已经存在，是否替换"},
    {63781, "%s存在同名，不能修改"},
    {63783, "确定删除委托%s?"},
    {63784, "%s委托程序已被定义,不能修改"},
    {63544, "%s文件映射失败，文件长度为空，\r\n请关闭软件删除此文件"},
    {63787, "导出数据成功"},
    {63814, "读取%s文件失败"},
};

} // namespace

const char* FindResString(unsigned id)
{
    // Sorted once, so entries may be added in any order.
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t(std::begin(kStrings), std::end(kStrings));
        std::stable_sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        return t;
    }();
    auto it = std::lower_bound(table.begin(), table.end(), id,
        [](const Entry& e, unsigned v) { return e.id < v; });
    return (it != table.end() && it->id == id) ? it->text : nullptr;
}

std::string LoadResString(unsigned id)
{
    const char* t = FindResString(id);
    return t ? std::string(t) : std::string();
}
