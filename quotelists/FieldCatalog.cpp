/*
 * Holds the static field table and merges it with generated id ranges into one map keyed by field
 * id. The constructor fills the map, and lookups then only search it and hand out pointers into
 * it. The free functions at the end go through one shared const instance, so callers there can't
 * rebuild or clear it.
 */
#include "quotelists/FieldCatalog.h"

namespace {

// R, C and F fill the group column of a row and W the format column. The number after them
// combines FieldColorRule bits: 0x1C on "最新" is 0x4 + 0x8 + 0x10, so limits, flash and previous
// close, while 0x28 on "总量" is flash plus volume.
constexpr uint32_t R = kFieldGroupRealtime;
constexpr uint32_t C = kFieldGroupCapital;
constexpr uint32_t F = kFieldGroupFinance;
constexpr uint32_t W = kFieldFormatWhole;

// Captions of the generated ranges.
const char* const kIndicatorSortCaption = "指标排序";
const char* const kUserDataCaption = "用户数据";
const char* const kRelatedDataCaption = "品种相关数据";
const char* const kRangeStatCaption = "阶段统计";

} // namespace

// Rows in table order: 43 precedes 42, 45..48 follow 51, 60 precedes 59.
const SFieldDefItem FieldDefTable[kFieldDefTableSize] = {
    {1, 0, 0, 0, "代码"},
    {2, 0, 0, 0, "名称"},
    {3, 0, 0, 0, "代码"},
    {12, R, 0, 0, "前收"},
    {13, R, 0, 0x1C, "今开"},
    {14, R, 0, 0x1C, "最高"},
    {15, R, 0, 0x1C, "最低"},
    {16, R, 0, 0x1C, "最新"},
    {17, R, W, 0x28, "总量"},
    {18, R, W, 0x48, "总额"},
    {19, R, 0, 0x10, "买一价"},
    {20, R, 0, 0x10, "买二价"},
    {21, R, 0, 0x10, "买三价"},
    {22, R, 0, 0x10, "买四价"},
    {23, R, 0, 0x10, "买五价"},
    {24, R, W, 0x20, "买一量"},
    {25, R, W, 0x20, "买二量"},
    {26, R, W, 0x20, "买三量"},
    {27, R, W, 0x20, "买四量"},
    {28, R, W, 0x20, "买五量"},
    {29, R, 0, 0x10, "卖一价"},
    {30, R, 0, 0x10, "卖二价"},
    {31, R, 0, 0x10, "卖三价"},
    {32, R, 0, 0x10, "卖四价"},
    {33, R, 0, 0x10, "卖五价"},
    {34, R, W, 0x20, "卖一量"},
    {35, R, W, 0x20, "卖二量"},
    {36, R, W, 0x20, "卖三量"},
    {37, R, W, 0x20, "卖四量"},
    {38, R, W, 0x20, "卖五量"},
    {39, R, W, 0x8, "现手"},
    {40, R, 0, 0x10, "均价"},
    {41, R, 0, 0xA, "涨跌"},
    {43, R, 0, 0, "振幅"},
    {42, R, 0, 0xA, "涨幅"},
    {49, R, 0, 0x2, "委比"},
    {50, R, W, 0x2, "委差"},
    {51, R, 0, 0, "量比"},
    {45, R, W, 0x20, "委买量"},
    {46, R, W, 0x20, "委卖量"},
    {47, R, 0, 0x10, "委买价"},
    {48, R, 0, 0x10, "委卖价"},
    {52, R, W, 0, "内盘"},
    {53, R, W, 0, "外盘"},
    {44, R, 0, 0, "涨速"},
    {54, R, 0, 0, "换手率"},
    {55, R, W, 0x20, "5日均量"},
    {56, R, 0, 0, "5日均量时间"},
    {57, R, 0, 0x20, "市盈率"},
    {58, R, W, 0, "成交方向"},
    {61, R, W, 0, "成交笔数"},
    {62, R, W, 0, "每笔均量"},
    {63, R, 0, 0, "涨停价"},
    {64, R, 0, 0, "跌停价"},
    {60, R, W, 0, "总市值"},
    {59, R, W, 0, "流通市值"},
    {65, R, 0, 0xA, "振值"},
    {66, R, 0, 0, "市场比"},
    {411, C, W, 0, "更新日期"},
    {412, C, W, 0, "总股本"},
    {413, C, W, 0, "流通股(无限售股合计)"},
    {414, C, W, 0, "A股"},
    {415, C, W, 0, "B股"},
    {416, C, W, 0, "境外上市股"},
    {417, C, W, 0, "其它流通股"},
    {418, C, W, 0, "限售股合计"},
    {419, C, W, 0, "国家持股"},
    {420, C, W, 0, "国有法人股"},
    {421, C, W, 0, "境内法人股"},
    {422, C, W, 0, "境内自然人股"},
    {423, C, W, 0, "其他发起人股"},
    {424, C, W, 0, "募集法人股"},
    {425, C, W, 0, "境外法人股"},
    {426, C, W, 0, "境外自然人股"},
    {427, C, W, 0, "优先股和其他"},
    {451, F, W, 0, "报告期"},
    {452, F, W, 0, "上市日期"},
    {453, F, 0, 0, "每股收益"},
    {454, F, 0, 0, "每股净资产"},
    {455, F, 0, 0, "净资产收益率"},
    {456, F, 0, 0, "每股经营现金"},
    {457, F, 0, 0, "每股公积金"},
    {458, F, 0, 0, "每股未分配"},
    {459, F, 0, 0, "股东权益比"},
    {460, F, 0, 0, "净利润同比"},
    {461, F, 0, 0, "主营收入同比"},
    {462, F, 0, 0, "销售毛利率"},
    {463, F, 0, 0, "调整每股净资"},
    {464, F, W, 0, "总资产"},
    {465, F, W, 0, "流动资产"},
    {466, F, W, 0, "固定资产"},
    {467, F, W, 0, "无形资产"},
    {468, F, W, 0, "流动负债"},
    {469, F, W, 0, "长期负债"},
    {470, F, W, 0, "总负债"},
    {471, F, W, 0, "股东权益"},
    {472, F, W, 0, "资本公积金"},
    {473, F, W, 0, "经营现金流"},
    {474, F, W, 0, "投资现金流"},
    {475, F, W, 0, "融资现金流"},
    {476, F, W, 0, "现金增加额"},
    {477, F, W, 0, "主营收入"},
    {478, F, W, 0, "主营利润"},
    {479, F, W, 0, "营业利润"},
    {480, F, W, 0, "投资收益"},
    {481, F, W, 0, "营业外收支"},
    {482, F, W, 0, "利润总额"},
    {483, F, W, 0, "净利润"},
    {484, F, W, 0, "未分配利润"},
    {511, kFieldGroupIndustry, W, 0, "所属行业"},
    {513, kFieldGroupIndustry, W, 0, "所属地区"},
    {512, kFieldGroupIndustry, 0, 0x20, "动态PE"},
    {551, kFieldGroupPool, W, 0, "进入时间"},
    {552, kFieldGroupPool, 0, 0x10, "进入价格"},
    {553, kFieldGroupPool, 0, 0, "当前收益"},
    {554, kFieldGroupPool, W, 0, "引入时参数"},
    {555, kFieldGroupPool, 0, 0, "最大收益"},
    {556, kFieldGroupPool, 0, 0, "状态名称"},
};

CFieldCatalog::CFieldCatalog()
{
    BuildFieldCatalog();
}

// The count comes out as 118 table rows + 30 formula ids + 10 user data ids + 150 related ids =
// 308. The 20 range-statistics ids add nothing to it, because they already lie inside 750..899.
// Calling this again also invalidates pointers handed out earlier, as it starts by clearing the
// map.
void CFieldCatalog::BuildFieldCatalog()
{
    m_items.clear();
    for (const SFieldDefItem& row : FieldDefTable)
        m_items[row.fieldId] = row;
    // Both ends are included, so 700 to 709 makes ten entries. They all share one caption and
    // carry no format flag or colour rule; only the id tells them apart.
    auto generate = [this](uint32_t first, uint32_t last, uint32_t group, const char* caption) {
        for (uint32_t id = first; id <= last; ++id)
            m_items[id] = SFieldDefItem{id, group, 0, 0, caption};
    };
    generate(kFirstFormulaFieldId, kLastFormulaFieldId, kFieldGroupIndicatorSort, kIndicatorSortCaption);
    generate(700, 709, kFieldGroupUserData, kUserDataCaption);
    generate(750, 899, kFieldGroupRelated, kRelatedDataCaption);
    // Must run after the 750..899 range: assignment replaces what is there, so 850..869 end up as
    // "阶段统计" and their neighbours 849 and 870 stay "品种相关数据". In the opposite order the
    // range-statistics caption would be lost.
    generate(kFirstRangeStatFieldId, kLastRangeStatFieldId, kFieldGroupRelated, kRangeStatCaption);
}

void CFieldCatalog::ClearFieldCatalog()
{
    m_items.clear();
}

// The pointer leads into a map node, so it stays good while other ids are looked up. Ids in the
// gaps between ranges, such as 67 or 630, give null, and callers have to test for it.
const SFieldDefItem* CFieldCatalog::FindFieldDef(uint32_t fieldId) const
{
    auto it = m_items.find(fieldId);
    return it == m_items.end() ? nullptr : &it->second;
}

// A function-local static is constructed once even when several threads make the first call
// together. That construction reads FieldDefTable, whose captions are strings, so the first call
// belongs after static initialisation.
const CFieldCatalog& GetFieldCatalog()
{
    static const CFieldCatalog catalog;
    return catalog;
}

const SFieldDefItem* FindFieldDef(uint32_t fieldId)
{
    return GetFieldCatalog().FindFieldDef(fieldId);
}
