/*
 * Builds, copies and archives keyboard shortcuts, and supplies the built-in list of them. A
 * constant table holds that list as plain rows, which DefaultAccelerators turns into items once
 * and then shares read-only. CopyFrom and Serialize handle the same eleven fields, so a field
 * added to one normally belongs in the other too. KeyCommandOf stands between an item and its use:
 * it turns the one command number that several rows share into a distinct command, judging by the
 * caption.
 */
#include "shell/accel/AcceleratorItem.h"

#include "platform/core/Archive.h"

QV_IMPLEMENT_DYNCREATE(CAcceleratorItem, CQVArchiveObj)

CAcceleratorItem::CAcceleratorItem()
{
    m_bVersioned = 0;
}

// The pending key, the pending modifiers and both spare fields are not parameters; they keep the
// zero their declarations give them.
CAcceleratorItem::CAcceleratorItem(const std::string& caption, uint16_t id, uint16_t context, uint32_t command,
                                   uint16_t modifiers, uint16_t key, uint16_t secondKey)
    : m_wContext(context)
    , m_wModifiers(modifiers)
    , m_wKey(key)
    , m_wSecondKey(secondKey)
    , m_wId(id)
    , m_strCaption(caption)
    , m_dwCommand(command)
{
    m_bVersioned = 0;
}

// The base class is default-constructed and not copied, so nothing held by the other item's base
// part comes across.
CAcceleratorItem::CAcceleratorItem(const CAcceleratorItem& other) : CQVArchiveObj()
{
    // CopyFrom does not carry this flag, so each constructor sets it for itself.
    m_bVersioned = 0;
    CopyFrom(other);
}

// Replaces the shortcut's own fields only; m_bVersioned and the rest of the base part stay as they
// were in the target.
CAcceleratorItem& CAcceleratorItem::operator=(const CAcceleratorItem& other)
{
    CopyFrom(other);
    return *this;
}

void CAcceleratorItem::CopyFrom(const CAcceleratorItem& other)
{
    // Copying an item onto itself changes nothing, so it ends here.
    if (&other == this)
        return;
    m_wPendingKey = other.m_wPendingKey;
    m_wPendingModifiers = other.m_wPendingModifiers;
    m_wContext = other.m_wContext;
    m_wModifiers = other.m_wModifiers;
    m_wKey = other.m_wKey;
    m_wSecondKey = other.m_wSecondKey;
    m_wSpare = other.m_wSpare;
    m_wId = other.m_wId;
    m_strCaption = other.m_strCaption;
    m_dwCommand = other.m_dwCommand;
    m_dwSpare = other.m_dwSpare;
}

// The order of the fields is the stored format. The caption goes first although the class declares
// it near the end, so follow this sequence and not the declaration. Adding, removing, reordering
// or resizing a field makes lists that are already stored unreadable.
void CAcceleratorItem::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strCaption << m_wPendingKey << m_wPendingModifiers << m_wContext << m_wModifiers << m_wKey
           << m_wSecondKey << m_wSpare << m_wId << m_dwCommand << m_dwSpare;
        return;
    }
    // Must mirror the writing branch field for field: no names or tags are written here, so one
    // difference would shift every value after it.
    ar >> m_strCaption >> m_wPendingKey >> m_wPendingModifiers >> m_wContext >> m_wModifiers >> m_wKey >>
        m_wSecondKey >> m_wSpare >> m_wId >> m_dwCommand >> m_dwSpare;
}

namespace {

// One row of the table below, filled by position, so the order of the members must match the
// columns.
struct DefaultRow {
    const char* caption;
    // Not unique: "板块监测" and "板块分析" both carry 27, so an id alone does not single out a row.
    uint16_t id;
    // An AccelContext value. The same keystroke may occur in different contexts: F5 is 116 with
    // flags 1 in both context 1 and context 2.
    uint16_t context;
    uint32_t command;
    // A sum of the accelerator flags: 25 is FALT 16 + FCONTROL 8 + FVIRTKEY 1, so with key 87 it
    // means Ctrl+Alt+W. The single row of context 3 has no key and 0 here.
    uint16_t flags;
    uint16_t key;
};

// Commands 10002-10014 are the program's own keyboard commands (index pages,
// the favourites, page turning, chart tick lists...), the rest are menu commands.
const DefaultRow kDefaults[] = {
    {"老板键", 0, 3, 0, 0, 0}, // none
    {"使用帮助", 69, 0, 23264, 1, 112}, // F1
    {"锁定主窗口", 71, 0, 23484, 9, 51}, // Ctrl+3
    {"上证指数", 3, 0, 10003, 1, 114}, // F3
    {"深证成指", 4, 0, 10002, 1, 115}, // F4
    {"自选股", 8, 0, 10004, 1, 117}, // F6
    {"条件选股", 9, 0, 32830, 1, 118}, // F7
    {"个股资料", 11, 0, 23231, 1, 121}, // F10
    {"委托设置", 14, 0, 10014, 1, 123}, // F12
    {"退出系统", 24, 0, 57665, 17, 81}, // Alt+Q
    {"自选股设置", 25, 0, 23262, 17, 88}, // Alt+X
    {"添加自选股", 26, 0, 10013, 17, 90}, // Alt+Z
    {"板块监测", 27, 0, 10001, 17, 113}, // Alt+F2
    {"综合排名", 60, 0, 23021, 25, 87}, // Ctrl+Alt+W
    {"系统选项", 43, 0, 32854, 9, 79}, // Ctrl+O
    {"接收设置", 35, 0, 23240, 9, 71}, // Ctrl+G
    {"预警系统", 32, 0, 32881, 9, 65}, // Ctrl+A
    {"板块分析", 27, 0, 10001, 9, 66}, // Ctrl+B
    {"公式管理", 34, 0, 32896, 9, 70}, // Ctrl+F
    {"计算器", 37, 0, 23251, 9, 74}, // Ctrl+J
    {"切换窗口", 62, 0, 23277, 1, 9}, // Tab
    {"全屏显示", 65, 0, 23324, 5, 85}, // Shift+U
    {"自动翻页", 59, 0, 10009, 9, 34}, // Ctrl+PageDown
    {"相关性分析", 47, 0, 23109, 25, 88}, // Ctrl+Alt+X
    {"指标排序", 54, 0, 23022, 9, 117}, // Ctrl+F6
    {"系统测试平台", 55, 0, 32899, 9, 118}, // Ctrl+F7
    {"数据管理", 33, 0, 23010, 9, 68}, // Ctrl+D
    {"管理面板", 61, 0, 32795, 5, 87}, // Shift+W
    {"行情页面切换", 5, 1, 23252, 1, 116}, // F5
    {"类型切换", 6, 1, 23253, 1, 119}, // F8
    {"定位证券", 67, 1, 23050, 1, 113}, // F2
    {"切换同组板块", 64, 1, 10011, 1, 120}, // F9
    {"打开新窗口", 58, 1, 22993, 9, 13}, // Ctrl+Enter
    {"切换常用板块", 70, 1, 10012, 1, 32}, // Space
    {"个股成交明细", 1, 2, 10006, 9, 49}, // Ctrl+1
    {"个股分价", 2, 2, 10007, 9, 50}, // Ctrl+2
    {"分时/K线切换", 7, 2, 32874, 1, 116}, // F5
    {"周期切换", 10, 2, 32875, 1, 119}, // F8
    {"画线工具", 12, 2, 10008, 1, 120}, // F9
    {"选择指标", 66, 2, 32849, 9, 88}, // Ctrl+X
    {"查看信息地雷", 68, 2, 23336, 17, 73}, // Alt+I
    {"画面一图组合", 15, 2, 32900, 17, 49}, // Alt+1
    {"画面二图组合", 16, 2, 32901, 17, 50}, // Alt+2
    {"画面三图组合", 17, 2, 32902, 17, 51}, // Alt+3
    {"画面四图组合", 18, 2, 32903, 17, 52}, // Alt+4
    {"画面五图组合", 19, 2, 32904, 17, 53}, // Alt+5
    {"画面六图组合", 20, 2, 32905, 17, 54}, // Alt+6
    {"画面七图组合", 21, 2, 32906, 17, 55}, // Alt+7
    {"画面八图组合", 22, 2, 32907, 17, 56}, // Alt+8
    {"画面九图组合", 23, 2, 32908, 17, 57}, // Alt+9
    {"信息栏显示切换", 28, 2, 23247, 17, 116}, // Alt+F5
    {"模拟K线", 38, 2, 23389, 9, 75}, // Ctrl+K
    {"多图切换", 41, 2, 32877, 9, 77}, // Ctrl+M
    {"普通坐标", 42, 2, 22950, 9, 78}, // Ctrl+N
    {"百分比坐标", 44, 2, 22956, 9, 80}, // Ctrl+P
    {"对数坐标", 40, 2, 22951, 9, 76}, // Ctrl+L
    {"移动成本分布", 45, 2, 23242, 9, 81}, // Ctrl+Q
    {"向前/向后复权", 46, 2, 22945, 9, 82}, // Ctrl+R
    {"隐藏画线", 49, 2, 22911, 5, 88}, // Shift+X
    {"系统指示", 53, 2, 32886, 9, 116}, // Ctrl+F5
    {"浏览备忘录", 57, 2, 22923, 9, 121}, // Ctrl+F10
    {"价格复权", 13, 2, 22944, 1, 122}, // F11
    {"10%分时线坐标", 50, 2, 23236, 9, 89}, // Ctrl+Y
    {"页面标签切换", 63, 2, 10010, 9, 73}, // Ctrl+I
    {"优选交易系统", 56, 2, 10001, 9, 120}, // Ctrl+F9
    {"新添备忘录", 29, 2, 22934, 17, 121}, // Alt+F10
};

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. It is const and shared by all callers; whoever wants to edit shortcuts needs a copy.
const std::vector<CAcceleratorItem>& DefaultAccelerators()
{
    static const std::vector<CAcceleratorItem> items = [] {
        std::vector<CAcceleratorItem> out;
        // Reserving the table's size up front avoids moving items, with their caption strings,
        // while the list grows.
        out.reserve(std::size(kDefaults));
        // Rows keep their table order. The trailing 0 is the second key, which no default uses.
        for (const DefaultRow& r : kDefaults)
            out.emplace_back(r.caption, r.id, r.context, r.command, r.flags, r.key, 0);
        return out;
    }();
    return items;
}

// Works on the item as it stands and does not alter it, so the stored command remains the shared
// number. For example, "板块分析" holds 10001 and gives 23426, while "上证指数" holds 10003 and gets 10003
// back.
uint32_t KeyCommandOf(const CAcceleratorItem& item)
{
    // The caption matters only for the shared command; an item with any other command may be
    // renamed without effect here.
    if (item.m_dwCommand != ID_ACCEL_SHARED_COMMAND)
        return item.m_dwCommand;
    // Captions are compared byte for byte, so these literals must stay identical to those in the
    // table.
    if (item.m_strCaption == "板块监测")
        return ID_BLOCK_MONITOR;
    if (item.m_strCaption == "板块分析")
        return ID_BLOCK_ANALYSIS;
    if (item.m_strCaption == "优选交易系统")
        return ID_BEST_TRADE_SYSTEM;
    // A shared command under an unlisted caption comes back unchanged as 10001.
    return item.m_dwCommand;
}
