#pragma once
// The four kinds of formula: indicator (0), screening condition (1),
// trading system (2) and colour candle (3). The class names are stored in
// nothing but must stay as they are: they are the run-time class names.

#include "formula/FormulaConditionRule.h"
#include "formula/FormulaObject.h"

#include <array>
#include <memory>
#include <vector>

class CIndiAnaysisFormula : public CFormulaObject {
    QV_DECLARE_DYNCREATE(CIndiAnaysisFormula)
public:
    static constexpr size_t kMaxEditorRefLines = 10;

    CIndiAnaysisFormula();
    ~CIndiAnaysisFormula() override;

    // The base record, then the overlay and main-chart flags, the reference
    // lines and the buy and sell rules. Reading a rule needs the rule factory
    // of the screening subsystem; without it such a record is refused.
    void Serialize(CArchive& ar) override;
    // The base copy; from another indicator also flags, lines and rules.
    void CopyFrom(const CFormulaObject& other) override;

    std::vector<float> m_arrRefLines;
    uint32_t m_bBuyRule = 0;
    uint32_t m_bSellRule = 0;
    uint32_t m_bMainChartOverlay = 0;
    uint32_t m_bMainChart = 0;
    std::unique_ptr<IFormulaConditionRule> m_pBuyRule;
    std::unique_ptr<IFormulaConditionRule> m_pSellRule;
};

class CScreenFormula : public CFormulaObject {
    QV_DECLARE_DYNCREATE(CScreenFormula)
public:
    CScreenFormula();
};

class CColorCandleFormula : public CFormulaObject {
    QV_DECLARE_DYNCREATE(CColorCandleFormula)
public:
    CColorCandleFormula();
};

// Stop rules of a trading system; kept in memory only.
struct TradeStopRules {
    uint32_t m_dwFirst = 0;
    uint32_t m_bTargetProfit = 0;
    uint32_t m_bMaxLoss = 0;
    uint32_t m_bPullBack = 0;
    uint32_t m_bSideways = 0;
    uint32_t m_dwWord = 20;
    float m_fTargetProfitRatio = 0.1f;
    float m_fMaxLossRatio = 0.081f;
    float m_fPullBackRatio = 0.081f;
    int32_t m_nPullBackDays = 4;
    float m_fSidewaysRatio = 0.051f;
    int32_t m_nSidewaysDays = 20;

    bool operator==(const TradeStopRules&) const = default;
};

// The signal word of a bar: the formula's entries and exits, then the exits
// the stop rules add (the target-period exits 0x20 and 0x400 come from the
// trading-system test).
enum TradeSignalBits : uint32_t {
    TRADE_ENTER_LONG = 0x0002,
    TRADE_EXIT_LONG = 0x0004,
    TRADE_ENTER_SHORT = 0x0008,
    TRADE_EXIT_SHORT = 0x0010,
    TRADE_LONG_TARGET_PERIOD = 0x0020,
    TRADE_LONG_TARGET_PROFIT = 0x0040,
    TRADE_LONG_MAX_LOSS = 0x0080,
    TRADE_LONG_PULLBACK = 0x0100,
    TRADE_LONG_SIDEWAYS = 0x0200,
    TRADE_SHORT_TARGET_PERIOD = 0x0400,
    TRADE_SHORT_TARGET_PROFIT = 0x0800,
    TRADE_SHORT_MAX_LOSS = 0x1000,
    TRADE_SHORT_PULLBACK = 0x2000,
    TRADE_SHORT_SIDEWAYS = 0x4000,
};

class CFormulaResultObj;
struct SHisData;

class CTradeSysFormula : public CFormulaObject {
    QV_DECLARE_DYNCREATE(CTradeSysFormula)
public:
    CTradeSysFormula();

    // One signal word per bar 0..last from the output lines named
    // ENTERLONG/BUY, EXITLONG/SELL, ENTERSHORT and EXITSHORT (any case): a
    // bar where a line is above 0 gets its bit. words holds last + 1
    // entries; first is not used.
    static void BuildSignals(const std::vector<const CFormulaResultObj*>& lines, float* words, int first, int last);
    // Adds the exits of the enabled stop rules on bars from..to that carry no
    // formula signal. Each side keeps its own entry price (the first and
    // third price kinds), its holding days and its extreme close.
    void ApplyStopRules(float* words, const std::vector<SHisData*>& bars, int from, int to) const;
    // The base copy; from another trading system also stop rules, colours and price kinds.
    void CopyFrom(const CFormulaObject& other) override;

    // The plot colours new trading systems take (the application sets them
    // from its colour table at start-up).
    static void SetDefaultColours(const std::array<uint32_t, 4>& colours);

    TradeStopRules m_stopRules;
    std::array<uint32_t, 4> m_colours;
    std::array<int32_t, 4> m_priceKinds{{5, 5, 5, 5}};
};
