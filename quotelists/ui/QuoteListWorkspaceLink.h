#pragma once
// What the quote lists need of the workspace they live in, which belongs to
// the shell built on top of them: showing a security in the chart window
// linked to a list window (linking or opening one first), dropping the links
// of a list window that closes, and the keyboard wizard a list opens when the
// user types a code. The shell registers its implementation at start-up;
// without one these calls do nothing.

class CSecurities;
class CWnd;
class IRegionChildWindow;

class IQuoteListWorkspaceLink {
public:
    virtual ~IQuoteListWorkspaceLink() = default;
    // Shows the security in the chart linked to the list window, with the
    // period (1 intraday, 8 day, -1 the chart's current one), and activates
    // that chart. False when no chart window could be linked or opened.
    virtual bool ShowInLinkedChart(IRegionChildWindow* listWindow, CSecurities* security, int period) = 0;
    // The list window closes: every chart that follows it is unlinked.
    virtual void UnlinkCharts(IRegionChildWindow* listWindow) = 0;
    // A typed digit or letter opens the keyboard wizard over the view.
    virtual void RunKeyboardWizard(char ch, CWnd* view) = 0;
    // Opens a new chart window in the list window's workspace, links it to
    // the list window, shows the security there with its default period and
    // brings it to the front. False when none could be opened.
    virtual bool ShowInNewChart(IRegionChildWindow*, CSecurities*) { return false; }
    // The keyboard wizard over the view, empty: a security chosen there comes
    // back; any other choice is carried out at once (and null comes back).
    virtual CSecurities* PickSecurityWithWizard(CWnd*) { return nullptr; }
};

void SetQuoteListWorkspaceLink(IQuoteListWorkspaceLink* link);
IQuoteListWorkspaceLink* GetQuoteListWorkspaceLink();
