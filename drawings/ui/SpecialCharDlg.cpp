/*
 * Runs the symbol picker either as a window that stays open or as a modal box. BuildControls puts
 * the tab control into the template's custom area, OnInitDialog fills it with new pages, and the
 * selection methods read the pages' grids directly. m_bModal, set only while DoModal runs, decides
 * which base class ends the dialog. The page and double-click options are read in OnInitDialog, so
 * they must be set before the window is made.
 */
#include "drawings/ui/SpecialCharDlg.h"

#include "drawings/SpecialCharTable.h"
#include "drawings/ui/SpecialIconDlg.h"
#include "drawings/ui/SpecialWordDlg.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Messages.h"
#include "resources/StringTable.h"

#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr UINT kIdsWordTab = 63601; // "特殊符号"
constexpr UINT kIdsIconTab = 63602; // "图标"
// The pages: 11 by 9 icon cells, or 8 character columns of 34 pixels.
constexpr int kPageWidth = 290, kPageHeight = 240;
constexpr int kTabBarHeight = 28;

// Called while the base class is being constructed, so the template is registered before its id is
// used. The lookup keeps a second picker from registering it again.
UINT PickerTemplate()
{
    if (!FindDialogTemplate(CSpecialCharDlg::IDD))
        RegisterDialogTemplate({CSpecialCharDlg::IDD, "选择符号", 204, 190,
                                {{DlgCtl::Custom, CSpecialCharDlg::IDC_TAB, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return CSpecialCharDlg::IDD;
}

} // namespace

CSpecialCharDlg::CSpecialCharDlg(CWnd* parent) : CQVModelessDlg(PickerTemplate(), parent) {}

CSpecialCharDlg::~CSpecialCharDlg() = default;

void CSpecialCharDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_TAB);
    if (!area)
        return;
    // 290 + 8 = 298 wide and 240 + 28 + 4 = 272 high: a page placed at (4, 28) keeps 4 pixels free
    // at the left, right and bottom.
    area->setFixedSize(kPageWidth + 8, kPageHeight + kTabBarHeight + 4);
    m_tabs.m_ptTabWindow = CPoint(4, kTabBarHeight);
    m_tabs.Create(WS_VISIBLE, CRect(0, 0, kPageWidth + 8, kPageHeight + kTabBarHeight + 4), this, IDC_TAB);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs.GetWidget());
}

BOOL CSpecialCharDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // The pages go with the window; a window made again makes them again.
    m_tabs.DeleteAllItems();
    // The icon page is added first and so has tab index 0, the character page 1; HasSelection
    // relies on this order.
    m_pIconPage = std::make_unique<CSpecialIconDlg>();
    m_pIconPage->Create(&m_tabs, CRect(0, 0, kPageWidth, kPageHeight), this, m_bDoubleClickOk);
    m_tabs.AddTabWindow(m_pIconPage.get(), LoadResString(kIdsIconTab));
    // Dropped even when no new one follows, so a window made again without the character page
    // keeps no old one.
    m_pWordPage.reset();
    if (m_bWordPage) {
        m_pWordPage = std::make_unique<CSpecialWordDlg>();
        m_pWordPage->Create(&m_tabs, CRect(0, 0, kPageWidth, kPageHeight));
        m_tabs.AddTabWindow(m_pWordPage.get(), LoadResString(kIdsWordTab));
    }
    m_nChosenIcon = -1;
    return TRUE;
}

// A page that does not exist counts as having nothing selected (-1).
BOOL CSpecialCharDlg::GetSelection(SSpecialSelection& selection) const
{
    const int icon = m_pIconPage ? m_pIconPage->Icons().Selected() : -1;
    const int character = m_pWordPage ? m_pWordPage->Characters().Selected() : -1;
    return ResolveSpecialSelection(m_tabs.GetCurSel(), icon, SharedImageCount(), character, &selection) ? TRUE
                                                                                                         : FALSE;
}

void CSpecialCharDlg::ClearSelection()
{
    if (m_pIconPage)
        m_pIconPage->Icons().SetSelected(-1);
    if (m_pWordPage)
        m_pWordPage->Characters().ClearSelection();
}

// Only the tab in front counts: an icon selected on tab 0 is not reported while tab 1 is shown.
BOOL CSpecialCharDlg::HasSelection() const
{
    switch (m_tabs.GetCurSel()) {
    case 0: return m_pIconPage && m_pIconPage->Icons().Selected() >= 0;
    case 1: return m_pWordPage && m_pWordPage->Characters().Selected() >= 0;
    default: return FALSE;
    }
}

int CSpecialCharDlg::DoModal()
{
    m_bModal = true;
    const int result = CQVModelessDlg::DoModal();
    m_bModal = false;
    return result;
}

void CSpecialCharDlg::OnOK()
{
    // Taken before the dialog ends, so callers read the choice from this member and need not ask
    // the page.
    m_nChosenIcon = m_pIconPage ? m_pIconPage->Icons().Selected() : -1;
    if (m_bModal)
        CDialog::OnOK();
    else
        CQVModelessDlg::OnOK();
}

void CSpecialCharDlg::OnCancel()
{
    if (m_bModal)
        CDialog::OnCancel();
    else
        CQVModelessDlg::OnCancel();
}

LRESULT CSpecialCharDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Closing the window in a modal run counts as cancel, so DoModal returns; the message is not
    // passed on.
    if (m_bModal && msg == WM_CLOSE) {
        CDialog::OnCancel();
        return 0;
    }
    return CQVModelessDlg::WindowProc(msg, wParam, lParam);
}

int CSpecialCharDlg::PickIcon(CWnd* parent)
{
    CSpecialCharDlg dlg(parent);
    dlg.m_bWordPage = FALSE;
    dlg.m_bDoubleClickOk = TRUE;
    // OK without a selected icon also gives -1, through m_nChosenIcon. With 40 images, cell 39
    // returns 39 and cell 40 returns -1.
    if (dlg.DoModal() != IDOK)
        return -1;
    // An empty cell after the last image is no image.
    return dlg.m_nChosenIcon < SharedImageCount() ? dlg.m_nChosenIcon : -1;
}
