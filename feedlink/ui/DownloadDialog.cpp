/*
 * Lets the user pick data kinds and a date range and hands them to a DownloadRun, which the dialog
 * owns. OnStart gathers the check boxes and dates into one Start call; the run reports back
 * through the DownloadView methods, which update the status, the progress bar and the enabled
 * controls. Times are held as UTC seconds and converted to China dates only at the pickers.
 * Closing hides or minimises the window and leaves the run alive.
 */
#include "feedlink/ui/DownloadDialog.h"

#include "platform/gui/Messages.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <ctime>

namespace {

constexpr uint32_t kFiveDays = 432000;
// 64-bit, so that adding it to a uint32_t time in SetDates cannot wrap.
constexpr int64_t kChinaOffset = 8 * 3600;
// The boxes DownloadRunning goes through when a run starts or ends.
const UINT kKindBoxes[] = {DownloadDialog::IDC_MINUTES, DownloadDialog::IDC_TICKS, DownloadDialog::IDC_TICK_HISTORY,
                           DownloadDialog::IDC_MIN1, DownloadDialog::IDC_MIN5, DownloadDialog::IDC_DAY,
                           DownloadDialog::IDC_FINANCE, DownloadDialog::IDC_EXRIGHTS, DownloadDialog::IDC_BLOCKS,
                           DownloadDialog::IDC_F10};

const bool kDownloadRegistered = [] {
    using D = DownloadDialog;
    RegisterDialogTemplate({D::IDD, "数据下载", 200, 193,
                            {
                                {DlgCtl::Group, 0, "实时/历史数据"},
                                {DlgCtl::Check, D::IDC_MINUTES, "分时数据"},
                                {DlgCtl::Check, D::IDC_TICKS, "分笔数据"},
                                {DlgCtl::Check, D::IDC_TICK_HISTORY, "历史分笔"},
                                {DlgCtl::Check, D::IDC_MIN1, "1分钟数据"},
                                {DlgCtl::Check, D::IDC_MIN5, "5分钟数据"},
                                {DlgCtl::Check, D::IDC_DAY, "日线数据"},
                                {DlgCtl::Group, 0, "其它数据"},
                                {DlgCtl::Check, D::IDC_FINANCE, "财务数据"},
                                {DlgCtl::Check, D::IDC_EXRIGHTS, "除权数据"},
                                {DlgCtl::Check, D::IDC_BLOCKS, "板块数据"},
                                {DlgCtl::Check, D::IDC_F10, "F10数据"},
                                {DlgCtl::Group, 0, "开始时间"},
                                {DlgCtl::Custom, D::IDC_FROM, ""},
                                {DlgCtl::Group, 0, "结束时间"},
                                {DlgCtl::Custom, D::IDC_TO, ""},
                                {DlgCtl::Group, 0, "进度"},
                                {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                {DlgCtl::Edit, D::IDC_STATUS, ""},
                                {DlgCtl::Button, D::IDC_START, "下载"},
                            }});
    return true;
}();

// A date picker in the dialog's area; dates are China dates.
QDateTimeEdit* AddDatePicker(QWidget* area)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QDateTimeEdit(area);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    // With UTC the picker adds no offset of the machine's own zone to the 8 hours already added.
    // Time 57600 (16:00 UTC on 1970-01-01) becomes 86400 and shows 1970-01-02, the date in China
    // at that moment.
    edit->setTimeSpec(Qt::UTC); // shown as China dates: times carry the 8 hours
    layout->addWidget(edit);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return edit;
}

} // namespace

DownloadDialog::DownloadDialog(FeedSession& session, CWnd* parent)
    : CDialog(IDD, parent), m_run(std::make_unique<DownloadRun>(session, static_cast<DownloadView&>(*this)))
{
    (void)kDownloadRegistered;
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    // The default range is the last five days: with now at 1700000000 it starts at 1699568000.
    m_start = now - kFiveDays;
    m_end = now;
}

DownloadDialog::~DownloadDialog() = default;

void DownloadDialog::SetDates(uint32_t start, uint32_t end)
{
    // Kept in the members as well, so dates set before the pickers exist are not lost;
    // OnInitDialog passes them on.
    m_start = start;
    m_end = end;
    if (m_from && m_to) {
        m_from->setDateTime(QDateTime::fromSecsSinceEpoch(start + kChinaOffset, Qt::UTC));
        m_to->setDateTime(QDateTime::fromSecsSinceEpoch(end + kChinaOffset, Qt::UTC));
    }
}

BOOL DownloadDialog::OnInitDialog()
{
    // Both pickers must exist before SetDates below, which otherwise only stores the values and
    // leaves the pickers unfilled.
    m_from = AddDatePicker(GetCustomArea(IDC_FROM));
    m_to = AddDatePicker(GetCustomArea(IDC_TO));
    if (auto* status = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_STATUS)))
        status->setReadOnly(true);
    SetDates(m_start, m_end);
    SetDownloadProgress(0, 0);
    return CDialog::OnInitDialog();
}

BOOL DownloadDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The same button starts a run and, labelled 停止, is pressed during one; either way the click
    // ends in m_run->Start.
    if (LOWORD(wParam) == IDC_START && HIWORD(wParam) == BN_CLICKED) {
        OnStart();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void DownloadDialog::OnStart()
{
    DownloadChoice choice;
    choice.minutes = IsDlgButtonChecked(IDC_MINUTES) != 0;
    choice.ticks = IsDlgButtonChecked(IDC_TICKS) != 0;
    choice.min1 = IsDlgButtonChecked(IDC_MIN1) != 0;
    choice.min5 = IsDlgButtonChecked(IDC_MIN5) != 0;
    choice.day = IsDlgButtonChecked(IDC_DAY) != 0;
    choice.finance = IsDlgButtonChecked(IDC_FINANCE) != 0;
    choice.exRights = IsDlgButtonChecked(IDC_EXRIGHTS) != 0;
    choice.blocks = IsDlgButtonChecked(IDC_BLOCKS) != 0;
    choice.f10 = IsDlgButtonChecked(IDC_F10) != 0;
    if (m_from && m_to) {
        // Undoes the shift of SetDates: a picker at 1970-01-02 00:00 reads 86400 and gives 57600,
        // which is midnight in China.
        m_start = static_cast<uint32_t>(m_from->dateTime().toSecsSinceEpoch() - kChinaOffset);
        m_end = static_cast<uint32_t>(m_to->dateTime().toSecsSinceEpoch() - kChinaOffset);
    }
    m_run->Start(choice, m_start, m_end);
    // Set from `choice` after the call, so the box shows the value Start left there.
    CheckDlgButton(IDC_MINUTES, choice.minutes ? 1 : 0);
}

void DownloadDialog::OnClose()
{
    // A running download goes on in the background.
    if (m_run->IsRunning())
        ShowWindow(SW_MINIMIZE);
    else
        ShowWindow(SW_HIDE);
}

void DownloadDialog::OnCancel()
{
    // Cancelling takes the same way as closing and does not end the dialog, so a run keeps its
    // view.
    OnClose();
}

void DownloadDialog::ShowDownloadStatus(const std::string& text)
{
    // The run can report while no window exists; the text is then dropped.
    if (IsWindow())
        SetDlgItemText(IDC_STATUS, text);
}

void DownloadDialog::SetDownloadProgress(size_t range, size_t position)
{
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS))) {
        // The range goes first because QProgressBar ignores a value outside its current range:
        // moving from 0..10 to position 50 of 100 would otherwise leave the old position.
        bar->setRange(0, static_cast<int>(range));
        bar->setValue(static_cast<int>(position));
    }
}

void DownloadDialog::DownloadRunning(bool running)
{
    if (!IsWindow())
        return;
    // The kinds and dates are locked during a run, since Start took them at the click and later
    // changes would not match what is being loaded. The start button stays enabled and only
    // changes its label.
    for (UINT id : kKindBoxes)
        if (id != IDC_TICK_HISTORY)
            GetDlgItem(id)->EnableWindow(!running);
    GetDlgItem(IDC_FROM)->EnableWindow(!running);
    GetDlgItem(IDC_TO)->EnableWindow(!running);
    SetDlgItemText(IDC_START, running ? "停止" : "下载");
}
