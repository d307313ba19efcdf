#pragma once
// The program's web page area. A web address (http or https only,
// WebUrlOpener.h) is shown inside the program by the web engine, with the
// program's own profile (WebProfile.h): a row of back, forward, reload and
// stop, the page's title and address, and a button that hands the address to
// the desktop's browser. Pages go on only to web addresses, never from the
// internet to this machine or the local network (WebPageRules.h); their
// script dialogs are silent; a pop-up opens where the owner says (by default
// in this area), only when the user asked for it. Texts (notices, HTML
// sources) are shown as plain text only: markup is reduced to its text,
// nothing in it runs or is fetched.
//
// In a build without the web engine the area shows the page's address only,
// and the owner hands it to the desktop's browser.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QWebEngineView;

class CWebPageView : public QWidget {
public:
    explicit CWebPageView(QWidget* parent = nullptr);
    ~CWebPageView() override;

    // Shows the address ("about:blank", or anything that is no web address,
    // shows as the empty page); the browser button is enabled for a web address.
    void ShowAddress(const std::string& address);
    // Hands the shown address to the desktop's browser; false when it is no
    // web address or the desktop refused it.
    bool OpenInBrowser();
    // The text of an HTML document, or a plain text, shown as plain text.
    void ShowHtmlAsText(const std::string& html);

    // Where a pop-up of the page (a link opening a new window) goes: the
    // handler gets its address; without one it opens here.
    using PopupHandler = std::function<void(const std::string& address)>;
    void SetPopupHandler(PopupHandler handler) { m_popup = std::move(handler); }

    // The address the program asked for ("about:blank" for none).
    const std::string& Address() const { return m_strAddress; }
    // The address the page is at now (after the user followed links).
    std::string PageAddress() const;
    // The page's title; empty while there is none.
    std::string Title() const;
    std::string ShownText() const;
    // The latest addresses a page was refused, oldest first.
    const std::vector<std::string>& RefusedAddresses() const { return m_refused; }

    QPushButton* BrowserButton() const { return m_pOpen; }
    QToolButton* BackButton() const { return m_pBack; }
    QToolButton* ForwardButton() const { return m_pForward; }
    QToolButton* ReloadButton() const { return m_pReload; }
    QToolButton* StopButton() const { return m_pStop; }
    // The engine's view, made with the first web address (null before, and
    // always in a build without the web engine).
    QWebEngineView* EngineView() const { return m_pEngine; }

private:
    QWebEngineView* Engine();
    void OpenPopup(const std::string& address);
    void Refused(const std::string& address);

    std::string m_strAddress;
    PopupHandler m_popup;
    std::vector<std::string> m_refused;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pReload = nullptr;
    QToolButton* m_pStop = nullptr;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pAddress = nullptr;
    QPushButton* m_pOpen = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QTextBrowser* m_pText = nullptr;
    QWebEngineView* m_pEngine = nullptr;
};
