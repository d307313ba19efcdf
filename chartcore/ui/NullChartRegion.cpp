/*
 * Paints the placeholder text of an empty cell and offers the menu for filling the cell or
 * changing the layout around it. A right click is turned into a screen position, BuildCellMenu
 * fills a fresh menu, and the menu is shown with the region's owner window as its target. The
 * chosen command is not handled here.
 */
#include "chartcore/ui/NullChartRegion.h"

#include "chartcore/RegionChildWindow.h"
#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "resources/StringTable.h"
#include "shell/layout/RegionKindCatalogue.h"

QV_IMPLEMENT_DYNCREATE(CNullChartRegion, CBaseChartRegion)

namespace {
constexpr uint16_t kChartWindowKind = 2;
}

CNullChartRegion::CNullChartRegion()
{
    m_wRegionKind = WK_NULL_REGION;
}

void CNullChartRegion::Draw(CDC* dc)
{
    // The view filled the background already.
    CPen* oldPen = dc->SelectObject(ChartPen(kPenFrame));
    CFont* oldFont = dc->SelectObject(ChartFont(kFontIndicator));
    const COLORREF oldText = dc->SetTextColor(ChartColor(kColorChartText));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the
    // text from becoming an underline.
    dc->DrawText(LoadResString(IDS_EMPTY_CELL), m_rcRegion, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The pen and font belong to the scheme, so the previous ones go back in before returning.
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// Creates the popup itself, so the caller passes a menu that has not been created yet.
void CNullChartRegion::BuildCellMenu(CMenu* menu) const
{
    menu->CreatePopupMenu();
    CMenu kinds;
    kinds.CreatePopupMenu();
    for (int i = 0; i < kRegionKindCatalogueCount; ++i) {
        // Starts a new column at each multiple of kKindsPerColumn except 0. Separators do not
        // advance i, so only kinds are counted.
        const UINT column = i > 0 && i % kKindsPerColumn == 0 ? UINT(MF_MENUBARBREAK) : 0u;
        // The command is the catalogue index plus ID_FIRST_CELL_KIND, so the order of the
        // catalogue decides the ids.
        kinds.AppendMenu(MF_STRING | column, ID_FIRST_CELL_KIND + i, RegionKindCatalogue[i].description);
        if (IsRegionMenuGroupEnd(RegionKindCatalogue[i].kind))
            kinds.AppendMenu(MF_SEPARATOR);
    }
    menu->AppendMenu(MF_POPUP, &kinds, LoadResString(IDS_SET_CELL_KIND));
    menu->AppendMenu(MF_SEPARATOR);
    // An entry with null text stands for a separator.
    static const struct {
        UINT id;
        const char* text;
    } kItems[] = {
        {ID_INSERT_LEFT, "左插入"},  {ID_INSERT_RIGHT, "右插入"},        {ID_INSERT_ABOVE, "上插入"},
        {ID_INSERT_BELOW, "下插入"}, {0, nullptr},                       {ID_DELETE_CELL, "删除单元"},
        {ID_DRAG_CELL, "拖拽单元"},  {0, nullptr},                       {ID_SAVE_LAYOUT, "保存版面设计"},
        {ID_EDIT_LAYOUT_INFO, "修改版面信息"}, {ID_SAVE_LAYOUT_AS, "另存当前版面"},
    };
    for (const auto& item : kItems) {
        if (item.text)
            menu->AppendMenu(MF_STRING, item.id, item.text);
        else
            menu->AppendMenu(MF_SEPARATOR);
    }
    // The only cell of a chart window cannot be deleted.
    if (m_pChildWindow && m_pChildWindow->GetChildWindowKind() == kChartWindowKind &&
        m_pChildWindow->GetRegions().size() <= 1)
        menu->EnableMenuItem(ID_DELETE_CELL, MF_BYCOMMAND | MF_GRAYED);
}

void CNullChartRegion::OnRButtonUp(UINT flags, int x, int y)
{
    // Without an owner window there is nothing to convert the position or receive the command, so
    // no menu opens.
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    if (!owner)
        return;
    CPoint screen(x, y);
    owner->ClientToScreen(&screen);
    CMenu menu;
    BuildCellMenu(&menu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}
