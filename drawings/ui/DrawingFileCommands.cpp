#include "drawings/ui/DrawingFileCommands.h"

#include "drawings/ui/PaintObjExImDlg.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"

#include <QColorDialog>

namespace {

constexpr UINT kIdsDrawingsSaved = 62597; // "保存画线成功"
constexpr UINT kIdsLineAlertsRunning = 63606; // "画线预警正在运行中，请删除后重试"

bool AskFile(CWnd* parent, bool open, const std::string& initial, std::string* path)
{
    FileDialogRequest request;
    request.open = open;
    request.defaultExt = "lne";
    request.filter = "画线文件 (*.lne)|*.lne||";
    request.initialPath = initial;
    return PromptForFileName(parent, request, path) && !path->empty();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Before the list moves to another file its own unsaved drawings are written
// to the file they came from, as the exit would have.
bool SaveBeforeSwitching(CPaintObjList& list)
{
    return !list.IsModified() || list.Save();
}

// The exchange dialog over the program's sets, this chart's ticked alone.
bool Export(CPaintObjList& list, CWnd* parent, CSecurities* security, uint16_t cycle)
{
    CPaintObjExImDlg dlg(TRUE, parent);
    dlg.m_pList = &list;
    for (const CChartPaintObj* chart : list.Charts())
        if (chart->m_pSecurity == security && chart->m_wPeriod == cycle) {
            dlg.m_pPreselected = chart;
            break;
        }
    dlg.DoModal();
    return false;
}

// A .lne file's sets offered for the program's drawings.
bool Import(CPaintObjList& list, CWnd* parent, const std::string& folder)
{
    std::string path;
    if (!AskFile(parent, true, folder, &path))
        return false;
    CPaintObjList read;
    if (!read.ReadUserFile(path))
        return false;
    read.SetPath(path);
    CPaintObjExImDlg dlg(FALSE, parent);
    dlg.m_pList = &read;
    dlg.m_pProgram = &list;
    dlg.DoModal();
    return dlg.m_bImported != 0;
}

// The drawings may be replaced only when no running alert watches them.
bool MayReplace(CPaintObjList& list, SDrawingFileOutcome* outcome)
{
    if (ReleaseTrendLineAlertsForReplace(list))
        return true;
    if (outcome)
        outcome->refused = true;
    QVMessageBox(LoadResString(kIdsLineAlertsRunning), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool Replaced(CPaintObjList& list, bool replaced)
{
    if (replaced)
        list.RegisterLineAlerts(TRUE);
    return replaced;
}

} // namespace

bool RunDrawingFileCommand(CPaintObjList& list, unsigned id, CWnd* parent, CSecurities* security, uint16_t cycle,
                           SDrawingFileOutcome* outcome)
{
    std::string path;
    const std::string folder = FolderOf(list.GetPath().empty() ? list.DefaultPath() : list.GetPath());
    switch (id) {
    case 22843: list.m_bLocked = GetMirrorSetting(SET_LOCK_DRAWINGS) != 0 ? 1 : 0; return false;
    case 22917:
        if (list.Save())
            QVMessageBox(LoadResString(kIdsDrawingsSaved), MB_OK | MB_ICONINFORMATION);
        return false;
    case 22912:
        if (AskFile(parent, false, folder + "line.LNE", &path))
            list.SaveAsPath(path);
        return false;
    case 22913:
        // The alerts stay when the user cancels the file choice.
        if (!AskFile(parent, true, folder + "line.LNE", &path) || !MayReplace(list, outcome) ||
            !SaveBeforeSwitching(list))
            return false;
        return Replaced(list, list.OpenPath(path) != 0);
    case 22916:
        if (!MayReplace(list, outcome) || !SaveBeforeSwitching(list))
            return false;
        list.LoadDefault();
        return Replaced(list, true);
    case 22844:
    case 22908: {
        // The colour new drawings take; line.dat keeps it, so the list is
        // saved again. Closing the dialog any other way than OK keeps it.
        const QColor chosen = QColorDialog::getColor(ToQColor(GetDefaultDrawingColour()),
                                                     parent ? parent->GetWidget() : nullptr,
                                                     QStringLiteral("预设画线颜色"), QColorDialog::DontUseNativeDialog);
        if (chosen.isValid() && FromQColor(chosen) != GetDefaultDrawingColour()) {
            SetDefaultDrawingColour(FromQColor(chosen));
            list.SetModified();
        }
        return false;
    }
    case 22914: return Import(list, parent, folder);
    case 22915: return Export(list, parent, security, cycle);
    default: return false;
    }
}
