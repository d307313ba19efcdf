/*
 * Reads a bar file in one of three formats into the global securities list and reports the result
 * on the page. The format and data type boxes are used as indexes into the tables here, which give
 * both the file pattern and the request for the importer. The path field shows that pattern until
 * a file is named, and the last pattern is remembered to tell the two apart. The import runs on
 * the GUI thread, with events processed in its progress callback, so a busy flag keeps a second
 * one from starting; there is no cancel.
 */
#include "marketdata/ui/DataImportDlg.h"

#include "controls/ui/DialogControls.h"
#include "foundation/ini/TimeLimits.h"
#include "marketdata/BarFileImport.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"
#include "securities/SecuritiesList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kProgressRange = 100;

void RegisterDataImportDlgTemplate()
{
    // Registered once, on the first construction of a page.
    static const bool done = [] {
        using C = CDataImportDlg;
        RegisterDialogTemplate({C::IDD, "数据导入", 320, 240,
                                {{DlgCtl::Static, 0, "数据类型"},
                                 {DlgCtl::DropList, C::IDC_DATA_TYPE, ""},
                                 {DlgCtl::Static, 0, "数据格式"},
                                 {DlgCtl::DropList, C::IDC_FORMAT, ""},
                                 {DlgCtl::Group, 0, "导入方式"},
                                 {DlgCtl::Radio, C::IDC_SUPPLEMENT, "补充方式"},
                                 {DlgCtl::Radio, C::IDC_OVERWRITE, "覆盖方式"},
                                 {DlgCtl::Radio, C::IDC_RANGE, "时段方式"},
                                 {DlgCtl::Static, kFromLabel, "从"},
                                 {DlgCtl::Custom, C::IDC_START, ""},
                                 {DlgCtl::Static, kToLabel, "到"},
                                 {DlgCtl::Custom, C::IDC_END, ""},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Static, 0, "导入文件"},
                                 {DlgCtl::Edit, C::IDC_PATH, ""},
                                 {DlgCtl::Static, C::IDC_STATUS, ""},
                                 {DlgCtl::Progress, C::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, C::IDC_CHOOSE, "选择"},
                                 {DlgCtl::Button, C::IDC_RUN, "执行导入"}}});
        return true;
    }();
    (void)done;
}

struct SFormatFiles {
    const char* description;
    const char* extension;
};
// By format, then data type (大智慧 has one file for every type).
constexpr SFormatFiles kFiles[3][3] = {
    {{"日线数据文件", "DAY"}, {"5分钟数据文件", "MN5"}, {"1分钟数据文件", "MN1"}},
    {{"飞狐交易师日线数据文件", "QDA"}, {"飞狐交易师5分钟数据文件", "QM5"}, {"飞狐交易师1分钟数据文件", "QM1"}},
    {{"大智慧数据文件", "DAD"}, {"大智慧数据文件", "DAD"}, {"大智慧数据文件", "DAD"}},
};
// Same order as the rows of kFiles and the names in the format box. A format added to one has to
// be added at the same place in all three, and the clamp in ComboIndex widened.
constexpr BarFileFormat kFormats[] = {BarFileFormat::own, BarFileFormat::fox, BarFileFormat::dad};

std::string Lower(std::string s)
{
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

CDataImportDlg::CDataImportDlg(CWnd* parent) : CDataPage((RegisterDataImportDlgTemplate(), IDD), parent) {}

BOOL CDataImportDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DATA_TYPE))) {
        for (const char* t : {"日线数据", "5分钟数据", "1分钟数据"})
            types->addItem(QString::fromUtf8(t));
        types->setCurrentIndex(0);
    }
    if (auto* formats = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FORMAT))) {
        for (const char* t : {"系统格式", "飞狐交易师格式", "大智慧格式"})
            formats->addItem(QString::fromUtf8(t));
        formats->setCurrentIndex(0);
    }
    m_pStart = PlaceDatePicker(*this, IDC_START, kFromLabel);
    m_pEnd = PlaceDatePicker(*this, IDC_END, kToLabel);
    // Supplementing is the starting choice, so stored bars are not overwritten unless the user
    // asks for it.
    CheckDlgButton(IDC_SUPPLEMENT, 1);
    // Needs both boxes filled. The path is still empty at this point, so this call puts the first
    // pattern, *.DAY, into it.
    UpdateFilter();
    OnWayClicked();
    return TRUE;
}

int CDataImportDlg::ComboIndex(UINT id) const
{
    const auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
    // An empty box reports -1 and a missing one has no index; both give 0, so the result always
    // fits the tables of three.
    return combo ? std::clamp(combo->currentIndex(), 0, 2) : 0;
}

void CDataImportDlg::UpdateFilter()
{
    // The row is the format and the column the data type: format 1 with type 2 gives QM1.
    const SFormatFiles& files = kFiles[ComboIndex(IDC_FORMAT)][ComboIndex(IDC_DATA_TYPE)];
    const std::string pattern = std::string("*.") + files.extension;
    // File names on Linux keep their case: the lower-case form is matched too.
    m_strFilter = Format("%s(%s)|%s;%s|所有文件(*.*)|*.*||", files.description, pattern.c_str(), pattern.c_str(),
                         Lower(pattern).c_str());
    const std::string shown = GetDlgItemText(IDC_PATH);
    // A path is replaced only while it is empty or still the old pattern. After a change from day
    // to 5-minute data *.DAY becomes *.MN5, but a file the user has named stays.
    if (shown.empty() || shown == m_strPattern)
        SetDlgItemText(IDC_PATH, pattern);
    // Updated last, since the comparison above needs the previous pattern.
    m_strPattern = pattern;
}

void CDataImportDlg::OnWayClicked()
{
    // The date pickers can be changed only while importing by range is chosen.
    const bool range = IsDlgButtonChecked(IDC_RANGE) != 0;
    if (m_pStart)
        m_pStart->setEnabled(range);
    if (m_pEnd)
        m_pEnd->setEnabled(range);
}

void CDataImportDlg::OnImport()
{
    // The event processing during an import can deliver another press of the run button. Starting
    // again would nest a second import inside the first one's callback.
    if (m_bBusy) {
        QVMessageBox("数据导入正在进行中", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SBarImportRequest request;
    request.range = IsDlgButtonChecked(IDC_RANGE) != 0;
    const uint32_t start = PickerDate(m_pStart);
    const uint32_t end = PickerDate(m_pEnd);
    // The dates matter only when importing by range; otherwise their order is not checked. Equal
    // dates are accepted.
    if (request.range && end < start) {
        QVMessageBox("结束时间必须大于开始时间", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Overwriting is 2, and both other ways are 1. Importing by range is told apart by
    // request.range, not by the mode.
    request.mode = IsDlgButtonChecked(IDC_OVERWRITE) ? 2 : 1;
    request.rangeStart = uint32_t(GetDateOnly(start));
    request.rangeEnd = uint32_t(GetDayEnd(end));
    const std::string path = GetDlgItemText(IDC_PATH);
    // The pattern shown until a file is chosen names no file.
    if (path.empty() || path == m_strPattern)
        return;
    request.format = kFormats[ComboIndex(IDC_FORMAT)];
    // The data kinds start at 1: day is 1, 5 minutes is 2 and 1 minute is 3, the same numbers the
    // export page writes.
    request.dataKind = uint16_t(ComboIndex(IDC_DATA_TYPE) + 1);
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list)
        return;

    // Set only after the last early return, so a refused import cannot leave the page marked as
    // running.
    m_bBusy = true;
    SetDlgItemText(IDC_STATUS, "正在导入,请稍后...");
    auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    if (bar) {
        bar->setRange(0, kProgressRange);
        bar->setValue(0);
    }
    // The callback gets the progress as a fraction, scaled to the bar's 100 steps and rounded:
    // 0.426 shows as 43. It returns nothing, so the importer cannot be stopped from here.
    const SBarImportResult result = ImportBarFile(*list, path, request, [&](double consumed) {
        if (bar)
            bar->setValue(int(std::lround(consumed * kProgressRange)));
        // Lets the page repaint during the import, for about 5 ms at a time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    m_bBusy = false;
    // Filled up in every case, including a file that could not be read.
    if (bar)
        bar->setValue(kProgressRange);
    // Charts of the imported securities show the new bars, whatever the outcome.
    if (DataMaintenanceServices().refreshWindows)
        DataMaintenanceServices().refreshWindows();
    // A file that did not open, or a bad one in the first two formats, gets the message box. A bad
    // file in the dad format that did open falls to the next branch and is reported only in the
    // status line.
    const bool wrongFile = !result.opened || (result.read == BarFileRead::badFile && request.format != BarFileFormat::dad);
    if (wrongFile) {
        SetDlgItemText(IDC_STATUS, "");
        QVMessageBox("文件不存在或文件格式错误", MB_OK | MB_ICONINFORMATION);
    } else if (result.read == BarFileRead::badFile) {
        SetDlgItemText(IDC_STATUS, "导入出错!");
    } else {
        // Securities are never created from a file: the new count stays 0,
        // those left out are named beside it.
        std::string text = Format("导入完成！新加入证券:%u,导入数据:%u组", 0u, result.written);
        if (result.unknown)
            text += Format("，未知证券%u个未导入", result.unknown);
        // A truncated file still counts as finished: the number of groups written is shown, with a
        // note that the file is incomplete.
        if (result.read == BarFileRead::truncated)
            text += "，文件不完整";
        SetDlgItemText(IDC_STATUS, text);
    }
}

BOOL CDataImportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_RUN: OnImport(); return TRUE;
        case IDC_CHOOSE: {
            // A file dialog opened during an import would run inside its progress callback and
            // hold the import up until it was closed.
            if (m_bBusy)
                return TRUE;
            FileDialogRequest request;
            request.open = true;
            request.filter = m_strFilter;
            const std::string shown = GetDlgItemText(IDC_PATH);
            // The pattern is no file name, so it is not handed to the dialog as a starting path.
            if (shown != m_strPattern)
                request.initialPath = shown;
            std::string chosen;
            if (PromptForFileName(this, request, &chosen))
                SetDlgItemText(IDC_PATH, chosen);
            return TRUE;
        }
        case IDC_SUPPLEMENT:
        case IDC_OVERWRITE:
        case IDC_RANGE: OnWayClicked(); return TRUE;
        default: break;
        }
    }
    // Either box changes the extension, so both lead to a new filter and pattern.
    if ((id == IDC_DATA_TYPE || id == IDC_FORMAT) && HIWORD(wParam) == CBN_SELCHANGE) {
        UpdateFilter();
        return TRUE;
    }
    return CDataPage::OnCommand(wParam, lParam);
}
