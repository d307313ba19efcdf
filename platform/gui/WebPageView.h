#pragma once
// The program's web page area. No web engine is part of the program, so a
// page is never loaded here: the area shows the page's address, hands a web
// address (http or https only, WebUrlOpener.h) to the desktop's browser when
// asked, and shows texts (notices, HTML sources) as plain text only: markup
// is reduced to its text, nothing in it runs or is fetched.

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

class CWebPageView : public QWidget {
public:
    explicit CWebPageView(QWidget* parent = nullptr);

    // Shows the address ("about:blank", or anything that is no web address,
    // shows as the empty page); the browser button is enabled for a web address.
    void ShowAddress(const std::string& address);
    // Hands the shown address to the desktop's browser; false when it is no
    // web address or the desktop refused it.
    bool OpenInBrowser();
    // The text of an HTML document, or a plain text, shown as plain text.
    void ShowHtmlAsText(const std::string& html);

    const std::string& Address() const { return m_strAddress; }
    std::string ShownText() const;
    QPushButton* BrowserButton() const { return m_pOpen; }

private:
    std::string m_strAddress;
    QLabel* m_pAddress = nullptr;
    QPushButton* m_pOpen = nullptr;
    QTextBrowser* m_pText = nullptr;
};
