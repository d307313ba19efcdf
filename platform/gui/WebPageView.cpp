#include "platform/gui/WebPageView.h"

#include "platform/gui/QtConvert.h"
#include "platform/gui/WebUrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

CWebPageView::CWebPageView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    m_pAddress = new QLabel(this);
    m_pAddress->setTextFormat(Qt::PlainText);
    m_pAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pOpen = new QPushButton(QStringLiteral("在浏览器中打开"), this);
    row->addWidget(m_pAddress, 1);
    row->addWidget(m_pOpen);
    column->addLayout(row);
    m_pText = new QTextBrowser(this);
    // Links in a shown text are never followed, here or outside.
    m_pText->setOpenLinks(false);
    m_pText->setOpenExternalLinks(false);
    column->addWidget(m_pText, 1);
    QObject::connect(m_pOpen, &QPushButton::clicked, this, [this] { OpenInBrowser(); });
    ShowAddress("about:blank");
}

void CWebPageView::ShowAddress(const std::string& address)
{
    const bool web = ParseWebUrl(address, nullptr);
    m_strAddress = web ? address : std::string("about:blank");
    m_pAddress->setText(ToQString(m_strAddress));
    m_pOpen->setEnabled(web);
    m_pText->setPlainText(web ? QStringLiteral("网页在系统浏览器中打开：%1").arg(ToQString(m_strAddress)) : QString());
}

bool CWebPageView::OpenInBrowser()
{
    return OpenWebUrl(m_strAddress) != FALSE;
}

void CWebPageView::ShowHtmlAsText(const std::string& html)
{
    m_strAddress = "about:blank";
    m_pAddress->setText(ToQString(m_strAddress));
    m_pOpen->setEnabled(false);
    // The rich-text reader only takes the text apart: it runs no script and
    // fetches nothing.
    QString text = QTextDocumentFragment::fromHtml(ToQString(html)).toPlainText();
    // Pictures and other objects of the markup leave their placeholder character.
    text.remove(QChar::ObjectReplacementCharacter);
    m_pText->setPlainText(text);
}

std::string CWebPageView::ShownText() const
{
    return m_pText->toPlainText().toStdString();
}
