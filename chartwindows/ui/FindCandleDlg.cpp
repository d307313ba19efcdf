/*
 * Lets the user pick a day and a time and moves the chart there. Each picker change runs
 * LocateNow, which copies the controls into the fields, joins day and time into one value and
 * passes it to the chart. The position buttons do not trigger this: their choice is read at the
 * next picker change or on OK.
 */
#include "chartwindows/ui/FindCandleDlg.h"

#include "chartwindows/ui/ChinaDatePickers.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

#include <algorithm>

namespace {

void RegisterFindCandleDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CFindCandleDlg::IDD, "定位K线", 155, 58,
                                {{DlgCtl::Custom, CFindCandleDlg::IDC_DATE, ""},
                                 {DlgCtl::Group, 0, "显示位置"},
                                 {DlgCtl::Radio, CFindCandleDlg::IDC_CENTRE, "图表中央"},
                                 {DlgCtl::Radio, CFindCandleDlg::IDC_LEFT, "图表左侧"},
                                 {DlgCtl::Radio, CFindCandleDlg::IDC_RIGHT, "图表右侧"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives its id.
CFindCandleDlg::CFindCandleDlg(CMainChartWnd* chart, CWnd* parent)
    : CQVBaseDialog((RegisterFindCandleDlgTemplate(), IDD), parent), m_pChart(chart)
{
    const int64_t now = CurrentTimeSeconds();
    // The clamp keeps the current time inside the range the pickers accept and makes the cast to
    // 32 bits lossless.
    m_pickedDate = m_pickedTime = static_cast<uint32_t>(std::clamp<int64_t>(now, 0, FromChinaTime(2038, 1, 1)));
}

void CFindCandleDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_DATE);
    // The row is made here so that the label stands first; the picker helper appends to the layout
    // it finds.
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QString::fromUtf8("时间"), area));
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
    MakeChinaDateTimePickers(area, IDC_DATE, IDC_TIME, &date, &time);
    m_pDate = date;
    m_pTime = time;
    // Every change locates at once.
    QObject::connect(m_pDate, &QDateEdit::dateChanged, area, [this](const QDate&) { LocateNow(); });
    QObject::connect(m_pTime, &QTimeEdit::timeChanged, area, [this](const QTime&) { LocateNow(); });
}

BOOL CFindCandleDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The program's time range: time value 0 to 2038-01-01.
    m_pDate->setDateRange(ChinaDateOf(0), ChinaDateOf(static_cast<uint32_t>(FromChinaTime(2038, 1, 1))));
    // Setting the starting values would otherwise emit the change signals and move the chart
    // before the user has picked anything.
    const QSignalBlocker dateQuiet(m_pDate), timeQuiet(m_pTime);
    m_pDate->setDate(ChinaDateOf(m_pickedDate));
    m_pTime->setTime(ChinaTimeOf(m_pickedTime));
    // The three button ids are consecutive, so the position is an offset: the default 2 checks
    // 1053 + 2 = 1055, the right edge.
    CheckDlgButton(IDC_CENTRE + UINT(std::clamp(m_nShowPosition, 0, 2)), 1u);
    return TRUE;
}

void CFindCandleDlg::ExchangeFromControls()
{
    // Once the pickers are destroyed their pointers read null, and the fields keep the last values
    // taken.
    if (!m_pDate || !m_pTime)
        return;
    const QDate d = m_pDate->date();
    const QTime t = m_pTime->time();
    m_pickedDate = static_cast<uint32_t>(FromChinaTime(d.year(), d.month(), d.day()));
    // The time is stored on 2 January because midnight of 1 January 1970 in China lies eight hours
    // before value 0 and would not fit an unsigned field. 08:30:00 becomes 57600 + 30600 = 88200.
    m_pickedTime = static_cast<uint32_t>(FromChinaTime(1970, 1, 2, t.hour(), t.minute(), t.second()));
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(IDC_CENTRE + UINT(i)) == 1u)
            m_nShowPosition = i;
}

uint32_t CFindCandleDlg::GetDateTime() const
{
    // Each field gives only its half: a date field on 2024-03-05 and a time field at 09:30:00
    // yield 09:30:00 of that day.
    const ChinaDateTime d = ToChinaTime(m_pickedDate);
    const ChinaDateTime t = ToChinaTime(m_pickedTime);
    return static_cast<uint32_t>(FromChinaTime(d.year, d.month, d.day, t.hour, t.minute, t.second));
}

void CFindCandleDlg::LocateNow()
{
    ExchangeFromControls();
    if (!m_pChart)
        return;
    const uint32_t t = GetDateTime();
    const ChinaDateTime d = ToChinaTime(t);
    m_pChart->LocateBar(t, Format("%04d-%02d-%02d", d.year, d.month, d.day), m_nShowPosition);
}

void CFindCandleDlg::OnOK()
{
    // Reads the controls once more, since a position button may have changed after the last
    // locate.
    ExchangeFromControls();
    CQVBaseDialog::OnOK();
}
