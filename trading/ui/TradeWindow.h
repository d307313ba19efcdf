#pragma once
// The trading window: a docking pane "交易" at the bottom of the main frame
// with the order form and the lists of orders, unfilled orders, trades,
// positions, capital and instruments of the accounts logged in. It hears
// every trade event of the trading process; once the login's queries are
// done it asks for orders, trades, positions and capital (one request at a
// time), and "刷新" asks again.

#include "trading/TradeBook.h"
#include "trading/ui/TradeFormViews.h"

#include "platform/gui/Wnd.h"

#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class CTradeQuoteProcess;

class CTradeWindow : public CWnd {
public:
    static constexpr const char* kTitle = "交易";
    enum Tab { kOrderForm, kAllOrders, kUnfilled, kTrades, kPositions, kCapital, kInstruments, kParked, kBank };

    explicit CTradeWindow(CTradeQuoteProcess& process);
    ~CTradeWindow() override;

    BOOL CreateWindow(CWnd* parent);
    // Asks the broker again for everything the lists show.
    void Refresh();
    void ShowTab(int tab);
    QTabWidget* Tabs() const { return m_pTabs; }
    CTradeBaseFormView* View(int tab) const;
    const CTradeBook& Book() const { return m_book; }

private:
    void OnTradeEvent(const STradeEvent& event);
    void ShowState();

    CTradeQuoteProcess& m_process;
    int m_nToken = 0;
    CTradeBook m_book;
    bool m_bAsked = false; // the lists were asked for since the last login
    std::vector<std::unique_ptr<CTradeBaseFormView>> m_views; // by tab
    QTabWidget* m_pTabs = nullptr;
    QLabel* m_pState = nullptr;
};
