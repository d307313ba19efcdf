/*
 * Looks up fixed texts by number. The first call builds a sorted copy of the entries, and later
 * calls search that copy by halving; LoadResString only wraps the pointer lookup in a string.
 */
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
    {62218, "其它"},
    {63515, "请输入公式密码"},
    {62793, "[%s]开收盘时间错乱!"},
    {62826, "%s[数据初始化出错！]"},
    {62294, "实时"},
    {62295, "分笔成交"},
    {62296, "1分钟"},
    {62297, "5分钟"},
    {62298, "15分钟"},
    {62299, "30分钟"},
    {62300, "60分钟"},
    {62301, "日线"},
    {62302, "周线"},
    {62303, "月线"},
    {62304, "年线"},
    {62305, "季线"},
    {62306, "半年"},
    {62307, "多秒"},
    {62308, "多分钟"},
    {62309, "多日"},
    {63857, "用户配置文件"},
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
        // Being stable, the sort keeps entries with the same id in their written order, so the
        // first one written is found.
        std::stable_sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        return t;
    }();
    auto it = std::lower_bound(table.begin(), table.end(), id,
        [](const Entry& e, unsigned v) { return e.id < v; });
    // The search stops at the first id not below the wanted one, so equality must be checked:
    // 62310 stops at 62793 and gives null.
    return (it != table.end() && it->id == id) ? it->text : nullptr;
}

std::string LoadResString(unsigned id)
{
    const char* t = FindResString(id);
    // A std::string must not be built from a null pointer, hence the test.
    return t ? std::string(t) : std::string();
}
