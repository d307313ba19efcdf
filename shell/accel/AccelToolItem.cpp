/*
 * Holds one quick tool button: it can be copied, filled from a command entry, archived and asked
 * whether its command is on. That answer comes from the owner's chart, the mirrored settings or
 * the program object set through SetQuickToolProgram. Without a chart the answer is off, even for
 * commands whose state is a setting.
 */
#include "shell/accel/AccelToolItem.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/Archive.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/QuickToolState.h"

#include <atomic>

QV_IMPLEMENT_DYNCREATE(CAccelToolItem, CQVArchiveObj)

namespace {

// Atomic, so the pointer can be set and read on different threads; this does not protect the
// object it points to.
std::atomic<IQuickToolProgram*> g_program{nullptr};

int setting(int id) { return static_cast<int>(GetMirrorSetting(id)); }

} // namespace

IQuickToolProgram* GetQuickToolProgram() { return g_program.load(); }
void SetQuickToolProgram(IQuickToolProgram* program) { g_program.store(program); }

CAccelToolItem::CAccelToolItem()
{
    m_bVersioned = 0;
}

// m_pOwner is not copied, because the copy belongs to another list, whose AddItem sets it.
void CAccelToolItem::CopyFrom(const CAccelToolItem& other)
{
    if (&other == this)
        return;
    m_dwCommand = other.m_dwCommand;
    m_nImageIndex = other.m_nImageIndex;
    m_dwChartMode = other.m_dwChartMode;
    m_bUseIcon = other.m_bUseIcon;
    m_bCustomIcon = other.m_bCustomIcon;
    m_bRouteToFrame = other.m_bRouteToFrame;
    m_strIconFile = other.m_strIconFile;
    m_strCaption = other.m_strCaption;
    m_strDescription = other.m_strDescription;
    m_strShortName = other.m_strShortName;
}

// Icon fields and the description are not part of this and keep their earlier values.
BOOL CAccelToolItem::SetFromCommand(const SQuickCommandEntry* entry)
{
    if (!entry)
        return FALSE;
    m_dwCommand = entry->command;
    m_dwChartMode = entry->chartMode;
    m_bRouteToFrame = entry->routeToFrame;
    m_strCaption = entry->caption;
    m_strShortName = entry->shortName;
    return TRUE;
}

void CAccelToolItem::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // This order is the record's format, with m_bRouteToFrame ahead of m_bCustomIcon; the
        // reading side below must change with it.
        ar << m_dwCommand << m_nImageIndex << m_dwChartMode << m_bUseIcon << m_bRouteToFrame << m_bCustomIcon
           << m_strIconFile << m_strCaption << m_strDescription << m_strShortName;
        return;
    }
    ar >> m_dwCommand >> m_nImageIndex >> m_dwChartMode >> m_bUseIcon >> m_bRouteToFrame >> m_bCustomIcon >>
        m_strIconFile >> m_strCaption >> m_strDescription >> m_strShortName;
}

BOOL CAccelToolItem::IsCommandOn() const
{
    const IQuickToolChart* chart = m_pOwner ? m_pOwner->m_pChart : nullptr;
    if (!chart)
        return FALSE;
    const uint32_t cmd = m_dwCommand;
    // These 61 commands select drawing tools 1 to 61: 22847 is tool 1 and 22907 is tool 61.
    if (cmd >= 22847 && cmd <= 22907)
        return chart->CurrentDrawingTool() == static_cast<int>(cmd - 22846);
    // May be null; the commands that need it then show as off.
    const IQuickToolProgram* program = GetQuickToolProgram();
    switch (cmd) {
    case 22909: return setting(SET_KEEP_DRAWING_MODE) != 0;
    case 22910: return setting(SET_AUTO_ALIGN_DRAWING_PERIOD) != 0;
    case 22911: return setting(SET_AUTO_HIDE_DRAWINGS) != 0;
    case 22944: return chart->ExRightsAdjustFlags() > 0;
    case 23233: return setting(SET_TICK_REPLAY) != 0;
    // The axis setting can be 2 while the chart is in another mode, so both are tested.
    case 23236: return chart->IsIntradayMode() && setting(SET_INTRADAY_AXIS_TYPE) == 2;
    case 23245: return chart->IsCrosshairOn();
    case 23273: return setting(SET_SHOW_LEFT_PAGE_TOOLS) != 0;
    case 23274: return setting(SET_SHOW_INDICATOR_TOOLBAR) != 0;
    case 23324: return program && program->IsFullScreen();
    // Unlike the plain on/off settings, a negative value counts as off here.
    case 23334: return setting(SET_SHOW_GAPS) > 0;
    case 23336: return program && program->IsInfoMineBrowserOpen();
    case 23343: return program && program->IsNewsPaneShown();
    case 23390: return chart->IsAutoPageTurning();
    case 23468: return setting(SET_MONITOR_CLIPBOARD) != 0;
    case 32851: return chart->IsPanMode();
    case 32852: return chart->IsMeasureMode();
    // Commands without an on state end here, such as the default buttons 22973 and 23021.
    default: return FALSE;
    }
}
