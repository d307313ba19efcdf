/*
 * Runs the floating web pane and the single instance of it that the program shares. A click in the
 * link tree calls ShowLinkFor with the security of the active window, and the web view then shows
 * the page or passes it to the browser. Each way of showing something first makes the pane
 * visible, then fills it.
 */
#include "info/ui/WebUrlPanel.h"

#include "info/WebUrl.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/WebBrowseView.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QSplitter>

namespace {

// The QPointer turns null by itself when Qt deletes the pane together with its parent frame, so
// GetWebUrlPanel can then make a new one instead of returning a dead pointer.
QPointer<CWebUrlPanel>& Panel()
{
    static QPointer<CWebUrlPanel> panel;
    return panel;
}

} // namespace

CWebUrlPanel::CWebUrlPanel(CWebUrlTree* tree, QWidget* frame) : QWidget(frame, Qt::Tool)
{
    setWindowTitle(QStringLiteral("资讯"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(this);
    // The security is looked up at each click, not when the pane is made, so the page follows the
    // active window.
    m_pTree = new CWebLinkTreeCtrl(tree, [this](CWebUrlItem* link) { ShowLinkFor(link, ActiveWindowSecurity()); }, split);
    m_pTree->setMinimumWidth(160);
    m_pView = new CWebBrowseView(split);
    split->addWidget(m_pTree);
    split->addWidget(m_pView);
    split->setStretchFactor(1, 3);
    split->setSizes({180, 520});
    layout->addWidget(split);
}

bool CWebUrlPanel::Show()
{
    // The position is set only when the pane was hidden; a visible one stays where the user put
    // it. A free desktop of 1920 by 1040 gives a pane of 1620 by 740.
    if (!isVisible()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
        setGeometry(desk.adjusted(150, 150, -150, -150));
    }
    show();
    raise();
    return true;
}

void CWebUrlPanel::ShowLinkFor(const CWebUrlItem* link, const CSecurities* security)
{
    if (!isVisible())
        Show();
    std::string caption = "资讯";
    if (link)
        caption += "-" + link->m_strName;
    if (security)
        caption += "-" + security->GetFullCode();
    setWindowTitle(ToQString(caption));
    // True means the page went to the browser, so the pane has nothing to show and is hidden, even
    // if it was open before.
    if (m_pView->OpenLink(link, security))
        hide();
}

void CWebUrlPanel::ShowPage(const std::string& address)
{
    if (!isVisible())
        Show();
    setWindowTitle(QStringLiteral("资讯"));
    m_pView->Page()->ShowAddress(address);
}

void CWebUrlPanel::OpenLink(const std::string& html, const std::string& caption)
{
    if (!isVisible())
        Show();
    m_pView->ShowHtml(html);
    setWindowTitle(ToQString(caption));
}

CWebUrlPanel* GetWebUrlPanel(bool create)
{
    // With create false this only reports a pane that already exists, so asking does not make one.
    if (!Panel() && create && CWebUrlTree::GetGlobal()) {
        CWnd* main = AfxGetMainWnd();
        Panel() = new CWebUrlPanel(CWebUrlTree::GetGlobal(), main ? main->GetWidget() : nullptr);
    }
    return Panel().data();
}

void DestroyWebUrlPanel()
{
    delete Panel().data();
    Panel() = nullptr;
}

CSecurities* ActiveWindowSecurity()
{
    // The cast gives null for a missing main window as well as for one of another type, and both
    // end in a null security.
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CLogicChildWindow* active = frame ? frame->GetActiveChildWindow() : nullptr;
    return active ? active->GetSecurity() : nullptr;
}
