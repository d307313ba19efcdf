/*
 * Runs the dialog that edits one quick tool. Values pass through three places: the item, the
 * dialog's members and the controls. ExchangeItem moves them between item and members, and
 * DoDataExchange between members and controls. The caller therefore loads the item before showing
 * the dialog, and OnOK writes it back once the input passes its checks. The built-in image number
 * has no control of its own: it lives in a member and is painted straight onto the dialog.
 */
#include "shell/accel/ui/AddAccelToolDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/StringUtil.h"
#include "shell/accel/AccelToolItem.h"
#include "shell/accel/ui/SharedImages.h"

namespace {

// A static inside a function is created on first use, so the picker can be installed even during
// the start-up of other static objects.
CAddAccelToolDLg::ImagePicker& picker()
{
    static CAddAccelToolDLg::ImagePicker p;
    return p;
}

void registerTemplate()
{
    // The initialiser of a static runs once, so the template is registered one time however many
    // dialogs are created.
    static const bool done = [] {
        using D = CAddAccelToolDLg;
        RegisterDialogTemplate({D::IDD, "增加快速工具项", 200, 120,
                                {{DlgCtl::Static, 0, "工具项"},
                                 {DlgCtl::Edit, D::IDC_CAPTION, ""},
                                 {DlgCtl::Static, 0, "简称"},
                                 {DlgCtl::Edit, D::IDC_SHORT_NAME, ""},
                                 {DlgCtl::Check, D::IDC_USE_ICON, "使用图标"},
                                 {DlgCtl::Check, D::IDC_CUSTOM_ICON, "自设图标"},
                                 {DlgCtl::Static, 0, "图标"},
                                 {DlgCtl::Edit, D::IDC_ICON_FILE, ""},
                                 {DlgCtl::Button, D::IDC_BROWSE, "..."},
                                 {DlgCtl::Static, D::IDC_PREVIEW, ""},
                                 {DlgCtl::Static, 0, "描述"},
                                 {DlgCtl::Edit, D::IDC_DESCRIPTION, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

void CAddAccelToolDLg::SetImagePicker(ImagePicker p) { picker() = std::move(p); }

CAddAccelToolDLg::CAddAccelToolDLg(CWnd* parent) : CQVBaseDialog(IDD, parent) { registerTemplate(); }

// Lets the base build every control, then moves the browse button into the row of the icon file
// field. If either control is absent, the base layout stays.
void CAddAccelToolDLg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // "..." belongs beside the icon file it picks, not among the dialog's buttons.
    QWidget* edit = GetDlgItemWidget(IDC_ICON_FILE);
    QWidget* browse = GetDlgItemWidget(IDC_BROWSE);
    if (!edit || !browse)
        return;
    for (QFormLayout* form : GetWidget()->findChildren<QFormLayout*>()) {
        // The row stays -1 when this form does not hold the field, and the search goes on with the
        // next form.
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(edit, &row, &role);
        if (row < 0)
            continue;
        auto* pair = new QHBoxLayout;
        // The field must leave its cell first, as the cell has to be empty before the combined
        // layout can take it.
        form->removeWidget(edit);
        pair->addWidget(edit, 1);
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        pair->addWidget(browse);
        form->setLayout(row, QFormLayout::FieldRole, pair);
        break;
    }
}

BOOL CAddAccelToolDLg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    ShowPreview();
    return TRUE;
}

void CAddAccelToolDLg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_CAPTION, m_strCaption);
    DDX_Text(dx, IDC_SHORT_NAME, m_strShortName);
    DDX_Text(dx, IDC_ICON_FILE, m_strIconFile);
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    DDX_Check(dx, IDC_USE_ICON, m_bUseIcon);
    DDX_Check(dx, IDC_CUSTOM_ICON, m_bCustomIcon);
}

// Touches members only; controls already on screen do not change until the data exchange runs.
void CAddAccelToolDLg::ExchangeItem(CAccelToolItem* item, BOOL toItem)
{
    if (!item)
        return;
    // Remembered in both directions, because OnOK writes to this pointer. The item is not owned
    // and must outlive the dialog's use of it.
    m_pItem = item;
    if (toItem) {
        item->m_strCaption = m_strCaption;
        item->m_strShortName = m_strShortName;
        item->m_strDescription = m_strDescription;
        item->m_strIconFile = m_strIconFile;
        item->m_bCustomIcon = m_bCustomIcon ? 1 : 0;
        item->m_bUseIcon = m_bUseIcon ? 1 : 0;
        item->m_nImageIndex = m_nImageIndex;
        return;
    }
    m_strCaption = item->m_strCaption;
    m_strShortName = item->m_strShortName;
    m_strDescription = item->m_strDescription;
    m_strIconFile = item->m_strIconFile;
    m_bCustomIcon = item->m_bCustomIcon ? TRUE : FALSE;
    m_bUseIcon = item->m_bUseIcon ? TRUE : FALSE;
    m_nImageIndex = item->m_nImageIndex;
}

// The low word of wParam names the control and the high word the notification; everything except a
// click on the browse button goes to the base.
BOOL CAddAccelToolDLg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CAddAccelToolDLg::OnBrowse()
{
    // Fetches the controls first, so that the check box as it is now, not as it was when the
    // dialog opened, decides which picker runs, and a typed path becomes the starting point.
    UpdateData(TRUE);
    if (m_bCustomIcon) {
        FileDialogRequest request;
        request.open = true;
        request.defaultExt = "ico";
        request.filter = "图标文件(*.ico;*.bmp)|*.ico;*.bmp||";
        request.initialPath = m_strIconFile;
        std::string path;
        if (PromptForFileName(this, request, &path)) {
            m_strIconFile = path;
            SetDlgItemText(IDC_ICON_FILE, path);
        }
        return;
    }
    // With no picker installed, the button does nothing for built-in images.
    if (!picker())
        return;
    const int chosen = picker()(this);
    // A negative answer means nothing was chosen, and the earlier image stays.
    if (chosen >= 0) {
        m_nImageIndex = chosen;
        ShowPreview();
        Invalidate();
    }
}

// The placeholder is shown only while no image is chosen; once there is one it is hidden, so that
// it does not cover what OnPaint draws in its place.
void CAddAccelToolDLg::ShowPreview()
{
    if (CWnd* preview = GetDlgItem(IDC_PREVIEW))
        preview->ShowWindow(m_nImageIndex >= 0 ? SW_HIDE : SW_SHOW);
}

void CAddAccelToolDLg::OnPaint()
{
    // Created before the early returns, so the paint request is answered even when there is
    // nothing to draw.
    CPaintDC dc(this);
    if (m_nImageIndex < 0)
        return;
    CWnd* preview = GetDlgItem(IDC_PREVIEW);
    if (!preview)
        return;
    CRect rc;
    // The hidden placeholder still supplies the position; its rectangle comes in screen
    // coordinates and must be converted for the dialog's surface.
    preview->GetWindowRect(&rc);
    ScreenToClient(&rc);
    DrawSharedImage(&dc, m_nImageIndex, CPoint(rc.left, rc.top));
}

void CAddAccelToolDLg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Only the chosen kind of button is checked: a text button needs a short name that is not
    // blank, a custom icon an existing file, a built-in one an image number of 0 or more. Each
    // failure returns with the dialog open and the item untouched.
    if (!m_bUseIcon) {
        m_strShortName = Trim(m_strShortName);
        if (m_strShortName.empty()) {
            QVMessageBox("请输入简称");
            return;
        }
    } else if (m_bCustomIcon) {
        if (m_strIconFile.empty()) {
            QVMessageBox("请选择图标");
            return;
        }
        std::error_code ec;
        // The form with an error code reports an unreadable path as false instead of throwing.
        if (!std::filesystem::is_regular_file(m_strIconFile, ec)) {
            QVMessageBox("指定的文件不存在");
            return;
        }
    } else if (m_nImageIndex < 0) {
        QVMessageBox("请选择图标");
        return;
    }
    // Writes all values, including those of the kinds not in use, so a path survives a switch to
    // text. Without a remembered item this does nothing.
    ExchangeItem(m_pItem, TRUE);
    CQVBaseDialog::OnOK();
}
