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
};

class CTradeSysFormula : public CFormulaObject {
    QV_DECLARE_DYNCREATE(CTradeSysFormula)
public:
    CTradeSysFormula();
    // The base copy; from another trading system also stop rules, colours and price kinds.
    void CopyFrom(const CFormulaObject& other) override;

    // The plot colours new trading systems take (the application sets them
    // from its colour table at start-up).
    static void SetDefaultColours(const std::array<uint32_t, 4>& colours);

    TradeStopRules m_stopRules;
    std::array<uint32_t, 4> m_colours;
    std::array<int32_t, 4> m_priceKinds{{5, 5, 5, 5}};
};
