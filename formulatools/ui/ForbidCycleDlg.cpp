/*
 * Edits a formula's forbidden periods as a grid of check boxes, with a combo for the default
 * period. BuildControls keeps the controls made from the template but arranges them anew.
 * OnInitDialog spreads the formula's mask over the boxes, and OnOK gathers them into a mask again,
 * so the two conversions in ForbiddenPeriods.h must agree on the order. SetFormula has to be
 * called before the dialog opens, because the formula is read only in OnInitDialog.
 */
#include "formulatools/ui/ForbidCycleDlg.h"

#include "controls/ui/DialogControls.h"
#include "formula/FormulaObject.h"
#include "formulatools/ForbiddenPeriods.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The position in this table is the box index and also fixes the control id, so reordering the
// texts would label the wrong periods.
constexpr const char* kBoxTexts[kForbiddenPeriodBoxes] = {
    "实时图", "分笔成交", "1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线", "日线",
    "周线",   "月线",     "年线",    "季线",    "半年线",   "多秒线",   "多分钟线", "多日线"};
// 多秒线 (period 14) is not offered either.
constexpr int kMultiSecondBox = 13;
constexpr int kMultiDayBox = 15;

UINT ForbidTemplate()
{
    if (!FindDialogTemplate(IDD_FORBID_CYCLE)) {
        DialogTemplate t{IDD_FORBID_CYCLE, "公式禁用分析周期设置", 236, 150, {{DlgCtl::Group, 0, "禁用周期"}}};
        // Box 0 gets id 1082 and box 13 gets 1095; the run of ids must stay below
        // IDC_FORBID_DEFAULT, 1132.
        for (int i = 0; i < kForbiddenPeriodBoxes; ++i)
            t.controls.push_back({DlgCtl::Check, static_cast<UINT>(IDC_FORBID_FIRST_BOX + i), kBoxTexts[i]});
        t.controls.push_back({DlgCtl::Static, 0, "默认周期"});
        t.controls.push_back({DlgCtl::DropList, IDC_FORBID_DEFAULT, ""});
        t.controls.push_back({DlgCtl::DefButton, IDOK, "确认"});
        t.controls.push_back({DlgCtl::Button, IDCANCEL, "取消"});
        RegisterDialogTemplate(std::move(t));
    }
    return IDD_FORBID_CYCLE;
}

} // namespace

CForbidCycleDlg::CForbidCycleDlg(CWnd* parent) : CQVBaseDialog(ForbidTemplate(), parent) {}

void CForbidCycleDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget can have only one layout, so the base class's must go before a new one is set on
    // body. Deleting a layout does not delete the widgets it arranged.
    delete body->layout();
    auto* group = new QGroupBox("禁用周期", body);
    auto* boxes = new QGridLayout(group);
    for (int i = 0; i < kForbiddenPeriodBoxes; ++i) {
        QWidget* box = GetDlgItemWidget(IDC_FORBID_FIRST_BOX + i);
        box->setParent(group);
        // Four boxes to a row: box 7 lands in row 1, column 3.
        boxes->addWidget(box, i / 4, i % 4);
    }
    // Hidden, not removed: the loops below still reach the box, so a tick that came from the mask
    // goes back through OnOK although the user never sees it.
    GetDlgItemWidget(IDC_FORBID_FIRST_BOX + kMultiSecondBox)->setVisible(false);
    GetDlgItemWidget(IDC_FORBID_FIRST_BOX + kMultiDayBox)->setVisible(false);
    // The template's own group box and label stay out of sight.
    for (QGroupBox* old : body->findChildren<QGroupBox*>())
        if (old != group)
            old->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("默认周期", body));
    row->addWidget(GetDlgItemWidget(IDC_FORBID_DEFAULT), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GetDlgItemWidget(IDOK));
    buttons->addWidget(GetDlgItemWidget(IDCANCEL));
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(group);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

BOOL CForbidCycleDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    ApplySchemeToDialog(GetWidget());
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    m_cycle.AttachCombo(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FORBID_DEFAULT)));
    const uint16_t mask = m_pFormula ? m_pFormula->m_wForbiddenPeriods : 0;
    // Without a formula nothing is forbidden and the default is 8, which is 日线 (box 7) when
    // periods are counted as box index plus one.
    m_cycle.FillForFormula(mask, m_pFormula ? m_pFormula->m_wDefaultPeriod : 8, TRUE);
    const ForbiddenPeriodBoxes ticked = ForbiddenBoxesOfMask(mask);
    for (int i = 0; i < kForbiddenPeriodBoxes; ++i)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_FORBID_FIRST_BOX + i)))
            box->setChecked(ticked[i]);
    return TRUE;
}

void CForbidCycleDlg::OnOK()
{
    if (m_pFormula) {
        // Starts with all boxes unticked, so a box that cannot be found counts as not forbidden.
        ForbiddenPeriodBoxes ticked{};
        for (int i = 0; i < kForbiddenPeriodBoxes; ++i)
            if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_FORBID_FIRST_BOX + i)))
                ticked[i] = box->isChecked();
        m_pFormula->m_wForbiddenPeriods = ForbiddenMaskOfBoxes(ticked);
        m_pFormula->m_wDefaultPeriod = m_cycle.GetSelectedCycle();
    }
    EndDialog(IDOK);
}
