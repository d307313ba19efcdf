#pragma once
// The trading-system test model: every setting of a back-test (the base
// STradeTestSettings), the formula under test, the result items (item 0 the
// total when more than one security is tested, then one per security in
// list order), every trade action of the last run in time order and one
// record per optimisation run. In memory only: nothing of it is stored.
//
// The model's own TestSecurity, Simulate and AddTrade test on the calling
// thread; the worker (TradeSysTestWorker.h) runs a whole test with a tester
// of its own on each thread and leaves the same results here.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "tradesystest/TradeRecords.h"
#include "tradesystest/TradeSysEstItem.h"
#include "tradesystest/TradeTestSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;
class CSecurities;
class CTradeSysTester;
class IScreenBarSource;
class SHisDataList;

// One coloured character range of a test text: characters first..end - 1.
struct STradeTextRange {
    int first = 0;
    int end = 0;
    COLORREF colour = RGB(0, 0, 255);
};
inline constexpr int kTradeTextMaxRanges = 100;
using TradeTextRanges = std::array<STradeTextRange, kTradeTextMaxRanges>;

// Orders trade actions by time; actions of one time keep their order.
void SortTradesByTime(std::vector<STradeRecord>& trades);

class CTradeSysBaseModel : public CQVObjGroup, public STradeTestSettings {
    QV_DECLARE_DYNCREATE(CTradeSysBaseModel)
public:
    CTradeSysBaseModel();
    ~CTradeSysBaseModel() override;
    CTradeSysBaseModel(const CTradeSysBaseModel&) = delete;
    CTradeSysBaseModel& operator=(const CTradeSysBaseModel&) = delete;

    // The formula under test: a copy of the buy condition's formula (looked
    // up in the tree, the program's when null), so that a run never reads a
    // formula the user edits or deletes meanwhile. False when it is gone.
    bool BindFormula(const CFormulaTree* tree = nullptr);
    bool BindFormula(const CFormulaObject* formula);
    std::shared_ptr<CFormulaObject> GetFormula() const { return m_pFormula; }
    // Where the bars come from (null: the program's); kept by the caller.
    void SetBarSource(IScreenBarSource* source);
    IScreenBarSource* GetBarSource() const { return m_pBarSource; }

    // Deletes the trades and items, makes the total item when more than
    // one security is to be tested, then one item per security.
    int PrepareRun();
    // Tests the item's security on this thread (its trades go to the trade list).
    int TestSecurity(CTradeSysEstItem* item);
    void Simulate(const int* words, int firstBar, int lastBar, int tradingSystem);
    void AddTrade(uint32_t time, uint32_t kind, float price, float shares);
    // Orders the trade list by time (actions of one time in security and
    // booking order) and builds the total item.
    int Summarize();
    int ClearTrades();

    int GetOptimizeRunCount() const;
    int GetRunParams(float* values, int run) const;
    int GetRunIndex(const int* positions) const;
    int BuildOptimizeIndex();
    // The number of values of parameter p's range.
    int GetParamValueCount(int p) const;

    // The three texts (CR LF line ends); count is set to the ranges filled.
    std::string& GetSummaryText(std::string& text, int& count, TradeTextRanges& ranges,
                                const CTradeSysEstItem* item) const;
    std::string& GetReportText(std::string& text, int& count, TradeTextRanges& ranges,
                               const CTradeSysEstItem* item) const;
    std::string& GetSettingsText(std::string& text, int& count, TradeTextRanges& ranges) const;

    CTradeSysEstItem* GetItem(int index) const { return GetAtAs<CTradeSysEstItem>(index); }
    CTradeSysEstItem* GetTotalItem() const { return m_pTotalItem; }
    // The item of security s of the list.
    CTradeSysEstItem* GetSecurityItem(int s) const { return GetItem(s + (m_pTotalItem ? 1 : 0)); }
    int ParamCount() const;

    // The signal words and bars of the security this model's own tester tested last.
    const std::vector<int>& SignalWords() const;
    const SHisDataList& BarList() const;
    // Hands Simulate the bars to read (kept by the caller).
    void SetBarList(const SHisDataList* bars);
    void SetCurrentItem(CTradeSysEstItem* item);
    void SetCash(float cash);
    float GetCash() const;

    // The buy condition's text, made when the formula is bound.
    std::string m_strBuyDescription;
    int32_t m_nRunResult = 0;
    int32_t m_nSecurityNumber = 0;
    int32_t m_bLastRunOptimised = 0;
    std::vector<CSecurities*> m_arrSecurities; // not owned
    std::vector<STradeRecord> m_arrTrades;
    std::vector<STradeOptResult> m_arrOptResults;

private:
    void DeleteItems();

    std::shared_ptr<CFormulaObject> m_pFormula;
    IScreenBarSource* m_pBarSource = nullptr;
    CTradeSysEstItem* m_pTotalItem = nullptr;
    std::unique_ptr<CTradeSysTester> m_tester;
};
