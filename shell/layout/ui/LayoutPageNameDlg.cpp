/*
 * Asks for a page name in a small modal dialog and hands it back only when it is valid.
 * AskLayoutPageName passes the caption and proposal to the dialog class, whose OnInitDialog shows
 * the proposal selected for overtyping and whose OnOK trims and checks what was typed.
 */
#include "shell/layout/ui/LayoutPageNameDlg.h"

#include "controls/dialogs/QVBaseDialog.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "shell/layout/LayoutNames.h"

#include <QLineEdit>

namespace {

constexpr UINT kIdd = 27431; // a template of its own; no resource carries it
constexpr UINT kIdcName = 1001;

class CLayoutPageNameDlg : public CQVBaseDialog {
public:
    // The template is registered for each dialog and not just once, because the caption is part of
    // it and differs from call to call.
    CLayoutPageNameDlg(CWnd* parent, const std::string& caption, const std::string& proposed)
        : CQVBaseDialog((Register(caption), kIdd), parent), m_strName(proposed)
    {
    }
    BOOL OnInitDialog() override
    {
        CQVBaseDialog::OnInitDialog();
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kIdcName))) {
            edit->setText(ToQString(m_strName));
            edit->selectAll();
            edit->setFocus();
        }
        return TRUE;
    }
    void OnOK() override
    {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kIdcName));
        const std::string name = edit ? FromQString(edit->text().trimmed()) : std::string();
        // A refused name leaves the dialog open and m_strName unchanged; a missing edit counts as
        // an empty name.
        if (!IsValidPageName(name)) {
            QVMessageBox(kInvalidLayoutNameText, MB_OK | MB_ICONWARNING);
            return;
        }
        m_strName = name;
        CQVBaseDialog::OnOK();
    }
    std::string m_strName;

private:
    static void Register(const std::string& caption)
    {
        RegisterDialogTemplate({kIdd, caption, 200, 50,
                                {{DlgCtl::Static, 0, "版面名称"},
                                 {DlgCtl::Edit, kIdcName, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    }
};

} // namespace

bool AskLayoutPageName(CWnd* parent, const std::string& caption, std::string* name)
{
    // name may be null: the proposal is then empty and the typed name is dropped, but the result
    // still tells whether OK was given.
    CLayoutPageNameDlg dlg(parent, caption, name ? *name : std::string());
    if (dlg.DoModal() != IDOK)
        return false;
    if (name)
        *name = dlg.m_strName;
    return true;
}
