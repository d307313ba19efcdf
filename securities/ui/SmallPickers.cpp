/*
 * Holds three small modal dialogs and a slot for a formula picker supplied by the program. The
 * scheme dialog acts on its chart view at once, as rows change or its buttons are pressed. The
 * date and formula dialogs work on values of their own and store the result in members when OK is
 * pressed, for the caller to read after DoModal. RunSelectFormula passes its call on to the
 * registered runner.
 */
#include "securities/ui/SmallPickers.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "securities/ui/DialogLists.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

namespace {

// Run from each constructor's base initializer, so the templates are known before CQVBaseDialog
// receives the IDD.
void RegisterSmallPickersTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CSelectSchemeDlg::IDD, "选择界面方案", 150, 180,
                                {{DlgCtl::Custom, CSelectSchemeDlg::IDC_LIST, ""},
                                 {DlgCtl::Button, CSelectSchemeDlg::IDC_NEW, "新建方案"},
                                 {DlgCtl::Button, CSelectSchemeDlg::IDC_DELETE, "删除方案"},
                                 {DlgCtl::DefButton, IDOK, "确定"}}});
        RegisterDialogTemplate({CSelectTimeDlg::IDD, "选择日期", 150, 130,
                                {{DlgCtl::Custom, CSelectTimeDlg::IDC_DATE, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({CSelOftenFmlDLg::IDD, "请选择需要删除的常用指标", 180, 180,
                                {{DlgCtl::Custom, CSelOftenFmlDLg::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// A local static, so the slot exists whenever it is first set or asked for; it is empty until
// then.
SelectFormulaRunner& FormulaRunner()
{
    static SelectFormulaRunner runner;
    return runner;
}

// Splits the decimal digits: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3 and 20240315 %
// 100 is 15. A number that is no real date, such as 20240230, gives an invalid QDate, which
// SetPickerDate tests for.
QDate ToDate(uint32_t yyyymmdd)
{
    return QDate(static_cast<int>(yyyymmdd / 10000), static_cast<int>(yyyymmdd / 100 % 100),
                 static_cast<int>(yyyymmdd % 100));
}

} // namespace

// ---------------------------------------------------------------- CSelectSchemeDlg

CSelectSchemeDlg::CSelectSchemeDlg(ISchemeChartView* view, CWnd* parent)
    : CQVBaseDialog((RegisterSmallPickersTemplates(), IDD), parent), m_pView(view)
{
}

void CSelectSchemeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST));
    // Moving through the list switches the chart immediately, without waiting for OK. The item is
    // null when the list loses its current row, hence the test.
    QObject::connect(m_pList, &QListWidget::currentItemChanged, m_pList, [this](QListWidgetItem* item) {
        if (item && m_pView)
            m_pView->SwitchScheme(FromQString(item->text()));
    });
}

BOOL CSelectSchemeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    Refill();
    return TRUE;
}

void CSelectSchemeDlg::Refill()
{
    // Clearing and refilling can change the current item, which would switch the chart's scheme.
    // The blocker silences the list until the function returns.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    if (m_pView)
        for (const std::string& name : m_pView->GetSchemeNames())
            AddListRow(m_pList, name, nullptr);
}

// Asks for a row that is both current and selected, since a list can have a current row that is
// not highlighted. Otherwise the name is empty, which the commands take as no choice.
std::string CSelectSchemeDlg::SelectedName() const
{
    const QListWidgetItem* item = m_pList->currentItem();
    return item && item->isSelected() ? FromQString(item->text()) : std::string();
}

void CSelectSchemeDlg::OnNewScheme()
{
    const std::string name = SelectedName();
    if (name.empty()) {
        QVMessageBox("请选择一个方案作为新建方案的模板", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The selected scheme serves as the model for the new one; the list is read again only if the
    // view reports success.
    if (m_pView && m_pView->NewSchemeFrom(name, "自定义方案"))
        Refill();
}

void CSelectSchemeDlg::OnDeleteScheme()
{
    const std::string name = SelectedName();
    if (name.empty()) {
        QVMessageBox("请选择需要删除的方案", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_pView && m_pView->DeleteScheme(name))
        Refill();
}

BOOL CSelectSchemeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NEW: OnNewScheme(); return TRUE;
    case IDC_DELETE: OnDeleteScheme(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------- CSelectTimeDlg

CSelectTimeDlg::CSelectTimeDlg(CWnd* parent) : CQVBaseDialog((RegisterSmallPickersTemplates(), IDD), parent) {}

void CSelectTimeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_DATE);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // The calendar is a child of the area, which therefore owns and deletes it.
    auto* calendar = new QCalendarWidget(area);
    calendar->setGridVisible(true);
    layout->addWidget(calendar);
    m_pPicker = calendar;
}

BOOL CSelectTimeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Zero stands for no date given; the calendar then keeps its own initial date.
    if (m_nDate != 0)
        SetPickerDate(m_nDate);
    return TRUE;
}

void CSelectTimeDlg::SetPickerDate(uint32_t yyyymmdd)
{
    // The static_cast relies on BuildControls storing a QCalendarWidget in m_pPicker. An invalid
    // date is ignored and the calendar stays where it was.
    if (auto* calendar = static_cast<QCalendarWidget*>(m_pPicker); calendar && ToDate(yyyymmdd).isValid())
        calendar->setSelectedDate(ToDate(yyyymmdd));
}

void CSelectTimeDlg::OnOK()
{
    if (auto* calendar = static_cast<QCalendarWidget*>(m_pPicker)) {
        const QDate d = calendar->selectedDate();
        // The reverse of ToDate: 2024 * 10000 + 3 * 100 + 15 gives 20240315. A cancelled dialog
        // leaves m_nDate as the caller set it.
        m_nDate = static_cast<uint32_t>(d.year() * 10000 + d.month() * 100 + d.day());
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- CSelOftenFmlDLg

CSelOftenFmlDLg::CSelOftenFmlDLg(int kind, std::vector<SOftenFormulaRow> rows, CWnd* parent)
    : CQVBaseDialog((RegisterSmallPickersTemplates(), IDD), parent), m_nKind(kind), m_rows(std::move(rows))
{
}

void CSelOftenFmlDLg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST));
}

BOOL CSelOftenFmlDLg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // One row is added per entry in the order of m_rows, which lets OnOK report positions instead
    // of names.
    for (const SOftenFormulaRow& row : m_rows) {
        QListWidgetItem* item = AddListRow(m_pList, row.name + " " + row.description, nullptr);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows its check box only once it has a check state, so the flag alone would
        // not be enough.
        item->setCheckState(Qt::Unchecked);
    }
    return TRUE;
}

void CSelOftenFmlDLg::OnOK()
{
    // Collects the indexes of the checked rows in ascending order. With rows 0 and 2 checked,
    // m_arrChecked is 0, 2. A caller that erases by these indexes has to go from the last to the
    // first, or the later ones shift.
    m_arrChecked.clear();
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->checkState() == Qt::Checked)
            m_arrChecked.push_back(static_cast<size_t>(i));
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- the formula picker's slot

void SetSelectFormulaRunner(SelectFormulaRunner runner) { FormulaRunner() = std::move(runner); }

bool RunSelectFormula(SFormulaChoice& choice, CWnd* parent)
{
    // Calling an empty std::function throws, so a missing runner is reported to the user and
    // answered like a pick that was not made.
    if (!FormulaRunner()) {
        ShowNotProvided("选择指标");
        return false;
    }
    return FormulaRunner()(choice, parent);
}
