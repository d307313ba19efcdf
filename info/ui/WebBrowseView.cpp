/*
 * Sends a link's page to one of two places: the address is worked out from the link's template and
 * the security, then goes to the desktop's browser or to the embedded page view.
 */
#include "info/ui/WebBrowseView.h"

#include "info/UrlTemplate.h"
#include "info/WebUrl.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"

#include <QVBoxLayout>

CWebBrowseView::CWebBrowseView(QWidget* parent) : QWidget(parent), m_pPage(new CWebPageView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pPage);
}

bool CWebBrowseView::OpenLink(const CWebUrlItem* link, const CSecurities* security)
{
    // Stored before the outside check, so Template() gives the link last asked for even when its
    // page went to the browser; a null link or an empty address gives the blank page.
    m_strTemplate = link && !link->m_strUrl.empty() ? link->m_strUrl : std::string(kBlankPage);
    const std::string address = WebPageAddress(m_strTemplate, security);
    if (link && link->OpensOutside()) {
        OpenWebUrl(address);
        return true;
    }
    m_pPage->ShowAddress(address);
    // Without the web engine the page itself opens in the desktop's browser.
    if (address != kBlankPage && !WebPagesShownInside())
        m_pPage->OpenInBrowser();
    return false;
}

void CWebBrowseView::ShowHtml(const std::string& html)
{
    m_strTemplate = kBlankPage;
    m_pPage->ShowHtmlAsText(html);
}
