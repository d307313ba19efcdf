/*
 * Runs the page on which ex-rights events are browsed and edited, and ex-rights and finance files
 * are read and written. Choosing a market fills m_arrSecurities and its list box in step, choosing
 * a row sets m_pSecurity, and FillEvents shows that security's events in stored order, so a row
 * number doubles as an index. Edits pass through CSplitDataSetDlg to AddExRights or RemoveExRights
 * and then AfterChange, which rebuilds the rows and reloads the windows. The file buttons prompt
 * for a path in OnCommand and hand it to the import and export methods, which work on the global
 * securities list.
 */
#include "marketdata/ui/FinanceDataDlg.h"

#include "controls/ui/DialogControls.h"
#include "marketdata/ExRightsFiles.h"
#include "marketdata/FinanceFiles.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/SplitDataSetDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"
#include "securities/ExRightsAdjust.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cctype>

namespace {

void RegisterFinanceDataDlgTemplate()
{
    // The initialiser of a static local runs once, so the template is registered for the first
    // page made and later pages skip the call.
    static const bool done = [] {
        using C = CFinanceDataDlg;
        RegisterDialogTemplate({C::IDD, "财务数据", 320, 240,
                                {{DlgCtl::Static, 0, "市场"},
                                 {DlgCtl::DropList, C::IDC_MARKET, ""},
                                 {DlgCtl::Static, 0, "证券"},
                                 {DlgCtl::List, C::IDC_SECURITIES, ""},
                                 {DlgCtl::Static, 0, "除权    送股    配股    配股价    分红"},
                                 {DlgCtl::List, C::IDC_EVENTS, ""},
                                 {DlgCtl::Button, C::IDC_ADD, "新增"},
                                 {DlgCtl::Button, C::IDC_CHANGE, "修改"},
                                 {DlgCtl::Button, C::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, C::IDC_EXPORT_EXRIGHTS, "除权输出"},
                                 {DlgCtl::Button, C::IDC_IMPORT_EXRIGHTS, "除权引入"},
                                 {DlgCtl::Button, C::IDC_EXPORT_FINANCE, "财务输出"},
                                 {DlgCtl::Button, C::IDC_IMPORT_FINANCE, "财务引入"}}});
        return true;
    }();
    (void)done;
}

std::string Number(float v)
{
    std::string s = Format("%.3f", double(v));
    // The decimal point stops this loop, so zeros of the whole part survive: 10.000 becomes "10."
    // here and "10" after the next step, while 1.250 becomes "1.25".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string Upper(std::string s)
{
    // Taking the character as unsigned char matters: a byte above 127 could otherwise reach
    // toupper as a negative value, which is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

void ReloadWindows(CSecurities* security)
{
    // Without a global list or workspace hooks there is nothing to reload, and the edit that led
    // here stands all the same.
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
        list->GetWorkspaceHooks()->ReloadAllWindows(security, DATAKIND_DAY);
}

} // namespace

// The comma expression registers the template first, so it exists before the base constructor is
// given its id.
CFinanceDataDlg::CFinanceDataDlg(CWnd* parent) : CDataPage((RegisterFinanceDataDlgTemplate(), IDD), parent) {}

BOOL CFinanceDataDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    auto* markets = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MARKET));
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && markets) {
        // A market enters m_arrMarkets and the drop list together, which lets the drop list's
        // index be used directly as an index into the array.
        for (int i = 0; i < list->GetMarketCount(); ++i)
            if (CSecMarket* m = list->GetMarketAt(i); m && (m->GetCode() == "SH" || m->GetCode() == "SZ")) {
                m_arrMarkets.push_back(m);
                markets->addItem(QString::fromStdString(m->GetName()));
            }
        // Qt makes the first item added to an empty combo box current. Clearing that leaves the
        // page with no market chosen, and picking the first one then counts as a change.
        markets->setCurrentIndex(-1);
    }
    // A digit or letter typed on the page or its lists opens the keyboard wizard.
    const auto pick = [this](char typed) { GoToSecurity(PickSecurityByKeyboard(typed, this)); };
    WatchWizardKeys(GetWidget(), pick);
    for (UINT id : {IDC_MARKET, IDC_SECURITIES, IDC_EVENTS})
        WatchWizardKeys(GetDlgItemWidget(id), pick);
    return TRUE;
}

// Moves the page to the given security, refilling the list only when the market differs or nothing
// is listed yet. Null, or a security of a market the page does not hold, leaves everything as it
// was.
void CFinanceDataDlg::GoToSecurity(CSecurities* security)
{
    if (!security)
        return;
    const auto market = std::find(m_arrMarkets.begin(), m_arrMarkets.end(), security->GetMarket());
    if (market == m_arrMarkets.end())
        return; // the page keeps the Shanghai and Shenzhen securities only
    auto* markets = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MARKET));
    const int index = int(market - m_arrMarkets.begin());
    if (markets && markets->currentIndex() != index) {
        // With signals blocked, this change does not come back as CBN_SELCHANGE, whose branch in
        // OnCommand would fill the list a second time and clear the selection.
        QSignalBlocker quiet(markets);
        markets->setCurrentIndex(index);
        FillSecurityList(*market);
    } else if (m_arrSecurities.empty()) {
        // The right market can be current while no security is listed, so the list is filled
        // before it is searched.
        FillSecurityList(*market);
    }
    if (std::find(m_arrSecurities.begin(), m_arrSecurities.end(), security) == m_arrSecurities.end())
        return; // an index: not listed on the page
    SelectSecurity(security);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES)))
        list->scrollToItem(list->currentItem());
}

// Rebuilds m_arrSecurities and the list box together, in the order of the market's code map. The
// array is cleared before the null test, so a null market empties the list. m_pSecurity is not
// touched here; the callers select a security or null afterwards.
void CFinanceDataDlg::FillSecurityList(CSecMarket* market)
{
    m_arrSecurities.clear();
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES));
    if (list)
        list->clear();
    if (!market)
        return;
    for (const auto& [code, security] : market->GetCodeMap()) {
        const SSecKindInfo* kind = security ? security->GetKindInfo() : nullptr;
        // Kinds 2 to 4 are listed. A null security and one without kind information fail the same
        // test, so the array never holds a null pointer.
        if (!kind || kind->kind < 2 || kind->kind > 4)
            continue;
        m_arrSecurities.push_back(security);
        if (list)
            list->addItem(QString::fromStdString(security->GetFullCode() + " " + security->GetName()));
    }
}

// Makes the security the one that adding, changing and deleting act on. Null clears the shown
// events and leaves the list's current row alone, because null is not found in m_arrSecurities.
void CFinanceDataDlg::SelectSecurity(CSecurities* security)
{
    m_pSecurity = security;
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES));
    const auto at = std::find(m_arrSecurities.begin(), m_arrSecurities.end(), security);
    if (list && at != m_arrSecurities.end()) {
        // The row is set from code here, so its signal is held back; otherwise it could return as
        // LBN_SELCHANGE and call this method again.
        QSignalBlocker quiet(list);
        list->setCurrentRow(int(at - m_arrSecurities.begin()));
    }
    FillEvents();
}

void CFinanceDataDlg::FillEvents()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_EVENTS));
    if (!list)
        return;
    list->clear();
    if (!m_pSecurity)
        return;
    // Counts and dividend per ten shares, the price per share.
    for (const SExRightsData& e : m_pSecurity->GetExRightsList()) {
        const ChinaDateTime t = ToChinaTime(e.time);
        // Stored values are per share, so a bonus of 0.5 is shown as 5 and a dividend of 0.12 as
        // 1.2, while the rights price is not scaled. The year keeps two digits: 2006 appears as
        // 06. Rows must stay in stored order, as SelectedEvent uses the row as an index.
        list->addItem(QString::fromStdString(Format("%02d/%02d/%02d    %s    %s    %s    %s", t.year % 100, t.month,
                                                    t.day, Number(e.bonus * 10).c_str(), Number(e.rights * 10).c_str(),
                                                    Number(e.rightsPrice).c_str(), Number(e.dividend * 10).c_str())));
    }
}

// Gives an index that is valid in the current ex-rights list, or -1 without a security or a row.
// The row is checked against the stored list and not the list box, since the callers index the
// former with it.
int CFinanceDataDlg::SelectedEvent() const
{
    const auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_EVENTS));
    const int row = list ? list->currentRow() : -1;
    return m_pSecurity && row >= 0 && row < int(m_pSecurity->GetExRightsList().size()) ? row : -1;
}

// Call this after the stored events have changed, because the rows are rebuilt from them.
void CFinanceDataDlg::AfterChange()
{
    FillEvents();
    ReloadWindows(m_pSecurity);
}

void CFinanceDataDlg::OnAdd()
{
    if (!m_pSecurity)
        return;
    CSplitDataSetDlg dlg(this);
    dlg.SetEvent(m_pSecurity, nullptr);
    // In add mode the dialog refuses an empty entry with a message; otherwise it would take one as
    // a wish to delete the event.
    dlg.SetAddMode(true);
    if (dlg.DoModal() != IDOK || !dlg.WantsStore())
        return;
    SExRightsData record{};
    // The record is new and has no time yet, so the date is taken from the dialog too.
    dlg.StoreEvent(record, true);
    if (AddExRights(*m_pSecurity, record, true))
        AfterChange();
}

void CFinanceDataDlg::OnChange()
{
    const int row = SelectedEvent();
    if (row < 0)
        return;
    // This must be a copy: the dialog can remove the stored event before it closes, and a
    // reference into the list would then no longer be valid.
    SExRightsData record = m_pSecurity->GetExRightsList()[size_t(row)];
    CSplitDataSetDlg dlg(this);
    dlg.SetEvent(m_pSecurity, &record);
    if (dlg.DoModal() != IDOK)
        return;
    // Through AddExRights, so that the change is saved and the adjusted bars are made again.
    if (dlg.WantsStore()) {
        dlg.StoreEvent(record, false);
        AddExRights(*m_pSecurity, record, true);
    }
    // Runs even when nothing is to be stored, because the dialog may have deleted the event itself
    // and its row has to go.
    AfterChange();
}

void CFinanceDataDlg::OnDelete()
{
    const int row = SelectedEvent();
    if (row < 0)
        return;
    if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The event is identified by its time, not by its row.
    RemoveExRights(*m_pSecurity, m_pSecurity->GetExRightsList()[size_t(row)].time);
    AfterChange();
}

int CFinanceDataDlg::ExportExRightsFile(const std::string& path)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    // A missing list is reported like a file that could not be written, while a count of 0 is
    // still a success.
    const int n = list ? WriteExRightsFile(*list, path) : -1;
    if (n >= 0)
        QVMessageBox(Format("导出除权文件成功，共导出%d个除权", n), MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("创建文件失败", MB_OK | MB_ICONINFORMATION);
    return n;
}

void CFinanceDataDlg::ImportExRightsFile(const std::string& path)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list)
        return;
    // A path without a dot gives an empty extension, which ends in the silent return below;
    // "split.pwr" gives "PWR".
    const std::string ext = Upper(path.substr(path.find_last_of('.') == std::string::npos ? path.size()
                                                                                           : path.find_last_of('.') + 1));
    int n = -1;
    if (ext == "SPD") {
        n = ImportSpdFile(*list, path);
    } else if (ext == "PWR" || ext == "CQD") {
        std::string bytes;
        // If the file cannot be read, n stays -1 and the format message below is shown.
        if (ReadWholeFile(path, bytes))
            n = ext == "PWR" ? ImportPwrBytes(*list, bytes) : ImportCqdBytes(*list, bytes);
    } else {
        return;
    }
    // A file that is no ex-rights file says so instead of reporting none imported.
    if (n < 0) {
        QVMessageBox("文件不存在或文件格式错误", MB_OK | MB_ICONINFORMATION);
        return;
    }
    QVMessageBox(Format("导入完成,共导入%d个除权数据", n), MB_OK | MB_ICONINFORMATION);
    // The import may have changed the events of the security on show, so its rows are rebuilt as
    // well.
    FillEvents();
    if (DataMaintenanceServices().refreshWindows)
        DataMaintenanceServices().refreshWindows();
}

int CFinanceDataDlg::ExportFinanceFile(const std::string& path)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    const int n = list ? WriteFinanceFile(*list, path) : -1;
    if (n >= 0)
        QVMessageBox(Format("导出财务数据成功，共导出%d个财务数据", n), MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("创建文件失败", MB_OK | MB_ICONINFORMATION);
    return n;
}

void CFinanceDataDlg::ImportFinanceFile(const std::string& path)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list)
        return;
    // The leading :: reaches the free function; inside the class the plain name would find this
    // method instead.
    const SFinanceImport result = ::ImportFinanceFile(*list, path);
    switch (result.error) {
    // Only this case goes on to the window refresh below; the failures return first.
    case FinanceImportError::none:
        QVMessageBox(Format("导入完成,共导入%d个财务数据", result.count), MB_OK | MB_ICONINFORMATION);
        break;
    case FinanceImportError::badForm: QVMessageBox("数据格式错误!", MB_OK | MB_ICONINFORMATION); return;
    // Said rather than ending silently, as the ex-rights import does.
    default: QVMessageBox("文件不存在或文件格式错误", MB_OK | MB_ICONINFORMATION); return;
    }
    if (DataMaintenanceServices().refreshWindows)
        DataMaintenanceServices().refreshWindows();
}

BOOL CFinanceDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_MARKET && HIWORD(wParam) == CBN_SELCHANGE) {
        const auto* markets = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MARKET));
        const int i = markets ? markets->currentIndex() : -1;
        // The list is filled before the selection is cleared, so the events of a security from the
        // previous market do not stay on show.
        FillSecurityList(i >= 0 && i < int(m_arrMarkets.size()) ? m_arrMarkets[size_t(i)] : nullptr);
        SelectSecurity(nullptr);
        return TRUE;
    }
    if (id == IDC_SECURITIES && HIWORD(wParam) == LBN_SELCHANGE) {
        const auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES));
        const int row = list ? list->currentRow() : -1;
        SelectSecurity(row >= 0 && row < int(m_arrSecurities.size()) ? m_arrSecurities[size_t(row)] : nullptr);
        return TRUE;
    }
    if (id == IDC_EVENTS && HIWORD(wParam) == LBN_DBLCLK) {
        OnChange();
        return TRUE;
    }
    // The switch below looks at the id alone, so other notifications from the same controls must
    // leave here.
    if (HIWORD(wParam) != BN_CLICKED)
        return CDataPage::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_CHANGE: OnChange(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_EXPORT_EXRIGHTS: {
        FileDialogRequest request;
        request.open = false;
        request.defaultExt = "SPD";
        // Both letter cases are listed, so the filter also matches where file names are
        // case-sensitive.
        request.filter = "除权文件(*.SPD)|*.SPD;*.spd||";
        request.initialPath = "Split.SPD";
        std::string chosen;
        if (PromptForFileName(this, request, &chosen))
            ExportExRightsFile(chosen);
        return TRUE;
    }
    case IDC_IMPORT_EXRIGHTS: {
        FileDialogRequest request;
        request.filter = "除权文件(*.SPD;*.PWR;*.CQD)|*.SPD;*.PWR;*.CQD;*.spd;*.pwr;*.cqd||";
        std::string chosen;
        if (PromptForFileName(this, request, &chosen))
            ImportExRightsFile(chosen);
        return TRUE;
    }
    case IDC_EXPORT_FINANCE: {
        FileDialogRequest request;
        request.open = false;
        request.defaultExt = "FNC";
        request.filter = "财务数据(*.FNC)|*.FNC;*.fnc||";
        request.initialPath = "Finance.FNC";
        std::string chosen;
        if (PromptForFileName(this, request, &chosen))
            ExportFinanceFile(chosen);
        return TRUE;
    }
    case IDC_IMPORT_FINANCE: {
        FileDialogRequest request;
        request.defaultExt = "FNC";
        request.filter = "财务文件(*.FNC;*.FIN;*.CWD)|*.FNC;*.FIN;*.CWD;*.fnc;*.fin;*.cwd||";
        std::string chosen;
        if (PromptForFileName(this, request, &chosen))
            ImportFinanceFile(chosen);
        return TRUE;
    }
    default: break;
    }
    return CDataPage::OnCommand(wParam, lParam);
}
