/*
 * Registers the menu resources the quick tool bar needs and turns one of them into a popup that
 * fits the chart at hand. PrepareChartToolMenu registers, loads, copies the first popup and then
 * sets ticks, greyed items or scheme entries by menu id, so the state is read afresh at each
 * opening. The two functions for drawing rows only append to the caller's list. The chosen
 * commands are carried out elsewhere.
 */
#include "chartwindows/ui/ChartToolBarMenus.h"

#include "chartwindows/ChartContextMenu.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "shell/commands/DrawingToolGroups.h"
#include "shell/layout/LayoutScheme.h"
#include "shell/layout/LayoutTree.h"

namespace {

UINT Checked(bool on)
{
    return MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED);
}

UINT Greyed(bool grey)
{
    return MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED);
}

// A tree set in the window services goes before the global one. The result can still be null,
// which AddSchemes checks.
CLayoutTree* Layouts()
{
    return ChartWindowServices().layouts ? ChartWindowServices().layouts : CLayoutTree::GetGlobal();
}

// Puts the schemes in front of the new-scheme command, parted by a separator. With that command at
// position 0 and three schemes, ids 6901 to 6903 go to positions 0 to 2, the separator to 3, and
// the command ends at 4.
void AddSchemes(CMenu& popup, const std::string& current)
{
    CLayoutTree* tree = Layouts();
    if (!tree)
        return;
    int position = -1;
    for (int i = 0; i < popup.GetMenuItemCount(); ++i)
        if (popup.GetMenuItemID(i) == kNewSchemeCommand)
            position = i;
    if (position < 0)
        return;
    const auto& schemes = tree->Schemes();
    UINT index = 0;
    for (const auto& scheme : schemes) {
        const UINT id = kFirstSchemeItem + index;
        // The id range holds 100 schemes: the hundredth gets 7000, and the next would get 7001 and
        // ends the loop.
        if (id > kLastSchemeItem)
            break;
        popup.InsertMenu(static_cast<UINT>(position) + index, MF_BYPOSITION | MF_STRING, id, scheme->GetName());
        if (scheme->GetName() == current)
            popup.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
        ++index;
    }
    popup.InsertMenu(static_cast<UINT>(position) + index, MF_BYPOSITION | MF_SEPARATOR);
}

} // namespace

void AddDrawingKindPopups(std::vector<MenuResourceRow>& rows, int depth)
{
    const std::vector<SDrawingToolGroup>& groups = DrawingToolGroups();
    // DrawingToolGroups must hold at least kDrawingKindGroupCount groups, as the index is not
    // checked; groups beyond that count are left out.
    for (int i = 0; i < kDrawingKindGroupCount; ++i) {
        rows.push_back({depth, MF_POPUP, 0, groups[i].title});
        for (const SDrawingToolItem& item : groups[i].items)
            rows.push_back({depth + 1, MF_STRING, item.id, item.text});
    }
}

void AddDrawingToolsPopup(std::vector<MenuResourceRow>& rows)
{
    rows.insert(rows.end(), {
        {0, MF_POPUP, 0, "画线工具"},
        {1, MF_STRING, 22831, "选择状态"},
        {1, MF_SEPARATOR, 0, ""},
    });
    // Depth 1 puts the group titles beside the plain items and their kinds at depth 2. The call
    // has to stand between the two blocks to keep the groups at this place in the popup.
    AddDrawingKindPopups(rows, 1);
    rows.insert(rows.end(), {
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22841, "画线复制"},
        {1, MF_STRING, 22843, "锁定画线"},
        {1, MF_STRING, 22909, "连续画线"},
        {1, MF_STRING, 22910, "自动对齐"},
        {1, MF_STRING, 22911, "自动隐藏画线"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22842, "删除画线"},
        {1, MF_STRING, 22918, "删除所有画线"},
    });
}

void RegisterChartToolMenus()
{
    CMenu probe;
    // This menu is registered last, so once it loads the other two are there as well.
    if (probe.LoadMenu(kToolMenuId))
        return;
    RegisterMenuResource(kSchemeMenuId, {
        {0, MF_POPUP, 0, "界面方案"},
        {1, MF_STRING, kNewSchemeCommand, "新建方案"},
    });
    RegisterMenuResource(kPaneMenuId, {
        {0, MF_POPUP, 0, "画面组合"},
        {1, MF_STRING, 32900, "1图组合"}, {1, MF_STRING, 32901, "2图组合"}, {1, MF_STRING, 32902, "3图组合"},
        {1, MF_STRING, 32903, "4图组合"}, {1, MF_STRING, 32904, "5图组合"}, {1, MF_STRING, 32905, "6图组合"},
        {1, MF_STRING, 32906, "7图组合"}, {1, MF_STRING, 32907, "8图组合"}, {1, MF_STRING, 32908, "9图组合"},
    });
    RegisterMenuResource(kToolMenuId, {
        {0, MF_POPUP, 0, "分析工具"},
        {1, MF_STRING, 23170, "时空隧道(&S)"},
        {1, MF_STRING, 23051, "区间状态(&J)"},
        {1, MF_STRING, 23331, "定位K线(&L)"},
        {1, MF_STRING, 22939, "时段统计"},
        {1, MF_STRING, 23060, "预测分析(&P)"},
        {1, MF_STRING, 23110, "相关表"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23168, "模式匹配设计"},
        {1, MF_STRING, 23318, "市场轮廓图(&F)"},
        {1, MF_STRING, 23336, "信息地雷(&M)"},
        {1, MF_STRING, 23322, "播放公式(&P)"},
    });
}

std::unique_ptr<CMenu> PrepareChartToolMenu(UINT menuId, const CChartToolBar& bar)
{
    RegisterChartMenus(); // 244 and 268 are the chart's own menus
    RegisterChartToolMenus();
    auto resource = std::make_unique<CMenu>();
    if (!resource->LoadMenu(menuId))
        return nullptr;
    CMenu* first = resource->GetSubMenu(0);
    if (!first || first->GetMenuItemCount() == 0)
        return nullptr;
    // The popup is a copy because resource is destroyed on return. Ticks and scheme entries added
    // below go into the copy, so they do not pile up from one opening to the next.
    auto popup = std::make_unique<CMenu>(*first);
    const CChartLogicView* logic = bar.Logic();
    const CMainChartWnd* chart = logic ? logic->MainChart() : nullptr;
    switch (menuId) {
    case kDrawingMenuId:
        popup->CheckMenuItem(22909, Checked(MirrorSettingOn(SET_KEEP_DRAWING_MODE)));
        popup->CheckMenuItem(22910, Checked(MirrorSettingOn(SET_AUTO_ALIGN_DRAWING_PERIOD)));
        popup->CheckMenuItem(22911, Checked(MirrorSettingOn(SET_AUTO_HIDE_DRAWINGS)));
        popup->CheckMenuItem(22843, Checked(MirrorSettingOn(SET_LOCK_DRAWINGS)));
        break;
    case kSchemeMenuId: AddSchemes(*popup, logic ? logic->Pages().schemeName : std::string()); break;
    case kPeriodMenuId:
        // Period index 2, for example, ticks item 32860. A cycle without a display index is
        // negative and ticks nothing.
        if (chart)
            if (const int index = GetPeriodDisplayIndex(static_cast<DataCycle>(chart->GetRegionCycle())); index >= 0)
                popup->CheckMenuItem(32858 + static_cast<UINT>(index), MF_BYCOMMAND | MF_CHECKED);
        break;
    case kToolMenuId: {
        // No chart counts as intraday, so the area statistics item is greyed then too.
        const bool intraday = !chart || chart->IsRealMode();
        popup->EnableMenuItem(23051, Greyed(intraday));
        // The forecast item needs a day chart with at least one bar loaded.
        const bool dayWithBars = chart && chart->GetRegionCycle() == CYCLE_DAY && chart->GetMainDataList()->GetCount() > 0;
        popup->EnableMenuItem(23060, Greyed(!dayWithBars));
        break;
    }
    case kPaneMenuId:
        // One pane ticks 32900 and nine panes tick 32908. A higher count has no item in this menu.
        if (chart && chart->GetPaneCount() >= 1)
            popup->CheckMenuItem(32899 + static_cast<UINT>(chart->GetPaneCount()), MF_BYCOMMAND | MF_CHECKED);
        break;
    default: break;
    }
    return popup;
}
