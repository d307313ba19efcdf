/*
 * Edits a locate definition in a modal dialog: the condition, the securities, the date range and
 * the day count. OnInitDialog copies the definition out of the analysis object, the commands
 * change only the copies, and OnOK checks them and writes them back. The analysis is held by
 * reference, so it must outlive the dialog. Row i of the list stands for entry i of m_arrRange, so
 * each change made here to the range is followed by FillList.
 */
#include "analysis/ui/LocateCondDlg.h"

#include "analysis/LocateAnaObj.h"
#include "analysis/LocateDefinitionCheck.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "screening/SecurityVectors.h"
#include "screening/ui/ScreeningDates.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QListWidget>
#include <QSpinBox>

#include <algorithm>

namespace {

// The function-local static runs the lambda on the first call only, so opening the dialog again
// does not register the template twice. The constructor calls this in a comma expression, which
// puts the registration before the base constructor receives the IDD.
void RegisterLocateCondDlgTemplate()
{
    static const bool done = [] {
        using D = CLocateCondDlg;
        RegisterDialogTemplate({D::IDD, "定位条件", 260, 240,
                                {{DlgCtl::Static, D::IDC_TEXT, ""},
                                 {DlgCtl::Static, 0, "前后统计天数"},
                                 {DlgCtl::Custom, D::IDC_DAYS, ""},
                                 {DlgCtl::Static, 0, "开始日期"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Static, 0, "结束日期"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Button, D::IDC_PICK, "定位条件"},
                                 {DlgCtl::Button, D::IDC_ADD, "添加"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "删除"},
                                 {DlgCtl::Button, D::IDC_CLEAR, "清空"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The layout belongs to area and addWidget makes area the parent of w, so Qt deletes both together
// with area. Returning w with its own type lets the caller keep the pointer without a cast.
template <class W>
W* Fill(QWidget* area, W* w)
{
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(w);
    return w;
}

} // namespace

CLocateCondDlg::CLocateCondDlg(CLocateAnaObj& obj, CWnd* parent) : CQVBaseDialog((RegisterLocateCondDlgTemplate(), IDD), parent), m_obj(obj)
{
}

// The base call has to come first, because GetCustomArea needs the custom areas that the widgets
// are placed in.
void CLocateCondDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pDays = Fill(GetCustomArea(IDC_DAYS), new QSpinBox);
    // Wider than the accepted range, so that OK tells what is wrong.
    m_pDays->setRange(1, 999);
    m_pStart = Fill(GetCustomArea(IDC_START), new QDateEdit);
    m_pEnd = Fill(GetCustomArea(IDC_END), new QDateEdit);
    for (QDateEdit* picker : {m_pStart, m_pEnd}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat("yyyy/MM/dd");
    }
    m_pList = Fill(GetCustomArea(IDC_LIST), new QListWidget);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The working copies are filled before ShowConditionText and FillList, which read them and not the
// analysis.
BOOL CLocateCondDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_condition = m_obj.m_locateCondition;
    m_arrRange = m_obj.m_arrRange;
    m_pDays->setValue(m_obj.m_nDays);
    SetDates(m_obj.m_dwStartDate, m_obj.m_dwEndDate);
    ShowConditionText();
    FillList();
    return TRUE;
}

void CLocateCondDlg::SetDates(uint32_t start, uint32_t end)
{
    m_pStart->setDate(QDateOfChinaTime(start));
    m_pEnd->setDate(QDateOfChinaTime(end));
}

void CLocateCondDlg::SetCondition(const CCondition& condition)
{
    m_condition = condition;
    ShowConditionText();
}

// When the analysis finds no formula for the condition the text stays empty, which also clears an
// earlier description.
void CLocateCondDlg::ShowConditionText()
{
    std::string text;
    if (m_obj.FormulaOf(m_condition))
        m_condition.GetDescription(text, false, true);
    SetDlgItemText(IDC_TEXT, text);
}

// A null entry still gets a row, with an empty name; skipping it would shift the rows against
// m_arrRange and make the remove command erase the wrong security.
void CLocateCondDlg::FillList()
{
    m_pList->clear();
    for (CSecurities* s : m_arrRange)
        m_pList->addItem(ToQString(s ? s->GetName() : std::string()));
}

void CLocateCondDlg::AddSecurities(const std::vector<CSecurities*>& chosen)
{
    AppendUniqueSecurities(m_arrRange, chosen);
    FillList();
}

BOOL CLocateCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PICK: {
        // The picker works on a copy, so m_condition changes only when it reports a choice.
        CCondition pick = m_condition;
        if (PickConditionInFormulaPicker(pick, this, 14))
            SetCondition(pick);
        return TRUE;
    }
    case IDC_ADD: {
        CSelectSecuritiesDlg picker(FALSE, this);
        if (picker.DoModal() == IDOK)
            AddSecurities(picker.m_arrChosen);
        return TRUE;
    }
    case IDC_REMOVE: {
        std::vector<int> rows;
        for (QListWidgetItem* item : m_pList->selectedItems())
            rows.push_back(m_pList->row(item));
        // Sorting through reverse iterators puts the highest row first, so an erase does not shift
        // the rows still to go. With rows 1 and 3 selected, 3 is erased and then 1; the other way
        // round, old row 3 would already sit at 2.
        std::sort(rows.rbegin(), rows.rend());
        for (int r : rows)
            if (r >= 0 && size_t(r) < m_arrRange.size())
                m_arrRange.erase(m_arrRange.begin() + r);
        FillList();
        return TRUE;
    }
    case IDC_CLEAR:
        m_arrRange.clear();
        FillList();
        return TRUE;
    default: break;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// The analysis is written only after the whole definition has passed the check. On a fault the
// message is shown and EndDialog is not reached, so the dialog stays open with the entries as
// typed.
void CLocateCondDlg::OnOK()
{
    const int days = m_pDays->value();
    const uint32_t start = uint32_t(ChinaTimeOfDate(m_pStart->date()));
    const uint32_t end = uint32_t(ChinaTimeOfDate(m_pEnd->date()));
    const LocateDefinitionFault fault =
        CheckLocateDefinition(m_obj.FormulaOf(m_condition) != nullptr, m_arrRange.size(), start, end, days);
    if (fault != LocateDefinitionFault::None) {
        QVMessageBox(LocateDefinitionMessage(fault, start, end, days), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_obj.m_locateCondition = m_condition;
    m_obj.m_arrRange = m_arrRange;
    m_obj.m_dwStartDate = start;
    m_obj.m_dwEndDate = end;
    m_obj.m_nDays = days;
    EndDialog(IDOK);
}
