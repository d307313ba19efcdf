/*
 * Writes stored bars of the selected markets and securities into a single file. The run button
 * first collects the securities into a member list, then checks dates and path, and then writes
 * the file on the GUI thread. A callback given to the writer moves the bar and processes waiting
 * events, which is how a second press of the same button can set the cancel flag. The busy flag
 * decides whether a press starts or cancels, so collecting must stay behind it: the list is in use
 * while the file is written.
 */
#include "marketdata/ui/DataExportDlg.h"

#include "controls/ui/DialogControls.h"
#include "foundation/ini/TimeLimits.h"
#include "foundation/util/FolderUtil.h"
#include "marketdata/BarFileExport.h"
#include "marketdata/ui/ExportHisDataDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QProgressBar>

#include <unistd.h>

namespace {

// Indexed by DataType(), as is kKinds below. Both must keep the order of the names added to the
// combo box: day, 5 minutes, 1 minute.
const char* const kExtensions[] = {"DAY", "MN5", "MN1"};
constexpr uint16_t kKinds[] = {1, 2, 3};

void RegisterDataExportDlgTemplate()
{
    // Registered once, on the first construction of a page.
    static const bool done = [] {
        using C = CDataExportDlg;
        RegisterDialogTemplate({C::IDD, "数据导出", 320, 240,
                                {{DlgCtl::Static, 0, "数据类型"},
                                 {DlgCtl::DropList, C::IDC_DATA_TYPE, ""},
                                 {DlgCtl::Group, 0, "选择市场或证券"},
                                 {DlgCtl::Custom, C::IDC_MARKETS, ""},
                                 {DlgCtl::Group, 0, "导出范围"},
                                 {DlgCtl::Radio, C::IDC_RANGE_DATES, "数据时段"},
                                 {DlgCtl::Radio, C::IDC_RANGE_ALL, "所有数据"},
                                 {DlgCtl::Static, kFromLabel, "从"},
                                 {DlgCtl::Custom, C::IDC_START, ""},
                                 {DlgCtl::Static, kToLabel, "到"},
                                 {DlgCtl::Custom, C::IDC_END, ""},
                                 {DlgCtl::Check, C::IDC_TEXT_FORMAT, "文本格式"},
                                 {DlgCtl::Check, C::IDC_ADJUST, "价格复权"},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Static, 0, "生成数据路径"},
                                 {DlgCtl::Edit, C::IDC_PATH, ""},
                                 {DlgCtl::Static, C::IDC_STATUS, ""},
                                 {DlgCtl::Progress, C::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, C::IDC_CHOOSE, "选择"},
                                 {DlgCtl::Button, C::IDC_ADD_SECURITIES, "加入证券"},
                                 {DlgCtl::Button, C::IDC_SET_FORMAT, "设置格式"},
                                 {DlgCtl::Button, C::IDC_RUN, "执行导出"}}});
        return true;
    }();
    (void)done;
}

std::string ExportFolder()
{
    // The result ends in a slash in both cases, so a file name can be appended directly. Without a
    // home directory the file goes to /tmp/.
    const QString home = QDir::homePath();
    return home.isEmpty() ? std::string("/tmp/") : home.toStdString() + "/";
}

} // namespace

CDataExportDlg::CDataExportDlg(CWnd* parent) : CDataPage((RegisterDataExportDlgTemplate(), IDD), parent) {}

BOOL CDataExportDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    if (m_markets.Create(WS_VISIBLE, CRect(0, 0, 200, 120), this, IDC_MARKETS))
        ReplaceDialogControl(*this, IDC_MARKETS, m_markets);
    // Unlike the close page, nothing is checked beforehand; the user picks the markets or adds
    // single securities.
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
        m_markets.FillMarkets(MarketSelectorEntries(*list), TRUE);
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DATA_TYPE))) {
        for (const char* t : {"日线数据", "5分钟数据", "1分钟数据"})
            types->addItem(QString::fromUtf8(t));
        types->setCurrentIndex(0);
    }
    m_pStart = PlaceDatePicker(*this, IDC_START, kFromLabel);
    m_pEnd = PlaceDatePicker(*this, IDC_END, kToLabel);
    // The file is always the program's own bar file of the bars as stored:
    // a text form and adjusted prices are not what it holds, so they are not
    // offered here; "设置格式" opens the export of text and workbooks.
    for (UINT id : {IDC_TEXT_FORMAT, IDC_ADJUST})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    // All data is the starting choice, and OnRangeClicked then brings the date pickers and the
    // default path in line with it. It has to run after the pickers are placed and the types are
    // filled.
    CheckDlgButton(IDC_RANGE_ALL, 1);
    OnRangeClicked();
    return TRUE;
}

int CDataExportDlg::DataType() const
{
    const auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DATA_TYPE));
    // An empty combo box has the index -1, which the clamp turns into 0, so the result can always
    // index the two tables of three.
    return types ? std::clamp(types->currentIndex(), 0, 2) : 0;
}

void CDataExportDlg::UpdateDefaultPath()
{
    // The name is today's date in China time plus the extension of the chosen type: 5 March 2024
    // with 5-minute data gives 20240305.MN5 in the export folder. It replaces whatever the path
    // field holds.
    const ChinaDateTime today = ToChinaTime(CurrentTimeSeconds());
    SetDlgItemText(IDC_PATH, ExportFolder() + Format("%04d%02d%02d.%s", today.year, today.month, today.day,
                                                     kExtensions[DataType()]));
}

void CDataExportDlg::OnRangeClicked()
{
    UpdateDefaultPath();
    // The pickers can be changed only while the date range is chosen.
    const bool dates = IsDlgButtonChecked(IDC_RANGE_DATES) != 0;
    if (m_pStart)
        m_pStart->setEnabled(dates);
    if (m_pEnd)
        m_pEnd->setEnabled(dates);
}

bool CDataExportDlg::CollectSecurities()
{
    // Cleared first, since the list is a member and would otherwise keep the securities of the
    // previous run.
    m_arrSecurities.clear();
    void* object = nullptr;
    int kind = m_markets.GetFirstCheckedMarket(&object);
    // A negative kind on the first call means that nothing at all is checked. The user is told
    // here, so the caller just stops.
    if (kind < 0) {
        QVMessageBox("请选择市场或证券", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    for (; kind >= 0; kind = m_markets.GetNextCheckedMarket(&object)) {
        if (!object)
            continue;
        if (kind == 1) {
            // A checked market stands for every security in its code map. Entries of any other
            // kind are taken as one security.
            for (const auto& entry : static_cast<CSecMarket*>(object)->GetCodeMap())
                m_arrSecurities.push_back(entry.second);
        } else {
            m_arrSecurities.push_back(static_cast<CSecurities*>(object));
        }
    }
    return true;
}

void CDataExportDlg::AddSecurities(const std::vector<CSecurities*>& chosen)
{
    std::vector<SSelectorEntry> entries;
    // Null pointers are dropped. The security itself travels as the entry's object, which is what
    // CollectSecurities casts back later.
    for (CSecurities* s : chosen)
        if (s)
            entries.push_back({s->GetFullCode(), s->GetName(), s});
    m_markets.AddSecurities(entries);
}

void CDataExportDlg::OnExport()
{
    // Expects m_arrSecurities to be filled by CollectSecurities just before. All the checks that
    // can refuse the run come ahead of the busy flag, so an early return cannot leave the page
    // marked as running.
    const bool dates = IsDlgButtonChecked(IDC_RANGE_DATES) != 0;
    const uint32_t start = PickerDate(m_pStart);
    const uint32_t end = PickerDate(m_pEnd);
    // Equal dates pass, so a range may cover a single day.
    if (end < start) {
        QVMessageBox("结束时间不能小于开始时间", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string path = GetDlgItemText(IDC_PATH);
    if (path.empty()) {
        QVMessageBox("没有选择文件或目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Asked for each run, even for a name just picked in the file dialog. Any answer but yes
    // leaves the existing file untouched.
    if (GetPathType(path) == 2 && QVMessageBox("文件已经存在，是否覆盖", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // From here on the run button cancels instead of starting, and its caption is changed to say
    // so.
    m_bBusy = true;
    m_bCancel = false;
    SetDlgItemText(IDC_RUN, "取消导出");
    SetDlgItemText(IDC_STATUS, "数据正在导出，请稍后...");
    auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    if (bar) {
        // The bar counts one step per security. The maximum is at least 1 because Qt shows a busy
        // indicator when both limits are 0.
        bar->setRange(0, std::max<int>(1, int(m_arrSecurities.size())));
        bar->setValue(0);
    }
    SBarExportRequest request;
    request.dataKind = kKinds[DataType()];
    // The dates are filled in either way; this flag says whether they were asked for.
    request.range = dates;
    request.rangeStart = uint32_t(GetDateOnly(start));
    request.rangeEnd = uint32_t(GetDayEnd(end));
    bool cancelled = false;
    m_nResult = WriteBarFile(
        path, request, m_arrSecurities,
        [&] {
            // The bar may be missing from the dialog, and the export then runs without it.
            if (bar)
                bar->setValue(bar->value() + 1);
            // The writer runs on the GUI thread, so without this the window would freeze and the
            // cancel press would never arrive. The events are limited to about 5 ms per call.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // False asks the writer to stop. It is read after the events, so a press handled just
            // now takes effect at once.
            return !m_bCancel;
        },
        &cancelled);
    m_bBusy = false;
    SetDlgItemText(IDC_RUN, "执行导出");
    // Tested before the result, because a cancelled run can also carry a count of 0 or more.
    if (cancelled) {
        SetDlgItemText(IDC_STATUS, "导出取消");
        if (bar)
            bar->setValue(0);
        // Offered only when the result is not negative, as a failed write has no finished part to
        // decide about.
        if (m_nResult >= 0 && QVMessageBox("是否删除导出文件", MB_YESNO | MB_ICONQUESTION) == IDYES)
            ::unlink(path.c_str());
    } else if (m_nResult >= 0) {
        SetDlgItemText(IDC_STATUS, Format("导出完成，共导出%d组数据", m_nResult));
    } else {
        // A failure that says nothing would pass for success.
        SetDlgItemText(IDC_STATUS, "导出失败：文件无法写入");
    }
}

BOOL CDataExportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_RUN:
            // A press during the run arrives through the event processing inside OnExport, so it
            // only sets the flag and returns to let the writer stop by itself.
            if (m_bBusy)
                m_bCancel = true;
            else if (CollectSecurities())
                OnExport();
            return TRUE;
        case IDC_ADD_SECURITIES: {
            CSelectSecuritiesDlg picker(FALSE, this);
            if (picker.DoModal() == IDOK)
                AddSecurities(picker.m_arrChosen);
            return TRUE;
        }
        case IDC_CHOOSE: {
            FileDialogRequest request;
            // Asks for a name to save under. The path field changes only if the dialog is
            // confirmed.
            request.open = false;
            request.initialPath = GetDlgItemText(IDC_PATH);
            std::string chosen;
            if (PromptForFileName(this, request, &chosen))
                SetDlgItemText(IDC_PATH, chosen);
            return TRUE;
        }
        case IDC_RANGE_DATES:
        case IDC_RANGE_ALL: OnRangeClicked(); return TRUE;
        case IDC_SET_FORMAT: {
            // During an export this command would open a modal dialog inside the writer's callback
            // and hold up the file until it was closed.
            if (m_bBusy)
                return TRUE;
            CExportHisDataDlg tables(this);
            tables.DoModal();
            return TRUE;
        }
        default: break;
        }
    }
    // Another data type needs another extension, so the default name is built again.
    if (id == IDC_DATA_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
        UpdateDefaultPath();
        return TRUE;
    }
    return CDataPage::OnCommand(wParam, lParam);
}
