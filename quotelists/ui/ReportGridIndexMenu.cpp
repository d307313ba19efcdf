// The menu of a quote list whose block lists block indexes or self-defined
// indexes: the index commands with the list's "打开", "打开新窗口" and
// "显示网格线".

#include "quotelists/ui/QVReportGridCtrl.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Menu.h"
#include "quotelists/CustomIndexMenu.h"

void CQVReportGridCtrl::BuildCustomIndexMenu(CMenu& menu, bool blockIndexes)
{
    menu.CreatePopupMenu();
    const ECustomIndexList list = blockIndexes ? ECustomIndexList::BlockIndexes : ECustomIndexList::SelfDefinedIndexes;
    for (const SCustomIndexMenuItem& item : CustomIndexMenuItems(list)) {
        UINT flags = MF_STRING;
        if (item.id == 0)
            flags = MF_SEPARATOR;
        else if (item.id == ID_GRID_GRID_LINES && m_bShowGridLines)
            flags |= MF_CHECKED;
        else if (item.id == kCmdIndexDynamicRefresh && GetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX) != 0)
            flags |= MF_CHECKED;
        menu.AppendMenu(flags, item.id, item.id ? item.text : "");
    }
}
