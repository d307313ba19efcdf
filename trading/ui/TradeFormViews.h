#pragma once
// The trading window's views: the order form, the lists of all orders,
// unfilled orders, trades, positions, capital and instruments, and the
// parked-order, bank-transfer and account forms. The lists show what the
// book (TradeBook.h) and the instrument list hold now.

#include "trading/TradeBook.h"
#include "trading/ui/TradeBaseFormView.h"

#include <vector>

class CTradeQuoteProcess;

// What the views show.
struct STradeViewData {
    const CTradeBook* book = nullptr;
    const CTradeQuoteProcess* process = nullptr; // the instruments
};

// The order form: the instrument and the open and close buttons. This program
// sends no order: the buttons are greyed and the form says that orders go
// through the outside order program.
class CTradeOrdForm : public CTradeBaseFormView {
public:
    CTradeOrdForm() : CTradeBaseFormView(577) {}

protected:
    void BuildForm(QWidget* body) override;
};

class CTradeAllOrdForm : public CTradeBaseFormView {
public:
    explicit CTradeAllOrdForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    int RowCount() const;

private:
    STradeViewData m_data;
};

class CTradeNoTradeListForm : public CTradeBaseFormView {
public:
    explicit CTradeNoTradeListForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    // The unfilled orders, taken anew from the book.
    void TakeOrders();
    int RowCount() const { return int(m_orders.size()); }

private:
    STradeViewData m_data;
    std::vector<TradeOrderField> m_orders;
};

class CTradeTradedReportForm : public CTradeBaseFormView {
public:
    explicit CTradeTradedReportForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    int RowCount() const;
    // Kept for trades summed by instrument; not shown.
    std::vector<STradeListColumn> m_summedColumns;

private:
    STradeViewData m_data;
};

class CTradeVolumeForm : public CTradeBaseFormView {
public:
    explicit CTradeVolumeForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    int RowCount() const;
    // Kept for position details; not shown.
    std::vector<STradeListColumn> m_detailColumns;

private:
    STradeViewData m_data;
};

class CTradeCapitalForm : public CTradeBaseFormView {
public:
    explicit CTradeCapitalForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    int RowCount() const;

private:
    STradeViewData m_data;
};

class CTradeInstrumentListForm : public CTradeBaseFormView {
public:
    explicit CTradeInstrumentListForm(STradeViewData data);
    std::string CellText(int row, uint32_t captionId) const override;
    int RowCount() const;
    // Event 6037 with its last flag: every stored instrument at once; other events change nothing.
    void OnTradeEvent(const STradeEvent& event);

private:
    STradeViewData m_data;
};

// Parked and conditional orders: no such orders are kept, so the list stays empty.
class CTradeParkedOrderForm : public CTradeBaseFormView {
public:
    CTradeParkedOrderForm();
};

class CTradeBankFutureForm : public CTradeBaseFormView {
public:
    CTradeBankFutureForm() : CTradeBaseFormView(580) {}

protected:
    void BuildForm(QWidget* body) override;
};

// The account form: a plain list without a column table.
class CTradeAccountForm : public CTradeBaseFormView {
public:
    CTradeAccountForm() : CTradeBaseFormView(586) {}

protected:
    void BuildForm(QWidget* body) override;

private:
    CTradeListCtrl m_plain;
};
