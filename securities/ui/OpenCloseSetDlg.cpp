/*
 * Edits trading hours in a working copy, m_work, and copies it back to the caller's object only
 * after CheckTradingHours has no objection. SetTarget must come before the dialog opens, because
 * OnInitDialog fills the controls from the copy. Sessions change the copy at once through the add
 * and delete buttons, while weekdays and auction times stay in the controls until OnOK collects
 * them. Sessions are HHMM integers, whereas auction times are time values with a date, so each
 * kind has its own pair of conversions.
 */
#include "securities/ui/OpenCloseSetDlg.h"

#include "foundation/ini/TimeLimits.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "securities/MarketDefinitionRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Monday comes first: the position is also the bit number in m_dwWeekdays and the offset from
// IDC_MONDAY.
constexpr const char* kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

// Both dialogs' templates are registered together and once, so either constructor may run first.
void RegisterOpenCloseSetDlgTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({COpenCloseModifyDlg::IDD, "开收盘时间设置", 187, 54,
                                {{DlgCtl::Custom, COpenCloseModifyDlg::IDC_OPEN, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        std::vector<DialogControl> controls = {{DlgCtl::Custom, COpenCloseSetDlg::IDC_LIST, ""},
                                               {DlgCtl::Group, 0, "开盘周期"}};
        // The seven check boxes take consecutive ids from IDC_MONDAY, 1082 to 1088, which
        // ToControls and FromControls count through in the same way.
        for (int i = 0; i < 7; ++i)
            controls.push_back({DlgCtl::Check, COpenCloseSetDlg::IDC_MONDAY + UINT(i), kWeekdays[i]});
        controls.push_back({DlgCtl::Group, 0, "集合竞价时间"});
        controls.push_back({DlgCtl::Custom, COpenCloseSetDlg::IDC_AUCTION_OPEN_START, ""});
        controls.push_back({DlgCtl::Button, COpenCloseSetDlg::IDC_ADD, "新增"});
        controls.push_back({DlgCtl::Button, COpenCloseSetDlg::IDC_DELETE, "删除"});
        controls.push_back({DlgCtl::DefButton, IDOK, "确定"});
        controls.push_back({DlgCtl::Button, IDCANCEL, "取消"});
        RegisterDialogTemplate({COpenCloseSetDlg::IDD, "交易时间设置", 263, 162, controls});
        return true;
    }();
    (void)done;
}

// 930 splits into 9 and 30. Clamping keeps the QTime valid for odd input: 2400 becomes 23:00 and
// 975 becomes 9:59.
QTime FromHHMM(int hhmm) { return QTime(std::clamp(hhmm / 100, 0, 23), std::clamp(hhmm % 100, 0, 59)); }
// The reverse of FromHHMM: 9:05 gives 9 * 100 + 5 = 905.
int ToHHMM(const QTime& t) { return t.hour() * 100 + t.minute(); }

// Only the hour and minute in China time are kept; the date within the value is dropped.
QTime FromTimeValue(uint32_t value)
{
    const ChinaDateTime t = ToChinaTime(int64_t(value));
    return QTime(t.hour, t.minute);
}

// The edit holds no date, so the value is built for today with zero seconds. FromTimeValue ignores
// the date when it reads the value back.
uint32_t ToTimeValue(const QTime& t) { return uint32_t(GetTodayAt(t.hour(), t.minute(), 0)); }

QTimeEdit* NewTimeEdit(QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    return edit;
}

// A labelled time edit in a row of the layout.
QTimeEdit* AddLabelledTime(QHBoxLayout* row, QWidget* parent, const char* label)
{
    row->addWidget(new QLabel(QString::fromUtf8(label), parent));
    QTimeEdit* edit = NewTimeEdit(parent);
    row->addWidget(edit);
    return edit;
}

} // namespace

// ---- one session

COpenCloseModifyDlg::COpenCloseModifyDlg(CWnd* parent) : CQVBaseDialog((RegisterOpenCloseSetDlgTemplates(), IDD), parent)
{
    const ChinaDateTime now = ToChinaTime(CurrentTimeSeconds());
    // The current China time replaces the member defaults, so at 14:05 both values start as 1405
    // unless SetTimes sets others.
    m_nOpen = m_nClose = now.hour * 100 + now.minute;
}

// Has to be called before the dialog opens, since OnInitDialog copies the values into the edits.
void COpenCloseModifyDlg::SetTimes(int open, int close)
{
    m_nOpen = open;
    m_nClose = close;
}

void COpenCloseModifyDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_OPEN);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    m_pOpen = AddLabelledTime(row, area, "开盘时间");
    m_pClose = AddLabelledTime(row, area, "收盘时间");
}

BOOL COpenCloseModifyDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_pOpen->setTime(FromHHMM(m_nOpen));
    m_pClose->setTime(FromHHMM(m_nClose));
    return TRUE;
}

void COpenCloseModifyDlg::OnOK()
{
    // The members change only on OK, and the caller reads them after DoModal returns. The order of
    // the two times is not compared here; the main dialog checks the hours as a whole.
    m_nOpen = ToHHMM(m_pOpen->time());
    m_nClose = ToHHMM(m_pClose->time());
    CQVBaseDialog::OnOK();
}

// ---- the hours

COpenCloseSetDlg::COpenCloseSetDlg(CWnd* parent) : CQVBaseDialog((RegisterOpenCloseSetDlgTemplates(), IDD), parent) {}

// Null leaves both the copy and the former target as they are. The target is written in OnOK, so
// it has to outlive the dialog.
void COpenCloseSetDlg::SetTarget(COpenCloseTime* hours)
{
    if (!hours)
        return;
    m_work.CopyFrom(*hours);
    m_pTarget = hours;
}

void COpenCloseSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* listArea = GetCustomArea(IDC_LIST);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({QStringLiteral("开盘"), QStringLiteral("收盘")});
    m_pList->setMinimumHeight(120);
    listLayout->addWidget(m_pList);

    QWidget* times = GetCustomArea(IDC_AUCTION_OPEN_START);
    auto* rows = new QVBoxLayout(times);
    rows->setContentsMargins(0, 0, 0, 0);
    const char* captions[2] = {"集合竞价开盘时间", "集合竞价收盘时间"};
    for (int r = 0; r < 2; ++r) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8(captions[r]), times));
        // Row 0 fills slots 0 and 1 with the opening auction's start and end, row 1 fills slots 2
        // and 3 with the closing auction's. TimeEdit, ToControls and FromControls rely on this
        // order.
        m_pTimes[2 * r] = AddLabelledTime(row, times, "开始");
        m_pTimes[2 * r + 1] = AddLabelledTime(row, times, "结束");
        rows->addLayout(row);
    }
}

QTimeEdit* COpenCloseSetDlg::TimeEdit(UINT id) const
{
    // The four ids are not consecutive (1253, 1290, 1255, 1256), so they are mapped one by one
    // instead of by an offset.
    switch (id) {
    case IDC_AUCTION_OPEN_START: return m_pTimes[0];
    case IDC_AUCTION_OPEN_END: return m_pTimes[1];
    case IDC_AUCTION_CLOSE_START: return m_pTimes[2];
    case IDC_AUCTION_CLOSE_END: return m_pTimes[3];
    default: return nullptr;
    }
}

BOOL COpenCloseSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Assumes at least 300 pixels in case the list is still narrow: 400 gives columns of 195, and
    // 100 gives 145.
    const int half = std::max(m_pList->viewport()->width(), 300) / 2 - 5;
    m_pList->setColumnWidth(0, half);
    m_pList->setColumnWidth(1, half);
    m_pList->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    ShowSessions();
    ToControls();
    return TRUE;
}

// Rows stand in the same order as m_arrSessions, which lets OnDeleteSession use a row number as
// the vector index. Call it after each change to the sessions.
void COpenCloseSetDlg::ShowSessions()
{
    m_pList->clear();
    for (const SSessionHHMM& s : m_work.m_arrSessions) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, FromHHMM(s.open).toString(QStringLiteral("HH:mm")));
        item->setText(1, FromHHMM(s.close).toString(QStringLiteral("HH:mm")));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setTextAlignment(1, Qt::AlignCenter);
    }
}

void COpenCloseSetDlg::ToControls()
{
    // Bit 0 is Monday, so a mask of 0x1F checks Monday to Friday.
    for (int i = 0; i < 7; ++i)
        CheckDlgButton(IDC_MONDAY + UINT(i), (m_work.m_dwWeekdays >> i) & 1);
    m_pTimes[0]->setTime(FromTimeValue(m_work.m_tAuctionOpenStart));
    m_pTimes[1]->setTime(FromTimeValue(m_work.m_tAuctionOpenEnd));
    m_pTimes[2]->setTime(FromTimeValue(m_work.m_tAuctionCloseStart));
    m_pTimes[3]->setTime(FromTimeValue(m_work.m_tAuctionCloseEnd));
}

void COpenCloseSetDlg::FromControls()
{
    // The mask is built from zero, so cleared boxes lose their bits: Monday and Wednesday give 1 |
    // 4 = 5.
    uint32_t days = 0;
    for (int i = 0; i < 7; ++i)
        if (IsDlgButtonChecked(IDC_MONDAY + UINT(i)))
            days |= 1u << i;
    m_work.m_dwWeekdays = days;
    m_work.m_tAuctionOpenStart = ToTimeValue(m_pTimes[0]->time());
    m_work.m_tAuctionOpenEnd = ToTimeValue(m_pTimes[1]->time());
    m_work.m_tAuctionCloseStart = ToTimeValue(m_pTimes[2]->time());
    m_work.m_tAuctionCloseEnd = ToTimeValue(m_pTimes[3]->time());
}

void COpenCloseSetDlg::OnAddSession()
{
    COpenCloseModifyDlg entry(this);
    entry.SetTimes(930, 1130);
    if (entry.DoModal() != IDOK)
        return;
    m_work.m_arrSessions.push_back({entry.m_nOpen, entry.m_nClose});
    // Sorting by opening time puts a 930 session before an existing 1300 one. The stable sort
    // leaves a new session behind an older one with the same opening.
    std::stable_sort(m_work.m_arrSessions.begin(), m_work.m_arrSessions.end(),
                     [](const SSessionHHMM& a, const SSessionHHMM& b) { return a.open < b.open; });
    ShowSessions();
}

void COpenCloseSetDlg::OnDeleteSession()
{
    const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    // With no current item the row is -1 and the first test returns before currentItem() is
    // dereferenced. An item can be current without being selected, and then nothing is deleted.
    if (row < 0 || size_t(row) >= m_work.m_arrSessions.size() || !m_pList->currentItem()->isSelected())
        return;
    m_work.m_arrSessions.erase(m_work.m_arrSessions.begin() + row);
    ShowSessions();
}

void COpenCloseSetDlg::OnOK()
{
    // The controls must be collected first, or the check would judge old weekdays and auction
    // times. On a message the dialog stays open and the target keeps its hours.
    FromControls();
    if (const std::string message = CheckTradingHours(m_work); !message.empty()) {
        QVMessageBox(message, MB_OK);
        return;
    }
    if (m_pTarget)
        m_pTarget->CopyFrom(m_work);
    CQVBaseDialog::OnOK();
}

BOOL COpenCloseSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAddSession(); return TRUE;
    case IDC_DELETE: OnDeleteSession(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
