/*
 * Shows the about box: program icon, version, maker, contact and a web link. The dialog template
 * is registered on first use; the base class builds plain rows from it, BuildControls rearranges
 * them around the icon, and OnInitDialog fills in the texts. The controls are found by their ids
 * throughout, so the template and both methods must agree on them.
 */
#include "shell/ui/AboutDlg.h"

#include "foundation/util/VersionNumber.h"
#include "platform/gui/QtConvert.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

void RegisterAboutDialogTemplate()
{
    // The constructor comes through here for each dialog, so a template already registered is left
    // as it is.
    if (FindDialogTemplate(IDD_ABOUTBOX))
        return;
    RegisterDialogTemplate({IDD_ABOUTBOX, "关于", 235, 75,
                            {{DlgCtl::Static, 0, "主程序版本:"},
                             {DlgCtl::Static, IDC_ABOUT_VERSION, ""},
                             {DlgCtl::Static, IDC_ABOUT_MAKER, ""},
                             {DlgCtl::Static, IDC_ABOUT_WEB, ""},
                             {DlgCtl::Static, IDC_ABOUT_CONTACT, ""},
                             {DlgCtl::DefButton, IDOK, "确定"}}});
}

// The comma expression registers the template before the base constructor receives its id.
CAboutDlg::CAboutDlg(SAboutIdentity identity, CWnd* parent)
    : CQVBaseDialog((RegisterAboutDialogTemplate(), IDD_ABOUTBOX), parent), m_identity(std::move(identity))
{
}

std::string CAboutDlg::VersionLine(uint32_t version)
{
    return "  V" + FormatVersionNumber(version);
}

void CAboutDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // The program icon goes to the left of the text lines, and the version
    // caption beside its line.
    auto* main = qobject_cast<QVBoxLayout*>(GetWidget()->layout());
    // If the base class did not put a form layout first, the dialog keeps the plain arrangement,
    // without the icon.
    if (!main || main->count() == 0)
        return;
    auto* form = qobject_cast<QFormLayout*>(main->itemAt(0)->layout());
    if (!form)
        return;
    QWidget* version = GetDlgItemWidget(IDC_ABOUT_VERSION);
    // Starts at row 1 because the caption is expected in the row just above the version line.
    for (int row = 1; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::SpanningRole);
        QLayoutItem* above = form->itemAt(row - 1, QFormLayout::SpanningRole);
        if (!item || item->widget() != version || !above || !above->widget())
            continue;
        // The lower row is taken out first, so row - 1 still numbers the caption's row. With the
        // version in row 1, both rows go and the joined one is inserted as row 0.
        QWidget* caption = above->widget();
        // The rows' layout items are ours once taken; their widgets go on.
        for (const QFormLayout::TakeRowResult& taken : {form->takeRow(row), form->takeRow(row - 1)}) {
            delete taken.labelItem;
            delete taken.fieldItem;
        }
        form->insertRow(row - 1, caption, version);
        break;
    }
    // Detaches the form from the main layout without deleting it; a layout can have only one
    // parent, and the form is about to move into the new row beside the icon.
    main->takeAt(0);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(GetWidget());
    icon->setPixmap(m_hIcon.pixmap(32, 32));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(icon, 0, Qt::AlignTop);
    // Stretch 1 against the icon's 0 gives the text lines the spare width.
    top->addLayout(form, 1);
    main->insertLayout(0, top);
}

BOOL CAboutDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetWindowText(Caption());
    SetDlgItemText(IDC_ABOUT_VERSION, VersionLine(kHostVersion));
    SetDlgItemText(IDC_ABOUT_MAKER, std::string()); // the maker text is empty in this program
    SetDlgItemText(IDC_ABOUT_CONTACT, ContactLine());
    SetDlgItemText(IDC_ABOUT_WEB, WebLine());
    // The label's text and the link's target are set separately; changing one leaves the other as
    // it was.
    m_webLink.SetURL(WebTarget());
    m_webLink.SubclassDlgItem(IDC_ABOUT_WEB, this);
    return TRUE;
}
