#pragma once
// The web view: one link opened for a security, or a text shown. A link that
// opens "内部浏览器" shows its page here (platform/gui/WebPageView.h; in a
// build without the web engine its address, and the page goes to the
// desktop's browser); one that opens "外部浏览器" goes to the browser only.
// Texts (notices) are shown as plain text.

#include <QWidget>

#include <functional>
#include <string>

class CSecurities;
class CWebPageView;
class CWebUrlItem;

class CWebBrowseView : public QWidget {
public:
    explicit CWebBrowseView(QWidget* parent = nullptr);

    // True when the link goes to the browser only (the pane then hides).
    bool OpenLink(const CWebUrlItem* link, const CSecurities* security);
    void ShowHtml(const std::string& html);

    CWebPageView* Page() const { return m_pPage; }
    const std::string& Template() const { return m_strTemplate; }

private:
    CWebPageView* m_pPage;
    std::string m_strTemplate;
};
