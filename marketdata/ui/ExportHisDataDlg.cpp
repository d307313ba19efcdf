/*
 * Collects export settings and writes the bars of chosen markets or securities to text files or
 * workbooks, with progress and cancel. OnExport gathers the securities through Collect, checks the
 * path and then runs ExportBarTables. That run calls back into the dialog, which pumps Qt events,
 * so button clicks are handled while OnExport is still on the stack. m_bRunning links the two: the
 * callback returns it, and clearing it asks the run to stop. The path is a folder or one file,
 * depending on the one-file box.
 */
#include "marketdata/ui/ExportHisDataDlg.h"

#include "controls/ui/DialogControls.h"
#include "controls/ui/FolderDialog.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "marketdata/BarTableExport.h"
#include "marketdata/ui/DataPageControls.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>

#include <algorithm>

namespace {

// Periods offered: 1-minute to half-year, without tick, intraday, multi-second and multi-minute.
constexpr uint16_t kLeftOut = (1u << 1) | (1u << 2) | (1u << 14) | (1u << 15);

void RegisterExportHisDataDlgTemplate()
{
    static const bool done = [] {
        using C = CExportHisDataDlg;
        RegisterDialogTemplate({C::IDD, "导出历史数据设置", 320, 280,
                                {{DlgCtl::Static, 0, "数据周期"},
                                 {DlgCtl::DropList, C::IDC_CYCLE, ""},
                                 {DlgCtl::Group, 0, "导出格式"},
                                 {DlgCtl::Radio, C::IDC_EXCEL, "Excel"},
                                 {DlgCtl::Radio, C::IDC_TEXT, "TXT"},
                                 {DlgCtl::Group, 0, "导出范围"},
                                 {DlgCtl::Radio, C::IDC_BY_MARKET, "按市场导出"},
                                 {DlgCtl::Radio, C::IDC_BY_SECURITY, "按证券导出"},
                                 {DlgCtl::Custom, C::IDC_MARKETS, ""},
                                 {DlgCtl::List, C::IDC_CHOSEN, ""},
                                 {DlgCtl::Button, C::IDC_ADD, "增加"},
                                 {DlgCtl::Button, C::IDC_REMOVE, "删除"},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Check, C::IDC_ADJUST, "使用除权设置"},
                                 {DlgCtl::Check, C::IDC_ONE_FILE, "导出为一个文件"},
                                 {DlgCtl::Check, C::IDC_SKIP_EMPTY, "无数据不导出"},
                                 {DlgCtl::Static, C::IDC_PATH_LABEL, "导出目录"},
                                 {DlgCtl::Edit, C::IDC_PATH, ""},
                                 {DlgCtl::Button, C::IDC_BROWSE, "..."},
                                 {DlgCtl::Progress, C::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, C::IDC_RUN, "执行导出"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Blank text returns early, since substr would throw on a start of npos. "  /a b " starts at 2 and
// ends at 5, so 4 characters stay: "/a b".
std::string Trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

CExportHisDataDlg::CExportHisDataDlg(CWnd* parent) : CQVBaseDialog((RegisterExportHisDataDlgTemplate(), IDD), parent) {}

BOOL CExportHisDataDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_markets.Create(WS_VISIBLE, CRect(0, 0, 200, 100), this, IDC_MARKETS))
        ReplaceDialogControl(*this, IDC_MARKETS, m_markets);
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
        m_markets.FillMarkets(MarketSelectorEntries(*list), FALSE);
    if (m_cycles.AttachCombo(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CYCLE)))) {
        m_cycles.FillExceptMask(kLeftOut);
        m_cycles.SelectCycle(8);
    }
    if (CWnd* bar = GetDlgItem(IDC_PROGRESS))
        bar->ShowWindow(SW_HIDE);
    CheckDlgButton(IDC_EXCEL, 1);
    CheckDlgButton(IDC_BY_MARKET, 1);
    CheckDlgButton(IDC_SKIP_EMPTY, 1);
    // Excel is ticked by now, so this disables the one-file box; the order matters because the
    // method reads the boxes.
    UpdateFormatControls(false);
    return TRUE;
}

void CExportHisDataDlg::UpdateFormatControls(bool clearPath)
{
    const bool text = IsDlgButtonChecked(IDC_TEXT) != 0;
    // Only text can go into one file. Changing to Excel unticks the box, and the path, until then
    // a file name, is emptied because it is now read as a folder.
    if (!text && IsDlgButtonChecked(IDC_ONE_FILE)) {
        CheckDlgButton(IDC_ONE_FILE, 0);
        clearPath = true;
    }
    if (CWnd* one = GetDlgItem(IDC_ONE_FILE))
        one->EnableWindow(text);
    SetDlgItemText(IDC_PATH_LABEL, IsDlgButtonChecked(IDC_ONE_FILE) ? "导出文件" : "导出目录");
    if (clearPath)
        SetDlgItemText(IDC_PATH, "");
}

// Rebuilds the list from m_arrChosen so that row n is entry n; removing by row depends on this.
void CExportHisDataDlg::FillChosen()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_CHOSEN));
    if (!list)
        return;
    list->clear();
    for (CSecurities* s : m_arrChosen)
        list->addItem(QString::fromStdString(s->GetFullCode() + " " + s->GetName()));
}

void CExportHisDataDlg::AddSecurities(const std::vector<CSecurities*>& chosen)
{
    for (CSecurities* s : chosen)
        if (s && std::find(m_arrChosen.begin(), m_arrChosen.end(), s) == m_arrChosen.end())
            m_arrChosen.push_back(s);
    FillChosen();
}

bool CExportHisDataDlg::Collect(std::vector<CSecurities*>& out)
{
    out.clear();
    if (IsDlgButtonChecked(IDC_BY_SECURITY)) {
        // The list is copied, so adding or removing securities while a run pumps events does not
        // alter what is being exported.
        out = m_arrChosen;
        if (out.empty())
            QVMessageBox("请选择证券", MB_OK | MB_ICONINFORMATION);
        return !out.empty();
    }
    void* object = nullptr;
    int kind = m_markets.GetFirstCheckedMarket(&object);
    if (kind < 0) {
        QVMessageBox("请选择市场", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A negative kind ends the walk. The object is an untyped pointer, cast to CSecMarket only
    // when its kind is 1; other kinds are skipped. Ticked markets without securities still return
    // true, with an empty list.
    for (; kind >= 0; kind = m_markets.GetNextCheckedMarket(&object))
        if (object && kind == 1)
            for (const auto& entry : static_cast<CSecMarket*>(object)->GetCodeMap())
                out.push_back(entry.second);
    return true;
}

void CExportHisDataDlg::OnExport()
{
    std::vector<CSecurities*> securities;
    if (!Collect(securities))
        return;
    SBarTableExportRequest request;
    request.workbook = IsDlgButtonChecked(IDC_EXCEL) != 0;
    request.oneFile = !request.workbook && IsDlgButtonChecked(IDC_ONE_FILE) != 0;
    request.adjust = IsDlgButtonChecked(IDC_ADJUST) != 0;
    request.skipEmpty = IsDlgButtonChecked(IDC_SKIP_EMPTY) != 0;
    request.cycle = m_cycles.GetSelectedCycle();
    request.path = Trimmed(GetDlgItemText(IDC_PATH));
    if (request.path.empty()) {
        QVMessageBox("没有选择文件或目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A folder loses its trailing slashes, "/out//" becoming "/out", while "/" keeps its one
    // character; it must already exist. A file is judged by the part after its last slash; with no
    // slash, npos + 1 is 0 and the whole text is checked.
    if (!request.oneFile) {
        while (request.path.size() > 1 && request.path.back() == '/')
            request.path.pop_back();
        if (GetPathType(request.path) != 1) {
            QVMessageBox("指定的文件或目录不存在", MB_OK | MB_ICONINFORMATION);
            return;
        }
    } else if (!IsValidFileName(request.path.substr(request.path.find_last_of('/') + 1))) {
        QVMessageBox("无效的文件名", MB_OK | MB_ICONINFORMATION);
        return;
    }

    // Set before the export starts, because the callback returns this flag and a false value would
    // ask the run to stop at its first call.
    m_bRunning = true;
    SetDlgItemText(IDC_RUN, "取消导出");
    auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    if (bar) {
        // At least 1, as QProgressBar shows a busy animation when minimum and maximum are both 0.
        bar->setRange(0, std::max<int>(1, int(securities.size())));
        bar->setValue(0);
        bar->show();
    }
    // Each call moves the bar on by one and handles waiting events for up to 5 ms, which is how a
    // click on cancel gets through; the flag is returned after that, so a cancel counts in the
    // same call.
    m_nResult = ExportBarTables(request, securities, [&] {
        if (bar)
            bar->setValue(bar->value() + 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_bRunning;
    });
    m_bRunning = false;
    if (bar)
        bar->hide();
    SetDlgItemText(IDC_RUN, "执行导出");
    if (m_nResult < 0)
        QVMessageBox("创建文件失败", MB_OK | MB_ICONINFORMATION);
    else if (m_nResult > 0)
        QVMessageBox(Format("导出完成，共导出%d组数据", m_nResult), MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("没有数据被导出", MB_OK | MB_ICONINFORMATION);
}

void CExportHisDataDlg::OnCancel()
{
    // A run still has its loop on the stack: it stops at the next security first.
    if (m_bRunning) {
        // The first cancel only stops the run, without asking; a second one closes the dialog.
        m_bRunning = false;
        return;
    }
    CQVBaseDialog::OnCancel();
}

BOOL CExportHisDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CQVBaseDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_RUN:
        // One button starts and stops. During a run the question opens inside the export's
        // callback, so the export waits until it is answered.
        if (!m_bRunning)
            OnExport();
        else if (QVMessageBox("取消导出历史数据吗", MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_bRunning = false;
        return TRUE;
    case IDC_ONE_FILE: UpdateFormatControls(true); return TRUE;
    case IDC_EXCEL:
    case IDC_TEXT: UpdateFormatControls(IsDlgButtonChecked(IDC_ONE_FILE) != 0); return TRUE;
    case IDC_ADD: {
        CSelectSecuritiesDlg picker(FALSE, this);
        if (picker.DoModal() == IDOK)
            AddSecurities(picker.m_arrChosen);
        return TRUE;
    }
    case IDC_REMOVE: {
        auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_CHOSEN));
        if (!list)
            return TRUE;
        // Rows are erased from the last up, as each erase shifts the later ones: with 1 and 3
        // selected, erasing 1 first would move 3 to 2.
        for (int row = list->count() - 1; row >= 0; --row)
            if (list->item(row)->isSelected() && row < int(m_arrChosen.size()))
                m_arrChosen.erase(m_arrChosen.begin() + row);
        FillChosen();
        return TRUE;
    }
    case IDC_BROWSE: {
        // The same button asks for a file to save or for a folder, matching how OnExport will read
        // the path; cancelling either leaves the field as it was.
        if (IsDlgButtonChecked(IDC_ONE_FILE)) {
            FileDialogRequest request;
            request.open = false;
            request.defaultExt = "txt";
            request.filter = "文本文件(*.txt)|*.txt||";
            request.initialPath = GetDlgItemText(IDC_PATH);
            std::string chosen;
            if (PromptForFileName(this, request, &chosen))
                SetDlgItemText(IDC_PATH, chosen);
        } else {
            const std::string start = GetDlgItemText(IDC_PATH);
            CFolderDialog folder("导出目录", start.empty() ? nullptr : start.c_str(), this);
            if (folder.DoModal() == IDOK)
                SetDlgItemText(IDC_PATH, folder.GetFolderPath());
        }
        return TRUE;
    }
    default: break;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
