/*
 * Builds the docking pane at the main window's left edge and fills its tab control with a tree for
 * each tab. SetCenterPanelTree puts makers into a static table, and CCenterPanel::Create reads
 * that table once, so a later registration does not reach a panel that is already built. Create
 * goes from pane to tab control to trees and connects the activation callback last. After that, a
 * tab change travels from the Qt signal through CCenterPanelTab::m_onActivated to TabActivated,
 * which calls the tree's own callback.
 */
#include "shell/mainframe/CenterPanel.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"
#include "platform/text/Format.h"
#include "platform/uikit/DockingPaneManager.h"
#include "resources/StringTable.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>

namespace {

CCenterPanel* g_panel = nullptr;

struct STabEntry {
    UINT captionId;
    const char* caption;
};
// In tab order; the control id of tab n's tree is n + 2.
constexpr STabEntry kTabs[CENTER_TAB_COUNT] = {
    {62216, "公式"}, {63073, "板块"}, {63604, "画线"}, {62220, "资讯"}, {63807, "工具"},
};
constexpr UINT kPaneCaptionId = 62219; // "管理面板"
constexpr int kPaneWidth = 235, kPaneHeight = 120;
constexpr COLORREF kStandInText = RGB(192, 192, 192);
constexpr COLORREF kTabText = RGB(192, 192, 192);
constexpr COLORREF kSelectedTabText = RGB(255, 255, 255);
constexpr COLORREF kTreeGround = RGB(32, 32, 32);

// The table is a function-local static, so it is constructed on first use and can take
// registrations at any point of start-up. The index is not checked here; callers must keep it
// within 0 to CENTER_TAB_COUNT - 1.
SCenterPanelTree& Registered(int index)
{
    static SCenterPanelTree trees[CENTER_TAB_COUNT];
    return trees[index];
}

std::string Rgb(COLORREF c)
{
    return Format("rgb(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
}

// The string resource wins; the built-in caption steps in when the resource loads as empty text,
// so a tab is not left nameless.
std::string Caption(int index)
{
    const std::string text = LoadResString(kTabs[index].captionId);
    return text.empty() ? kTabs[index].caption : text;
}

// The tab of a tree that is not there yet says so.
class CCenterPanelStandIn : public CWnd {
public:
    explicit CCenterPanelStandIn(std::string name) : m_strName(std::move(name)) {}

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc = GetClientRect();
        dc.FillSolidRect(rc, CCenterPanelPaintManager::kFill);
        dc.SetTextColor(kStandInText);
        dc.SetBkMode(TRANSPARENT);
        // DT_NOPREFIX draws an ampersand in the caption as itself instead of turning it into an
        // underline.
        dc.DrawText(Format("「%s」尚未提供", m_strName.c_str()), &rc,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    std::string m_strName;
};

} // namespace

void SetCenterPanelTree(int index, SCenterPanelTree tree)
{
    // An index outside the tabs is dropped silently. A second registration for the same tab
    // replaces the first, callback included.
    if (index >= 0 && index < CENTER_TAB_COUNT)
        Registered(index) = std::move(tree);
}

CCenterPanel* GetCenterPanel() { return g_panel; }

// ---------------------------------------------------------------- themes

CQVTabTheme::CQVTabTheme() : m_crFill(RGB(64, 64, 64)), m_crLine(RGB(82, 82, 82)) {}

// Both kinds of tab add 6 pixels to the text height: 2 margin + 2 + 2 padding when unselected, 0 +
// 2 + 4 when selected. The selected tab can therefore be taller without changing the height of the
// strip.
std::string CQVTabTheme::StyleSheet() const
{
    const std::string fill = Rgb(m_crFill), line = Rgb(m_crLine);
    // The selected tab stands two pixels taller than the others.
    // The trees take the panel's dark ground: under a style sheet their own
    // palettes are not used.
    return "QTabWidget { background: " + fill + "; }" + "QTreeView { background: " + Rgb(kTreeGround) +
           "; border: none; }" + "QTabWidget::pane { border: 1px solid " + fill + "; background: " + fill + "; }" +
           "QTabWidget::tab-bar { left: 0px; }" + "QTabBar { background: " + fill + "; border-bottom: 2px solid " +
           line + "; }" + "QTabBar::tab { background: " + fill + "; color: " + Rgb(kTabText) + "; border: 1px solid " +
           line + "; padding: 2px 8px; margin-top: 2px; }" + "QTabBar::tab:selected { color: " +
           Rgb(kSelectedTabText) + "; margin-top: 0px; padding-bottom: 4px; }";
}

std::string CCenterPanelPaintManager::StyleSheet() const
{
    return "QDockWidget { background: " + Rgb(kFill) + "; color: " + Rgb(kTabText) + "; }" +
           "QDockWidget::title { background: " + Rgb(kFill) + "; border-top: 1px solid " + Rgb(RGB(82, 82, 82)) +
           "; padding-left: 4px; }" + "QDockWidget > QWidget { border: 1px solid " + Rgb(kFrame) + "; }";
}

// ---------------------------------------------------------------- the tab control

QWidget* CCenterPanelTab::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    auto* tabs = new CRoutedWidget<QTabWidget>(parent);
    tabs->setDocumentMode(false);
    tabs->setUsesScrollButtons(true);
    // The callback is looked up when the signal arrives, not when it is connected, so it can be
    // set or replaced later. With tabs as the context object, the connection ends with the widget.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) {
        if (m_onActivated)
            m_onActivated(index);
    });
    return tabs;
}

BOOL CCenterPanelTab::Create(CWnd* parent, UINT id, const CQVTabTheme& theme)
{
    if (!CWnd::Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPaneWidth, kPaneHeight), parent, id))
        return FALSE;
    Tabs()->setStyleSheet(ToQString(theme.StyleSheet()));
    return TRUE;
}

// Gives null while there is no tab widget; the selection and count methods turn that into -1, 0 or
// no action.
QTabWidget* CCenterPanelTab::Tabs() const { return qobject_cast<QTabWidget*>(GetWidget()); }

// QTabWidget takes the tree's widget as its child, although the C++ tree object stays with the
// panel. A tree without a widget gets no tab, so tab numbers match tree indices only if each call
// really adds one.
void CCenterPanelTab::AddTab(CWnd* tree, const std::string& caption)
{
    if (QTabWidget* tabs = Tabs(); tabs && tree && tree->GetWidget())
        tabs->addTab(tree->GetWidget(), ToQString(caption));
}

int CCenterPanelTab::GetCurSel() const { return Tabs() ? Tabs()->currentIndex() : -1; }

void CCenterPanelTab::SetCurSel(int index)
{
    if (Tabs() && index >= 0 && index < Tabs()->count())
        Tabs()->setCurrentIndex(index);
}

int CCenterPanelTab::GetItemCount() const { return Tabs() ? Tabs()->count() : 0; }

// ---------------------------------------------------------------- the panel

CCenterPanel::CCenterPanel() { g_panel = this; }

// QTabWidget deletes its child widgets with itself, which is why the trees must be released first.
// The global pointer is cleared only if it still names this panel, so one constructed later keeps
// its place.
CCenterPanel::~CCenterPanel()
{
    // The trees go before the tab control that holds them.
    for (auto& tree : m_trees)
        tree.reset();
    m_pTab.reset();
    if (g_panel == this)
        g_panel = nullptr;
}

BOOL CCenterPanel::Create(CWnd* frame, CDockingPaneManager& panes)
{
    m_pPanes = &panes;
    m_pPane = panes.CreatePane(kPaneId, CRect(0, 0, kPaneWidth, kPaneHeight), LoadResString(kPaneCaptionId));
    if (!m_pPane)
        return FALSE;
    if (QMainWindow* main = panes.MainWindow())
        main->addDockWidget(Qt::LeftDockWidgetArea, m_pPane->Widget());
    m_pPane->Widget()->setStyleSheet(ToQString(m_paint.StyleSheet()));
    m_pTab = std::make_unique<CCenterPanelTab>();
    if (!m_pTab->Create(frame, kTabControlId, m_theme))
        return FALSE;
    panes.AttachWindow(m_pPane, m_pTab.get());
    for (int i = 0; i < CENTER_TAB_COUNT; ++i) {
        const SCenterPanelTree& registered = Registered(i);
        // Control ids follow the tab index: tab 0 gets id 2 and tab 4 gets id 6. Id 1 is the tab
        // control itself, so the trees start after it.
        if (registered.make)
            m_trees[i] = registered.make(m_pTab.get(), static_cast<UINT>(i + 2));
        m_activated[i] = registered.activated;
        if (!m_trees[i]) {
            m_trees[i] = std::make_unique<CCenterPanelStandIn>(Caption(i));
            m_trees[i]->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPaneWidth, kPaneHeight), m_pTab.get(),
                               static_cast<UINT>(i + 2));
            m_activated[i] = nullptr;
        }
        m_pTab->AddTab(m_trees[i].get(), Caption(i));
    }
    // Connected only after all tabs are in: QTabWidget selects the first page added and signals it
    // at once, and that signal must not reach a tree's callback while the panel is half built.
    m_pTab->m_onActivated = [this](int index) { TabActivated(index); };
    m_pTab->SetCurSel(0);
    return TRUE;
}

// The range check also covers -1, which Qt signals when no tab is current.
void CCenterPanel::TabActivated(int index)
{
    if (index >= 0 && index < CENTER_TAB_COUNT && m_activated[index])
        m_activated[index](m_trees[index].get());
}

CWnd* CCenterPanel::Tree(int index) const
{
    return index >= 0 && index < CENTER_TAB_COUNT ? m_trees[index].get() : nullptr;
}

bool CCenterPanel::IsShown() const
{
    // isHidden asks whether the pane itself was hidden, so the panel still counts as shown while
    // only the frame around it is invisible.
    return m_pPane && m_pPane->Widget() && !m_pPane->Widget()->isHidden();
}

void CCenterPanel::ShowPanel(bool focus)
{
    if (!m_pPane || !m_pPanes)
        return;
    if (!IsShown())
        m_pPanes->ShowPane(m_pPane);
    // The focus goes to the current tab's tree rather than to the tab strip, so keys reach the
    // tree directly.
    if (focus)
        if (QWidget* shown = m_pTab ? m_pTab->Tabs()->currentWidget() : nullptr)
            shown->setFocus(Qt::OtherFocusReason);
}

void CCenterPanel::HidePanel()
{
    if (m_pPane && m_pPane->Widget())
        m_pPane->Widget()->hide();
}

void CCenterPanel::ShowTab(int index)
{
    // Must be read before ShowPanel, which changes the answer. The opened callback runs before the
    // tab is selected, and an index out of range still opens the panel but leaves the selection as
    // it was.
    const bool wasClosed = !IsShown();
    ShowPanel(false);
    if (wasClosed && m_onOpened)
        m_onOpened();
    if (m_pTab)
        m_pTab->SetCurSel(index);
}
