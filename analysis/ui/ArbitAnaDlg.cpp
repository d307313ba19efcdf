/*
 * Lets the user pair two securities and choose subtraction or division. ShowArbitAnaForSecurity
 * fills in the first leg and runs the dialog modally, and OnInitDialog copies the members into the
 * controls that BuildControls has laid out. Button clicks go through OnCommand to PickLeg and end
 * in SetLeg, which changes a leg and its text together. OnOK reads the radios back and keeps the
 * dialog open while a leg is missing.
 */
#include "analysis/ui/ArbitAnaDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {

void RegisterArbitAnaDlgTemplate()
{
    // The initialiser of a function-local static runs once, so opening the dialog again does not
    // register the template a second time.
    static const bool done = [] {
        using D = CArbitAnaDlg;
        RegisterDialogTemplate({D::IDD, "套利分析", 240, 110,
                                {{DlgCtl::Edit, D::IDC_FIRST_TEXT, ""},
                                 {DlgCtl::Button, D::IDC_FIRST, "第一腿"},
                                 {DlgCtl::Radio, D::IDC_SUBTRACT, "相减 -"},
                                 {DlgCtl::Radio, D::IDC_DIVIDE, "相除 /"},
                                 {DlgCtl::Edit, D::IDC_SECOND_TEXT, ""},
                                 {DlgCtl::Button, D::IDC_SECOND, "第二腿"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The string resource is used as a format and must take two strings, code then name. The security
// must not be null; callers check that first.
std::string LegText(int leg, const CSecurities* s)
{
    return Format(LoadResString(leg == 0 ? 63151u : 63153u).c_str(), s->GetCode().c_str(), s->GetName().c_str());
}

} // namespace

// The comma expression registers the template before the base constructor is given its id.
CArbitAnaDlg::CArbitAnaDlg(CWnd* parent) : CQVBaseDialog((RegisterArbitAnaDlgTemplate(), IDD), parent) {}

void CArbitAnaDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds one layout at a time, so the base's must go before the grid can be installed.
    // Deleting a layout leaves its widgets alive, and they are placed again below.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    grid->addWidget(GetDlgItemWidget(IDC_FIRST_TEXT), 0, 0, 1, 2);
    grid->addWidget(GetDlgItemWidget(IDC_FIRST), 0, 2);
    grid->addWidget(GetDlgItemWidget(IDC_SUBTRACT), 1, 0);
    grid->addWidget(GetDlgItemWidget(IDC_DIVIDE), 1, 1);
    grid->addWidget(GetDlgItemWidget(IDC_SECOND_TEXT), 2, 0, 1, 2);
    grid->addWidget(GetDlgItemWidget(IDC_SECOND), 2, 2);
    grid->addWidget(GetDlgItemWidget(IDOK), 3, 1);
    grid->addWidget(GetDlgItemWidget(IDCANCEL), 3, 2);
    for (UINT id : {UINT(IDC_FIRST_TEXT), UINT(IDC_SECOND_TEXT)})
        if (auto* edit = dynamic_cast<QLineEdit*>(GetDlgItemWidget(id))) {
            edit->setReadOnly(true);
            edit->setMinimumWidth(260);
        }
}

BOOL CArbitAnaDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_pFirst)
        SetDlgItemText(IDC_FIRST_TEXT, LegText(0, m_pFirst));
    // Without a second leg the box shows string 63152 instead of a code and name.
    SetDlgItemText(IDC_SECOND_TEXT, m_pSecond ? LegText(1, m_pSecond) : LoadResString(63152));
    if (auto* r = dynamic_cast<QRadioButton*>(GetDlgItemWidget(m_nOperation == 1 ? IDC_DIVIDE : IDC_SUBTRACT)))
        r->setChecked(true);
    return TRUE;
}

void CArbitAnaDlg::SetLeg(int leg, CSecurities* security)
{
    // A null security leaves the leg as it was, so PickLeg can pass on an empty choice without a
    // check of its own.
    if (!security)
        return;
    (leg == 0 ? m_pFirst : m_pSecond) = security;
    SetDlgItemText(leg == 0 ? IDC_FIRST_TEXT : IDC_SECOND_TEXT, LegText(leg, security));
}

void CArbitAnaDlg::PickLeg(int leg)
{
    CSelectSecuritiesDlg picker(TRUE, this);
    if (picker.DoModal() != IDOK)
        return;
    // The security last chosen wins; failing that the first of the chosen list is taken, and null
    // when that list is empty too.
    CSecurities* chosen = picker.m_pLastChosen ? picker.m_pLastChosen
                                               : (picker.m_arrChosen.empty() ? nullptr : picker.m_arrChosen.front());
    SetLeg(leg, chosen);
}

void CArbitAnaDlg::OnOK()
{
    // The operation is stored before the legs are checked, so it is kept even when OK is refused.
    if (auto* r = dynamic_cast<QRadioButton*>(GetDlgItemWidget(IDC_DIVIDE)))
        m_nOperation = r->isChecked() ? 1 : 0;
    if (!m_pFirst || !m_pSecond) {
        QVMessageBox(LoadResString(62335), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CQVBaseDialog::OnOK();
}

BOOL CArbitAnaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_FIRST: PickLeg(0); return TRUE;
    case IDC_SECOND: PickLeg(1); return TRUE;
    default: break;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

bool ShowArbitAnaForSecurity(CSecurities* security)
{
    if (!security)
        return true; // a chart without a security: nothing
    // The leg is set before DoModal because OnInitDialog reads it to fill the first text.
    CArbitAnaDlg dialog(AfxGetMainWnd());
    dialog.m_pFirst = security;
    // Nothing consumes the legs yet: the user hears so rather than a silent OK.
    if (dialog.DoModal() == IDOK)
        QVMessageBox("「套利分析图」尚未提供", MB_OK | MB_ICONINFORMATION);
    return true;
}
