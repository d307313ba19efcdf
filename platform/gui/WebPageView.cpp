#include "platform/gui/WebPageView.h"

#include "platform/gui/QtConvert.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#if MORAINE_WEB_ENGINE
#include "platform/gui/WebPageRules.h"

#include <QAction>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace {

constexpr const char* kBlank = "about:blank";

#if MORAINE_WEB_ENGINE

// A page that goes only where the rules let it, and keeps its script
// dialogs to itself (a page cannot put up boxes over the program).
class CGuardedWebPage : public QWebEnginePage {
public:
    CGuardedWebPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> refused)
        : QWebEnginePage(profile, parent), m_refused(std::move(refused))
    {
    }

    // The next main-frame navigation is the program's own.
    void LoadForProgram(const QUrl& url)
    {
        m_bProgramLoad = true;
        load(url);
    }

protected:
    bool acceptNavigationRequest(const QUrl& to, NavigationType type, bool isMainFrame) override
    {
        QUrl from = url();
        if (isMainFrame && m_bProgramLoad && type == NavigationTypeTyped)
            from = QUrl();
        else if (isMainFrame && type == NavigationTypeRedirect)
            from = m_lastMainRequest; // the address that redirected
        if (isMainFrame)
            m_bProgramLoad = false;
        if (!MayWebPageOpen(from, to)) {
            if (m_refused)
                m_refused(to);
            return false;
        }
        if (isMainFrame)
            m_lastMainRequest = to;
        return true;
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    std::function<void(const QUrl&)> m_refused;
    QUrl m_lastMainRequest;
    bool m_bProgramLoad = false;
};

// The button shows the page's action under our own caption.
QToolButton* ActionButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setEnabled(false);
    return button;
}

void BindAction(QToolButton* button, QAction* action)
{
    const QString text = button->text();
    action->setText(text);
    action->setIcon(QIcon());
    button->setDefaultAction(action);
}

#endif

} // namespace

CWebPageView::CWebPageView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
#if MORAINE_WEB_ENGINE
    // The page's own row: back, forward, reload, stop and its title.
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(2);
    m_pBack = ActionButton(this, QStringLiteral("后退"));
    m_pForward = ActionButton(this, QStringLiteral("前进"));
    m_pReload = ActionButton(this, QStringLiteral("刷新"));
    m_pStop = ActionButton(this, QStringLiteral("停止"));
    for (QToolButton* b : {m_pBack, m_pForward, m_pReload, m_pStop})
        pageRow->addWidget(b);
    m_pTitle = new QLabel(this);
    m_pTitle->setTextFormat(Qt::PlainText);
    // A long title is cut, never widening the area.
    m_pTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pageRow->addWidget(m_pTitle, 1);
    column->addLayout(pageRow);
#endif
    auto* row = new QHBoxLayout;
    m_pAddress = new QLabel(this);
    m_pAddress->setTextFormat(Qt::PlainText);
    m_pAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pAddress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pOpen = new QPushButton(QStringLiteral("在浏览器中打开"), this);
    row->addWidget(m_pAddress, 1);
    row->addWidget(m_pOpen);
    column->addLayout(row);
    m_pStack = new QStackedWidget(this);
    m_pText = new QTextBrowser(m_pStack);
    // Links in a shown text are never followed, here or outside.
    m_pText->setOpenLinks(false);
    m_pText->setOpenExternalLinks(false);
    m_pStack->addWidget(m_pText);
    column->addWidget(m_pStack, 1);
    QObject::connect(m_pOpen, &QPushButton::clicked, this, [this] { OpenInBrowser(); });
    ShowAddress(kBlank);
}

CWebPageView::~CWebPageView()
{
#if MORAINE_WEB_ENGINE
    // The page goes before its view (the engine wants it so).
    if (m_pEngine)
        delete m_pEngine->page();
#endif
}

QWebEngineView* CWebPageView::Engine()
{
#if MORAINE_WEB_ENGINE
    if (!m_pEngine) {
        // The profile first: it readies the engine (the sandbox as root) before anything starts it.
        QWebEngineProfile* profile = ProgramWebProfile();
        m_pEngine = new QWebEngineView(m_pStack);
        auto* page = new CGuardedWebPage(profile, m_pEngine,
                                         [this](const QUrl& url) { Refused(url.toString().toStdString()); });
        m_pEngine->setPage(page);
        BindAction(m_pBack, page->action(QWebEnginePage::Back));
        BindAction(m_pForward, page->action(QWebEnginePage::Forward));
        BindAction(m_pReload, page->action(QWebEnginePage::Reload));
        BindAction(m_pStop, page->action(QWebEnginePage::Stop));
        QObject::connect(page, &QWebEnginePage::titleChanged, m_pTitle, [this](const QString& title) {
            m_pTitle->setText(title);
            m_pTitle->setToolTip(title);
        });
        QObject::connect(page, &QWebEnginePage::urlChanged, m_pAddress,
                         [this](const QUrl& url) { m_pAddress->setText(url.toString()); });
        QObject::connect(page, &QWebEnginePage::newWindowRequested, this, [this, page](QWebEngineNewWindowRequest& request) {
            // Only a window the user asked for (a click), and only where a link may go.
            const QUrl url = request.requestedUrl();
            if (!request.isUserInitiated() || !MayWebPageOpen(page->url(), url) ||
                url.scheme() == QLatin1String("about")) {
                Refused(url.toString().toStdString());
                return;
            }
            OpenPopup(url.toString().toStdString());
        });
        m_pStack->addWidget(m_pEngine);
    }
#endif
    return m_pEngine;
}

void CWebPageView::ShowAddress(const std::string& address)
{
    QUrl url;
    const bool web = ParseWebUrl(address, &url);
    m_strAddress = web ? address : std::string(kBlank);
    m_pAddress->setText(ToQString(m_strAddress));
    m_pOpen->setEnabled(web);
#if MORAINE_WEB_ENGINE
    if (web) {
        QWebEngineView* engine = Engine();
        static_cast<CGuardedWebPage*>(engine->page())->LoadForProgram(url);
        m_pStack->setCurrentWidget(engine);
        return;
    }
    if (m_pEngine)
        m_pEngine->setUrl(QUrl(QString::fromLatin1(kBlank)));
    m_pTitle->clear();
    m_pText->clear();
    m_pStack->setCurrentWidget(m_pText);
#else
    m_pText->setPlainText(web ? QStringLiteral("网页在系统浏览器中打开：%1").arg(ToQString(m_strAddress)) : QString());
#endif
}

bool CWebPageView::OpenInBrowser()
{
    const std::string now = PageAddress();
    return OpenWebUrl(now != kBlank ? now : m_strAddress) != FALSE;
}

void CWebPageView::ShowHtmlAsText(const std::string& html)
{
    ShowAddress(kBlank);
    // The rich-text reader only takes the text apart: it runs no script and
    // fetches nothing.
    QString text = QTextDocumentFragment::fromHtml(ToQString(html)).toPlainText();
    // Pictures and other objects of the markup leave their placeholder character.
    text.remove(QChar::ObjectReplacementCharacter);
    m_pText->setPlainText(text);
}

void CWebPageView::OpenPopup(const std::string& address)
{
    if (m_popup)
        m_popup(address);
    else
        ShowAddress(address);
}

void CWebPageView::Refused(const std::string& address)
{
    // A page may try again and again: only the latest are kept.
    constexpr size_t kKept = 32;
    if (m_refused.size() >= kKept)
        m_refused.erase(m_refused.begin());
    m_refused.push_back(address);
}

std::string CWebPageView::PageAddress() const
{
#if MORAINE_WEB_ENGINE
    if (m_pEngine && m_pStack->currentWidget() == m_pEngine) {
        const QUrl url = m_pEngine->page()->url();
        if (!url.isEmpty())
            return url.toString().toStdString();
    }
#endif
    return m_strAddress;
}

std::string CWebPageView::Title() const
{
    return m_pTitle ? m_pTitle->text().toStdString() : std::string();
}

std::string CWebPageView::ShownText() const
{
    return m_pText->toPlainText().toStdString();
}
