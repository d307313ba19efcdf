/*
 * Turns trade events into up-to-date lists on a set of tabs. Each event first goes to the book,
 * which answers with bits for what changed, and the views concerned then get their new row counts.
 * The views and the event subscription exist from the constructor on, while label and tabs come
 * with CreateWindow, so events can arrive before there are widgets. m_bAsked makes the first
 * instruments change after a login request the lists once.
 */
#include "trading/ui/TradeWindow.h"

#include "shell/scheme/ui/SchemeDialogColours.h"
#include "trading/TradeQuoteProcess.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

CTradeWindow::CTradeWindow(CTradeQuoteProcess& process) : m_process(process)
{
    // The views receive pointers to the book and the process. m_book is declared before m_views
    // and so is destroyed after them; the process must outlive the window.
    const STradeViewData data{&m_book, &m_process};
    // The order of these calls must match enum Tab, since View uses the tab number as the index.
    m_views.push_back(std::make_unique<CTradeOrdForm>());
    m_views.push_back(std::make_unique<CTradeAllOrdForm>(data));
    m_views.push_back(std::make_unique<CTradeNoTradeListForm>(data));
    m_views.push_back(std::make_unique<CTradeTradedReportForm>(data));
    m_views.push_back(std::make_unique<CTradeVolumeForm>(data));
    m_views.push_back(std::make_unique<CTradeCapitalForm>(data));
    m_views.push_back(std::make_unique<CTradeInstrumentListForm>(data));
    m_views.push_back(std::make_unique<CTradeParkedOrderForm>());
    m_views.push_back(std::make_unique<CTradeBankFutureForm>());
    // Subscribing comes last, so that the views are in place when the first event arrives.
    m_nToken = m_process.AddTradeWindow([this](const STradeEvent& e) { OnTradeEvent(e); });
}

// The callback captured this, so it must be taken back before the window is gone.
CTradeWindow::~CTradeWindow() { m_process.RemoveTradeWindow(m_nToken); }

BOOL CTradeWindow::CreateWindow(CWnd* parent)
{
    if (!Create(std::string(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 220), parent, 0))
        return FALSE;
    QWidget* body = GetWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    m_pState = new QLabel;
    top->addWidget(m_pState, 1);
    auto* refresh = new QPushButton(QString::fromUtf8("刷新"));
    QObject::connect(refresh, &QPushButton::clicked, [this] { Refresh(); });
    top->addWidget(refresh);
    layout->addLayout(top);
    m_pTabs = new QTabWidget;
    layout->addWidget(m_pTabs, 1);
    // One caption for each view, in the order of the constructor. The loop below runs over
    // m_views, so a new view needs its caption here too.
    const char* captions[] = {"下单", "所有委托单", "未成交单", "成交记录", "持仓", "资金", "合约列表", "预埋单条件单", "银期转帐"};
    for (size_t i = 0; i < m_views.size(); ++i) {
        CTradeBaseFormView& view = *m_views[i];
        view.CreateView(this, &m_process.ListColumns());
        m_pTabs->addTab(view.GetWidget(), QString::fromUtf8(captions[i]));
    }
    // Parked orders and bank transfers are not offered.
    m_pTabs->setTabEnabled(kParked, false);
    m_pTabs->setTabEnabled(kBank, false);
    // Shows the rows this view can already count, without waiting for the next event.
    if (auto* instruments = dynamic_cast<CTradeInstrumentListForm*>(View(kInstruments)))
        instruments->ShowRows(instruments->RowCount());
    ShowState();
    // The pane's forms and lists take the scheme's colours, as the frame does.
    ApplySchemeToDialog(body);
    return TRUE;
}

CTradeBaseFormView* CTradeWindow::View(int tab) const
{
    return tab >= 0 && tab < int(m_views.size()) ? m_views[size_t(tab)].get() : nullptr;
}

void CTradeWindow::ShowTab(int tab)
{
    // A disabled tab is ignored like one out of range, so kParked and kBank cannot be brought
    // forward here.
    if (m_pTabs && tab >= 0 && tab < m_pTabs->count() && m_pTabs->isTabEnabled(tab))
        m_pTabs->setCurrentIndex(tab);
}

void CTradeWindow::Refresh()
{
    // Set before the request, so that an instruments change arriving meanwhile does not start
    // another.
    m_bAsked = true;
    m_book.Refresh(m_process);
}

void CTradeWindow::ShowState()
{
    // The label is missing until CreateWindow has run, yet login events may come earlier.
    if (!m_pState)
        return;
    // With two connections, none logged in shows the "logging in" text, and one shows 1/2.
    int loggedIn = 0;
    for (int i = 0; i < m_process.GetConnectionCount(); ++i)
        if (m_process.GetConnection(i)->m_nState == CTradeConnectObj::kLoggedIn)
            ++loggedIn;
    const int all = m_process.GetConnectionCount();
    m_pState->setText(all == 0        ? QString::fromUtf8("未登录")
                      : loggedIn == 0 ? QString::fromUtf8("正在登录...")
                                      : QString::fromUtf8("已登录 %1/%2 个帐户").arg(loggedIn).arg(all));
}

void CTradeWindow::OnTradeEvent(const STradeEvent& event)
{
    // A completed login clears m_bAsked, so the next instruments change asks for the lists again.
    // Other login statuses only update the label.
    if (event.id == TRADE_EV_LOGIN) {
        if (event.status == CTradeConnectObj::kLoggedIn)
            m_bAsked = false;
        ShowState();
    }
    // The book must take the event before the code below reads its sizes.
    const uint32_t change = m_book.OnTradeEvent(event);
    auto show = [this](int tab, int rows) {
        if (CTradeBaseFormView* view = View(tab))
            view->ShowRows(rows);
    };
    if (change & CTradeBook::kOrders) {
        show(kAllOrders, int(m_book.Orders().size()));
        // This list is drawn from the orders: it takes them anew first, so that RowCount speaks of
        // the new set.
        if (auto* unfilled = dynamic_cast<CTradeNoTradeListForm*>(View(kUnfilled))) {
            unfilled->TakeOrders();
            unfilled->ShowRows(unfilled->RowCount());
        }
    }
    if (change & CTradeBook::kTrades)
        show(kTrades, int(m_book.Trades().size()));
    // The average price needs the instrument's multiple: the instruments' arrival shows it anew.
    if (change & (CTradeBook::kPositions | CTradeBook::kInstruments))
        show(kPositions, int(m_book.Positions().size()));
    if (change & CTradeBook::kCapital)
        show(kCapital, int(m_book.Accounts().size()));
    // This view gets each event, whatever bits the book returned.
    if (auto* instruments = dynamic_cast<CTradeInstrumentListForm*>(View(kInstruments)))
        instruments->OnTradeEvent(event);
    // The login's queries end with the instruments: then the lists are asked for.
    if (change & CTradeBook::kInstruments && !m_bAsked)
        Refresh();
}
