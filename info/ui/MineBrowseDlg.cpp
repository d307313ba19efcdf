/*
 * Shows the info records of one security as a list with the selected record's text below it. One
 * window is kept for the whole program: ShowInfoMineFor loads the security's records into it,
 * creates or refills it and brings it up. Selecting a row shows its text through the list's change
 * signal. The security buttons and typed keys move the active chart to another security first,
 * then reload the window from what the chart shows.
 */
#include "info/ui/MineBrowseDlg.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "info/ui/InfoListColumns.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "platform/text/Format.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr unsigned kMineCommand = 23336;
constexpr unsigned IDS_MINE_CAPTION = 63628; // "信息地雷-%s"

std::unique_ptr<CMineBrowseDlg>& TheWindow()
{
    static std::unique_ptr<CMineBrowseDlg> window;
    return window;
}

void RegisterMineBrowseDlgTemplate()
{
    // The static makes the registration run once, however many windows are constructed.
    static const bool done = [] {
        RegisterDialogTemplate({CMineBrowseDlg::IDD, "信息地雷", 420, 300,
                                {{DlgCtl::Custom, CMineBrowseDlg::IDC_LIST, ""},
                                 {DlgCtl::Custom, CMineBrowseDlg::IDC_TEXT, ""},
                                 {DlgCtl::Button, CMineBrowseDlg::IDC_PREV_ITEM, "上一个"},
                                 {DlgCtl::Button, CMineBrowseDlg::IDC_NEXT_ITEM, "下一个"},
                                 {DlgCtl::Button, CMineBrowseDlg::IDC_PREV_SECURITY, "前一只证券"},
                                 {DlgCtl::Button, CMineBrowseDlg::IDC_NEXT_SECURITY, "后一只证券"},
                                 {DlgCtl::Button, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The chart logic view of the frame's active child window, if it is a chart.
CChartLogicView* ActiveChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    return child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
}

// Hands the list's and the text's key presses to the window first: a digit
// or a letter opens the keyboard wizard rather than the list's own search.
class CMineKeyFilter : public QObject {
public:
    CMineKeyFilter(CMineBrowseDlg* dlg, QObject* parent) : QObject(parent), m_dlg(dlg) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            // Keys with Ctrl or Alt pass through, so Ctrl+C still copies from the text. Returning
            // true stops the key before the list or the text sees it.
            if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_dlg->OnTypedKey(ke->key()))
                return true;
        }
        return QObject::eventFilter(obj, e);
    }

private:
    CMineBrowseDlg* m_dlg;
};

} // namespace

// The comma expression registers the template before the base class receives its id.
CMineBrowseDlg::CMineBrowseDlg(CWnd* parent) : CQVModelessDlg((RegisterMineBrowseDlgTemplate(), IDD), parent) {}

CMineBrowseDlg::~CMineBrowseDlg() = default;

void CMineBrowseDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    auto fill = [this](UINT id, QWidget* child) {
        QWidget* area = GetCustomArea(id);
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        child->setParent(area);
        layout->addWidget(child);
    };
    m_pList = new QTreeWidget;
    SetInfoListHeader(m_pList);
    fill(IDC_LIST, m_pList);
    m_pText = new QPlainTextEdit;
    m_pText->setReadOnly(true);
    fill(IDC_TEXT, m_pText);
    // SelectRow relies on this connection: it only changes the current item, and the text follows.
    QObject::connect(m_pList, &QTreeWidget::currentItemChanged, m_pList, [this] { ShowSelectedText(); });
    // One filter serves both widgets; the list is its parent and deletes it.
    m_pKeyFilter = new CMineKeyFilter(this, m_pList);
    m_pList->installEventFilter(m_pKeyFilter);
    m_pText->installEventFilter(m_pKeyFilter);
}

BOOL CMineBrowseDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    if (QWidget* w = GetWidget())
        w->resize(std::max(w->width(), 640), std::max(w->height(), 480));
    // The widths are worked out from the list's viewport, so this comes after the resize.
    SetInfoListColumnWidths(m_pList);
    FillList();
    return TRUE;
}

// Only loads the records; the list on screen stays as it was until FillList runs.
BOOL CMineBrowseDlg::SetSecurity(CSecurities* security, const std::string& folder)
{
    m_pSecurity = security;
    m_strFolder = folder;
    return m_mine.LoadForSecurity(security, folder);
}

// Rebuilds the caption and the rows from the loaded records and selects the first. It does nothing
// before the controls exist.
void CMineBrowseDlg::FillList()
{
    if (!m_pList)
        return;
    SetWindowText(Format(LoadResString(IDS_MINE_CAPTION).c_str(), m_pSecurity ? m_pSecurity->GetName().c_str() : ""));
    {
        // By now the records may belong to another security, so a change signal sent while the old
        // rows go would look up text by a stale row. The block ends before SelectRow, which needs
        // the signal.
        const QSignalBlocker quiet(m_pList);
        m_pList->clear();
        for (const SInfoIndexRecord& record : m_mine.Entries())
            AddInfoListRow(m_pList, record);
    }
    m_pText->clear();
    if (m_pList->topLevelItemCount() > 0)
        SelectRow(0);
}

// Gives -1 when there is no list or no current item, which the callers treat as nothing selected.
int CMineBrowseDlg::SelectedRow() const
{
    return m_pList ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
}

void CMineBrowseDlg::SelectRow(int row)
{
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    if (!item)
        return;
    m_pList->clearSelection();
    m_pList->setCurrentItem(item); // shows its text
    item->setSelected(true);
    m_pList->scrollToItem(item);
    m_pList->setFocus();
}

void CMineBrowseDlg::ShowSelectedText()
{
    const int row = SelectedRow();
    if (row < 0 || size_t(row) >= m_mine.Entries().size())
        return;
    // FillList adds one row per record in the same order, so the row number is also the record's
    // index.
    const std::string text = m_mine.GetEntryText(&m_mine.Entries()[size_t(row)]);
    if (!text.empty())
        m_pText->setPlainText(ToQString(text));
}

void CMineBrowseDlg::OnPrevItem()
{
    const int count = m_pList ? m_pList->topLevelItemCount() : 0;
    if (count < 1)
        return;
    const int row = SelectedRow();
    if (row == 0)
        return;
    // With five rows, row 3 goes to 2, and no selection goes to the last row, 4. Row 0 has already
    // returned, so there is no wrapping.
    SelectRow(row < 0 ? count - 1 : row - 1);
}

void CMineBrowseDlg::OnNextItem()
{
    const int count = m_pList ? m_pList->topLevelItemCount() : 0;
    const int row = SelectedRow();
    if (count < 1 || row == count - 1)
        return;
    // The mirror of OnPrevItem: no selection starts at row 0, and the last row stays where it is.
    SelectRow(row < 0 ? 0 : row + 1);
}

// Returns true for every digit and letter, even when there is no wizard or the user picks nothing,
// so the list's own search never gets them. Other keys, such as the arrows, return false and keep
// their usual effect.
bool CMineBrowseDlg::OnTypedKey(int key)
{
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    if (!digit && !letter)
        return false;
    CKeyboardWizard* wizard = GetKeyboardWizard();
    if (!wizard)
        return true;
    SKeyboardItem item;
    if (wizard->RunKeyboardWizard(KEYBOARD_ITEM_SECURITY, key, &item, this) && item.kind == KEYBOARD_ITEM_SECURITY)
        if (CChartLogicView* chart = ActiveChart()) {
            // The target is read as a security only because the kind was checked above. The chart
            // is then asked for its security, so the window follows what the chart really shows.
            // Without an active chart the pick has no effect.
            chart->ChangeSecurity(reinterpret_cast<CSecurities*>(item.target), false, -1);
            ShowInfoMineFor(chart->GetCurrentSecurity());
        }
    return true;
}

BOOL CMineBrowseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PREV_ITEM: OnPrevItem(); return TRUE;
    case IDC_NEXT_ITEM: OnNextItem(); return TRUE;
    case IDC_PREV_SECURITY:
    case IDC_NEXT_SECURITY:
        if (CChartLogicView* chart = ActiveChart()) {
            // The chart does the stepping, so the order of securities is the chart's own; the
            // window has none.
            chart->StepSecurity(LOWORD(wParam) == IDC_NEXT_SECURITY);
            ShowInfoMineFor(chart->GetCurrentSecurity());
        }
        return TRUE;
    default: return CQVModelessDlg::OnCommand(wParam, lParam);
    }
}

CMineBrowseDlg* GetMineBrowseDlg() { return TheWindow().get(); }

void ShowInfoMineFor(CSecurities* security)
{
    std::unique_ptr<CMineBrowseDlg>& window = TheWindow();
    if (!window)
        window = std::make_unique<CMineBrowseDlg>(AfxGetMainWnd());
    // Must come before Create, because OnInitDialog fills the list from the records loaded here.
    window->SetSecurity(security);
    if (!window->IsWindow())
        window->Create(FALSE); // fills itself
    else
        window->FillList();
    // Also brings the window back if it was minimised.
    window->ShowWindow(SW_RESTORE);
}

void InstallMineBrowser()
{
    RegisterSubsystemCommand(kMineCommand, [](unsigned, CSecurities* current) {
        CChartLogicView* chart = ActiveChart();
        // The active chart's security goes before the one passed with the command; with neither,
        // the command reports false.
        CSecurities* security = chart ? chart->GetCurrentSecurity() : current;
        if (!security)
            return false;
        ShowInfoMineFor(security);
        return true;
    });
}

void RemoveMineBrowser()
{
    RegisterSubsystemCommand(kMineCommand, nullptr);
    // The dialog's window is destroyed while its object still exists, and only then is the object
    // released.
    if (TheWindow())
        TheWindow()->DestroyDialog();
    TheWindow().reset();
}
