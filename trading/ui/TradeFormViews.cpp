/*
 * Supplies the panes of the trading window. Each list view picks its default columns in the
 * constructor and answers CellText by finding the record of the row and passing it to the cell
 * function for that record type. Most read the book or the instrument list directly, while the
 * unfilled orders are shown from a copy. A missing book or process counts as an empty list.
 * RowCount only reports a number; the list changes when it is passed to ShowRows.
 */
#include "trading/ui/TradeFormViews.h"

#include "trading/TradeQuoteProcess.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Gives null for a row outside the vector, so with three rows both -1 and 3 give null and the cell
// stays empty. The pointer leads into the vector and must not be kept past a change to it.
template <typename T>
const T* At(const std::vector<T>& rows, int row)
{
    return row >= 0 && row < int(rows.size()) ? &rows[size_t(row)] : nullptr;
}

} // namespace

void CTradeOrdForm::BuildForm(QWidget* body)
{
    // CreateView has already given the body a QVBoxLayout, so the cast finds it.
    auto* layout = qobject_cast<QVBoxLayout*>(body->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("合约")));
    auto* instrument = new QLineEdit;
    // The object names are control ids written as text, here and for the buttons below.
    instrument->setObjectName("1180");
    instrument->setEnabled(false);
    row->addWidget(instrument, 1);
    for (const auto& [id, text] : {std::pair{1006, "..."}, {1082, "自动"}, {1053, "开仓"}, {1054, "平今"},
                                   {1055, "平仓"}}) {
        auto* button = new QPushButton(QString::fromUtf8(text));
        button->setObjectName(QString::number(id));
        button->setEnabled(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    auto* note = new QLabel(QString::fromUtf8("本系统不发送委托: 下单请用外部委托程序 (快捷键F12, 交易委托设置)"));
    note->setObjectName("note");
    layout->addWidget(note);
    layout->addStretch(1);
}

CTradeAllOrdForm::CTradeAllOrdForm(STradeViewData data) : CTradeBaseFormView(578, "所有委托单"), m_data(data)
{
    AddDefaultColumns(ETradeList::AllOrders);
}

int CTradeAllOrdForm::RowCount() const { return m_data.book ? int(m_data.book->Orders().size()) : 0; }

std::string CTradeAllOrdForm::CellText(int row, uint32_t id) const
{
    const TradeOrderField* o = m_data.book ? At(m_data.book->Orders(), row) : nullptr;
    return o ? TradeOrderCell(id, *o) : std::string();
}

CTradeNoTradeListForm::CTradeNoTradeListForm(STradeViewData data)
    : CTradeBaseFormView(583, "未成交单"), m_data(data)
{
    AddDefaultColumns(ETradeList::Unfilled);
}

// Replaces the copy with the book's present unfilled orders. Row count and cells both read the
// copy, so they agree with each other until the next call, even if the book changes in between.
// Call it before showing the new row count.
void CTradeNoTradeListForm::TakeOrders() { m_orders = m_data.book ? m_data.book->UnfilledOrders() : decltype(m_orders){}; }

std::string CTradeNoTradeListForm::CellText(int row, uint32_t id) const
{
    const TradeOrderField* o = At(m_orders, row);
    return o ? TradeOrderCell(id, *o) : std::string();
}

CTradeTradedReportForm::CTradeTradedReportForm(STradeViewData data)
    : CTradeBaseFormView(582, "成交记录"), m_data(data)
{
    AddDefaultColumns(ETradeList::Trades);
    // Goes into a separate table and not into the defaults, so these columns do not appear in the
    // list.
    for (const auto& [caption, shown] : TradeDefaultCaptions(ETradeList::TradesSummed))
        m_summedColumns.push_back({TradeCaptionId(caption), 0, shown ? 1u : 0u});
}

int CTradeTradedReportForm::RowCount() const { return m_data.book ? int(m_data.book->Trades().size()) : 0; }

std::string CTradeTradedReportForm::CellText(int row, uint32_t id) const
{
    const TradeTradeField* t = m_data.book ? At(m_data.book->Trades(), row) : nullptr;
    return t ? TradeTradeCell(id, *t) : std::string();
}

CTradeVolumeForm::CTradeVolumeForm(STradeViewData data) : CTradeBaseFormView(579, "持仓"), m_data(data)
{
    AddDefaultColumns(ETradeList::Positions);
    for (const auto& [caption, shown] : TradeDefaultCaptions(ETradeList::PositionDetails))
        m_detailColumns.push_back({TradeCaptionId(caption), 0, shown ? 1u : 0u});
}

int CTradeVolumeForm::RowCount() const { return m_data.book ? int(m_data.book->Positions().size()) : 0; }

std::string CTradeVolumeForm::CellText(int row, uint32_t id) const
{
    const TradeInvestorPositionField* p = m_data.book ? At(m_data.book->Positions(), row) : nullptr;
    if (!p)
        return {};
    // The position cell needs the contract's volume multiple, which comes from the instrument
    // list. It stays 1 if there is no process, no matching instrument or no positive multiple.
    int multiple = 1;
    if (m_data.process)
        for (const TradeInstrumentField& i : m_data.process->Instruments())
            if (std::strncmp(i.InstrumentID, p->InstrumentID, sizeof i.InstrumentID) == 0 && i.VolumeMultiple > 0)
                multiple = i.VolumeMultiple;
    return TradePositionCell(id, *p, multiple);
}

CTradeCapitalForm::CTradeCapitalForm(STradeViewData data) : CTradeBaseFormView(585, "资金"), m_data(data)
{
    AddDefaultColumns(ETradeList::Capital);
}

int CTradeCapitalForm::RowCount() const { return m_data.book ? int(m_data.book->Accounts().size()) : 0; }

std::string CTradeCapitalForm::CellText(int row, uint32_t id) const
{
    const TradeTradingAccountField* a = m_data.book ? At(m_data.book->Accounts(), row) : nullptr;
    return a ? TradeCapitalCell(id, *a) : std::string();
}

CTradeInstrumentListForm::CTradeInstrumentListForm(STradeViewData data)
    : CTradeBaseFormView(581, "合约列表"), m_data(data)
{
    AddDefaultColumns(ETradeList::Instruments);
}

int CTradeInstrumentListForm::RowCount() const { return m_data.process ? m_data.process->GetInstrumentCount() : 0; }

std::string CTradeInstrumentListForm::CellText(int row, uint32_t id) const
{
    const TradeInstrumentField* i = m_data.process ? At(m_data.process->Instruments(), row) : nullptr;
    return i ? TradeInstrumentCell(id, *i) : std::string();
}

void CTradeInstrumentListForm::OnTradeEvent(const STradeEvent& event)
{
    // Instruments arrive in several events; waiting for the flag sets the row count once, not for
    // each one.
    if (event.id == TRADE_EV_INSTRUMENT && event.status)
        ShowRows(RowCount());
}

// CellText is not overridden, so the base version with its empty texts applies.
CTradeParkedOrderForm::CTradeParkedOrderForm() : CTradeBaseFormView(584, "预埋单条件单")
{
    AddDefaultColumns(ETradeList::Parked);
}

void CTradeBankFutureForm::BuildForm(QWidget* body)
{
    auto* layout = qobject_cast<QVBoxLayout*>(body->layout());
    layout->addWidget(new QLabel(QString::fromUtf8("选择银行")));
    layout->addStretch(1);
}

void CTradeAccountForm::BuildForm(QWidget* body)
{
    // This view has no list name, so CreateView makes no list and comes here. The list is the
    // member m_plain, not m_pList: List() stays null, and ShowRows and the focus handling of the
    // base class do not reach it.
    if (m_plain.Create(WS_VISIBLE, CRect(0, 0, 600, 200), this, kListId))
        qobject_cast<QVBoxLayout*>(body->layout())->addWidget(m_plain.GetWidget());
}
