/*
 * Builds the block dialog from tab pages and turns them into one OK or Cancel. OnInitDialog makes
 * the block page first and, outside picker mode, the colour and combination pages; the last one
 * needs the block page's pointer. OnOK commits the colours, then lets the block page's selection
 * decide whether the dialog closes. One process-wide handler tells the views of changes, both from
 * here and through NotifyBlockViews.
 */
#include "securities/ui/BlockManagerDlg.h"

#include "platform/core/MessageBox.h"
#include "securities/ui/BlockColorSetDlg.h"
#include "securities/ui/CompBlockDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

std::function<void()>& ColorsChanged()
{
    static std::function<void()> handler;
    return handler;
}

void RegisterBlockManagerDlgTemplates()
{
    // The static's initialiser runs the lambda once per process; the constructor calls this before
    // the base class is built, since the base gets the template's id.
    static const bool done = [] {
        RegisterDialogTemplate({CBlockManagerDlg::IDD, "", 330, 250,
                                {{DlgCtl::Custom, CBlockManagerDlg::IDC_TABS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The tab control takes Escape typed on a tab as a character for itself: it
// does not close the dialog from there.
class CBlockManTabCtrl : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QTabWidget::keyPressEvent(e);
    }
};

} // namespace

void SetBlockColorsChangedHandler(std::function<void()> handler) { ColorsChanged() = std::move(handler); }

CBlockManagerDlg::CBlockManagerDlg(CWnd* parent, BOOL pickerOnly)
    : CQVBaseDialog((RegisterBlockManagerDlgTemplates(), IDD), parent), m_strTitle("选择板块"), m_bPickerOnly(pickerOnly)
{
}

CBlockManagerDlg::~CBlockManagerDlg() = default;

void CBlockManagerDlg::AddPage(CDialog& page, const std::string& title)
{
    // A page that cannot be created gets no tab, and the caller is not told.
    if (!page.Create(page.GetTemplateId(), this))
        return;
    QWidget* w = page.GetWidget();
    // Detached from the dialog and turned from a popup with a caption into a child, the page can
    // be taken over by the tab control.
    w->setParent(nullptr);
    page.ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
    // The tab shows a page when it becomes current; showing the others now would lay them over the first.
    if (m_pTabs->addTab(w, QString::fromStdString(title)) == 0)
        w->show();
}

BOOL CBlockManagerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    QWidget* area = GetCustomArea(IDC_TABS);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new CBlockManTabCtrl(area);
    layout->addWidget(m_pTabs);

    // The callback lets the page finish the whole dialog as the OK button would.
    m_pBlockPage = std::make_unique<CSelectBlockDlg>(m_state, [this] { OnOK(); }, this);
    AddPage(*m_pBlockPage, m_state.selfSelected ? "自选股" : m_strTitle);
    if (m_pPreset)
        m_pBlockPage->SelectBlock(m_pPreset);
    if (!m_bPickerOnly) {
        m_pColorPage = std::make_unique<CBlockColorSetDlg>(this);
        AddPage(*m_pColorPage, "板块颜色");
        m_pCombinationPage = std::make_unique<CCompBlockDlg>(this);
        m_pCombinationPage->m_pOwnerPage = m_pBlockPage.get();
        AddPage(*m_pCombinationPage, "板块组合");
    }
    SetWindowText(m_strTitle);
    return TRUE;
}

void CBlockManagerDlg::OnOK()
{
    if (!m_bPickerOnly && m_pColorPage) {
        m_pColorPage->OnOK();
        if (m_pColorPage->m_bChanged && ColorsChanged())
            ColorsChanged()();
    }
    // -1 ends with Cancel, 0 keeps the dialog open, other values end with OK. The colours above
    // are already written by then, even on 0.
    const int answer = m_pBlockPage ? m_pBlockPage->CollectSelection() : 1;
    if (answer == -1)
        EndDialog(IDCANCEL);
    else if (answer != 0)
        EndDialog(IDOK);
}

void CBlockManagerDlg::OnCancel()
{
    if (m_pBlockPage)
        m_pBlockPage->OnClosePage();
    EndDialog(IDCANCEL);
}

void NotifyBlockViews()
{
    if (ColorsChanged())
        ColorsChanged()();
}
