/*
 * Edits the settings of an area statistics object on top of the formula tree page. SetObject
 * copies the object's settings and condition into the dialog before it is shown, BuildControls and
 * OnInitDialog turn them into controls, and the handlers work on the dialog's own copies. OnPageOK
 * validates the input and writes the copies back in one go, so leaving by any refusal or by Cancel
 * does not reach the object through it. The radio groups are handled as positions in id lists,
 * whose order has to agree with the numbers the object stores.
 */
#include "analysis/ui/AreaStatDlg.h"

#include "analysis/AreaStatObj.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "resources/StringTable.h"
#include "screening/ui/FormulaPageTemplates.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QWidget>

#include <initializer_list>
#include <iterator>

namespace {

constexpr UINT IDS_BAD_CONDITION = 62335;

// The formula picker's page with the area statistics' own choices after it.
void RegisterAreaStatDlgTemplate()
{
    // Runs once for the program, at the first construction of the dialog.
    static const bool done = [] {
        // Template 103 has to be registered before it is looked up, because the lookup's result is
        // dereferenced without a check.
        RegisterFormulaPageTemplates();
        using D = CAreaStatDlg;
        // A copy is changed, so the formula picker's own template keeps its id, caption and
        // controls.
        DialogTemplate tmpl = *FindDialogTemplate(103);
        tmpl.id = D::IDD;
        tmpl.caption = "区间状态指示";
        tmpl.widthDu = 400;
        const DialogControl own[] = {
            // Each choice's radios in a box of their own, so they exclude only one another.
            {DlgCtl::Group, 0, "数据来源"},
            {DlgCtl::Radio, D::IDC_SOURCE_CHART, "当前证券"},
            {DlgCtl::Radio, D::IDC_SOURCE_INDEX, "大盘指数"},
            {DlgCtl::Radio, D::IDC_SOURCE_CHOSEN, "指定证券"},
            {DlgCtl::Button, D::IDC_PICK, "选取"},
            {DlgCtl::Static, D::IDC_CHOSEN_NAME, ""},
            {DlgCtl::Group, 0, "显示位置"},
            {DlgCtl::Radio, D::IDC_ON_PRICE_PANE, "主图"},
            {DlgCtl::Radio, D::IDC_ON_ALL_PANES, "全部图形"},
            {DlgCtl::Group, 0, "背景"},
            {DlgCtl::Radio, D::IDC_HATCHED, "斜线"},
            {DlgCtl::Radio, D::IDC_HIGHLIGHT, "高亮色"},
        };
        // The extra controls go in ahead of the page's buttons, so those stay last in the
        // template.
        CFormulaTreeDlg::InsertBeforePageButtons(tmpl, own);
        RegisterDialogTemplate(std::move(tmpl));
        return true;
    }();
    (void)done;
}

} // namespace

CAreaStatDlg::CAreaStatDlg(CWnd* parent) : CFormulaTreeDlg((RegisterAreaStatDlgTemplate(), IDD), parent)
{
    // The mode is set in the constructor, before SetObject selects a condition and before the
    // window exists.
    SetTreeMode(kTreeMode);
}

CAreaStatDlg::~CAreaStatDlg() = default;

// Call it before DoModal, since OnInitDialog sets the radios from the members filled here. The
// object is kept as a plain pointer and must outlive the dialog. With null the result is FALSE and
// the members keep their values.
BOOL CAreaStatDlg::SetObject(CAreaStatObj* object)
{
    m_pObject = object;
    if (!object)
        return FALSE;
    m_nSource = object->m_nSource;
    m_nPosition = object->m_nPosition;
    m_nBackground = object->m_nBackground;
    m_pChosen = object->m_pChosen;
    m_condition.Copy(object->m_condition);
    // The page is given the dialog's own copy of the condition, not the one inside the object.
    SelectCondition(&m_condition);
    return TRUE;
}

void CAreaStatDlg::BuildControls(const DialogTemplate& tmpl)
{
    CFormulaTreeDlg::BuildControls(tmpl);
    // The choices stand in a column of their own right of the page.
    auto* main = qobject_cast<QBoxLayout*>(GetWidget()->layout());
    // Without a box layout at the top there is nowhere to add a column, and the controls stay
    // where the base put them.
    if (!main)
        return;
    auto* column = new QVBoxLayout;
    // The boxes that hold the choices, by the first radio of each.
    for (UINT id : {IDC_SOURCE_CHART, IDC_ON_PRICE_PANE, IDC_HATCHED})
        if (QWidget* w = GetDlgItemWidget(id); w && w->parentWidget() != GetWidget())
            column->addWidget(w->parentWidget());
    // "选取" with the chosen security's name under the sources (a template's
    // buttons go to the dialog's button row).
    QWidget* box = GetDlgItemWidget(IDC_SOURCE_CHART) ? GetDlgItemWidget(IDC_SOURCE_CHART)->parentWidget() : nullptr;
    // Either cast can give null when the base lays the group out differently; the button and name
    // then stay in their old places.
    auto* rows = box ? qobject_cast<QFormLayout*>(box->layout()) : nullptr;
    QWidget* pick = GetDlgItemWidget(IDC_PICK);
    QWidget* name = GetDlgItemWidget(IDC_CHOSEN_NAME);
    // Adding the two widgets to this form moves them into the box of the source radios.
    if (rows && pick && name)
        rows->addRow(pick, name);
    column->addStretch(1);
    main->addLayout(column, 1);
}

BOOL CAreaStatDlg::OnInitDialog()
{
    CFormulaTreeDlg::OnInitDialog();
    const UINT sources[] = {IDC_SOURCE_CHART, IDC_SOURCE_INDEX, IDC_SOURCE_CHOSEN};
    const UINT positions[] = {IDC_ON_PRICE_PANE, IDC_ON_ALL_PANES};
    const UINT backgrounds[] = {IDC_HATCHED, IDC_HIGHLIGHT};
    // The loop index is the stored value: source 2 checks the third radio, IDC_SOURCE_CHOSEN, and
    // clears the other two.
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(sources[i], m_nSource == i ? 1 : 0);
    for (int i = 0; i < 2; ++i) {
        CheckDlgButton(positions[i], m_nPosition == i ? 1 : 0);
        CheckDlgButton(backgrounds[i], m_nBackground == i ? 1 : 0);
    }
    ShowChosen();
    if (CWnd* pick = GetDlgItem(IDC_PICK))
        pick->EnableWindow(m_nSource == CAreaStatObj::AREA_SOURCE_CHOSEN);
    // Set last, so that a source change reported while the controls are being filled cannot open
    // the securities picker.
    m_bInitialised = true;
    return TRUE;
}

void CAreaStatDlg::ShowChosen()
{
    SetDlgItemText(IDC_CHOSEN_NAME, m_pChosen ? m_pChosen->GetName() : std::string());
}

// Gives the position of the first checked radio in the list: with the second of three checked the
// result is 1. When none is checked it is 0, the same as for the first.
int CAreaStatDlg::CheckedOf(std::initializer_list<UINT> ids) const
{
    int i = 0;
    for (UINT id : ids) {
        if (IsDlgButtonChecked(id) == 1u)
            return i;
        ++i;
    }
    return 0;
}

void CAreaStatDlg::OnSourceChanged()
{
    m_nSource = CheckedOf({IDC_SOURCE_CHART, IDC_SOURCE_INDEX, IDC_SOURCE_CHOSEN});
    const bool chosen = m_nSource == CAreaStatObj::AREA_SOURCE_CHOSEN;
    if (CWnd* pick = GetDlgItem(IDC_PICK))
        pick->EnableWindow(chosen);
    // Choosing this source opens the picker at once. Cancelling it leaves the source on the chosen
    // security, and OnPageOK then asks for one if there is still none.
    if (chosen && m_bInitialised)
        OnPickSecurity();
}

void CAreaStatDlg::OnPickSecurity()
{
    CSelectSecuritiesDlg picker(TRUE, this);
    // A cancelled or empty choice keeps the security chosen before.
    if (picker.DoModal() != IDOK || !picker.m_pLastChosen)
        return;
    m_pChosen = picker.m_pLastChosen;
    ShowChosen();
}

void CAreaStatDlg::OnPageOK()
{
    // ReadCondition must succeed before Condition is copied below; on failure the dialog stays
    // open with a message.
    if (!ReadCondition()) {
        QVMessageBox(LoadResString(IDS_BAD_CONDITION));
        return;
    }
    m_condition.Copy(Condition());
    m_nSource = CheckedOf({IDC_SOURCE_CHART, IDC_SOURCE_INDEX, IDC_SOURCE_CHOSEN});
    m_nPosition = CheckedOf({IDC_ON_PRICE_PANE, IDC_ON_ALL_PANES});
    m_nBackground = CheckedOf({IDC_HATCHED, IDC_HIGHLIGHT});
    // The chosen source needs a security. The check stands before the write to the object, so a
    // refusal here leaves that untouched.
    if (m_nSource == CAreaStatObj::AREA_SOURCE_CHOSEN && !m_pChosen) {
        QVMessageBox("请选择证券");
        return;
    }
    // The object changes only when the dialog closes with OK.
    if (m_pObject) {
        m_pObject->m_nSource = m_nSource;
        m_pObject->m_nPosition = m_nPosition;
        m_pObject->m_nBackground = m_nBackground;
        m_pObject->m_pChosen = m_pChosen;
        m_pObject->m_condition.Copy(m_condition);
    }
    EndDialog(IDOK);
}

BOOL CAreaStatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The handled clicks end here; other commands go to the formula page, which has buttons and a
    // tree of its own.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SOURCE_CHART:
        case IDC_SOURCE_INDEX:
        case IDC_SOURCE_CHOSEN: OnSourceChanged(); return TRUE;
        case IDC_PICK: OnPickSecurity(); return TRUE;
        default: break;
        }
    }
    return CFormulaTreeDlg::OnCommand(wParam, lParam);
}
