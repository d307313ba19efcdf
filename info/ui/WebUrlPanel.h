#pragma once
// The frame's web pane "资讯": a window floating over the main frame with the
// information tree's web links at the left and the web view at the right.
// Made on first use and kept; hidden rather than destroyed when closed.

#include <QWidget>

#include <string>

class CWebLinkTreeCtrl;
class CSecurities;
class CWebBrowseView;
class CWebUrlItem;
class CWebUrlTree;

class CWebUrlPanel : public QWidget {
public:
    CWebUrlPanel(CWebUrlTree* tree, QWidget* frame);

    // Shows the pane over the desktop less 150 pixels on every side.
    bool Show();
    bool IsShown() const { return isVisible(); }
    // Opens the link for the security; the caption names both.
    void ShowLinkFor(const CWebUrlItem* link, const CSecurities* security);
    // Shows a page a web page opened as a pop-up.
    void ShowPage(const std::string& address);
    // Shows a text (a notice) under the caption.
    void OpenLink(const std::string& html, const std::string& caption);

    CWebLinkTreeCtrl* Tree() const { return m_pTree; }
    CWebBrowseView* View() const { return m_pView; }

private:
    CWebLinkTreeCtrl* m_pTree;
    CWebBrowseView* m_pView;
};

// The pane of the running program (made on first use over the main frame), or null without a link tree.
CWebUrlPanel* GetWebUrlPanel(bool create);
void DestroyWebUrlPanel();
// The security of the main frame's active window, or null.
CSecurities* ActiveWindowSecurity();
