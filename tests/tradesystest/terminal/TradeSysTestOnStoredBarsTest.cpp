// The back-test over what a run of the real program stored: the program
// fetches the day bars of eight securities from the loopback quote server
// into Day.Dat; the model then tests MASYS over them through a bar source
// that reads the store, on every core, and the independent back-tester
// (trade_oracle.py) gets the same bars read back and agrees on every
// security and on the total item.

#include "tests/e2e/LiveStores.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"
#include "tests/tradesystest/TradeOracleJson.h"

#include "formula/interp/ActionPerformer.h"
#include "tradesystest/TradeSysTestWorker.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tradetest;

namespace {

// The order matters: the position in this list becomes the index shared by the model's securities,
// the bars read back and the trades' securityNumber further down.
const char* const kCodes[] = {"SH600000", "SZ000002", "SH600002", "SZ000004",
                              "SH600004", "SZ000006", "SH600006", "SZ000008"};

// Day bars as the store holds them.
class CStoredDayBars : public IScreenBarSource {
public:
    // Answers for period 8 alone, the one the test asks for. It reaches the day-bar manager
    // through the security's market, and a missing market, another manager type, a failed read or
    // an empty store all end in false with out left untouched.
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        CSecMarket* market = security.GetMarket();
        auto* manager = market ? dynamic_cast<CHisDataManager*>(market->GetDataManager(1)) : nullptr;
        std::vector<SHisData> bars;
        if (period != 8 || !manager || !manager->ReadAllRecords(security.GetCode(), bars) || bars.empty())
            return false;
        // The period is set along with the bars, since the list is the caller's and may arrive
        // without one.
        out.SetCycle(period);
        out.Assign(std::move(bars));
        return true;
    }
};

// Keeps the last report and counts how many came, so the test can tell one report from none or
// from two.
struct SDone : ITradeSysTestReport {
    void TradeSysTestDone(const STradeSysTestDone& d) override
    {
        done = d;
        ++reports;
    }
    STradeSysTestDone done;
    int reports = 0;
};

TEST(TradeSysTestOnStoredBars, TheTotalOfEightStoredSecuritiesAsTheBackTesterGivesIt)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--today", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    // The keys form one script: {known:SH600000}{until:history:SH600000}{until:history:SZ000002}
    // and so on, closed by {end}. The run thus waits for the history of all eight codes before it
    // ends.
    std::string codes, keys = "{known:SH600000}";
    for (const char* code : kCodes) {
        codes += std::string(codes.empty() ? "" : ",") + code;
        keys += std::string("{until:history:") + code + "}";
    }
    const TerminalRun run = terminal.Run(600, {{"MORAINE_REQUEST_HISTORY", codes}, {"MORAINE_TYPE_KEYS", keys + "{end}"}});
    ASSERT_EQ(run.status, 0) << run.output;

    // The stores, opened as the program opens them at start.
    ScriptedMessageBoxes boxes;
    CMarketGroup group;
    group.Load(terminal.DataRoot() + "/System/");
    CMarketDataFactory factory;
    CSecuritiesList list;
    // The folder and the factory are set before Init, which opens the stores with them. The
    // factory is declared ahead of the list and so is destroyed after it.
    list.SetDataFolder(terminal.DataRoot() + "/Data/");
    list.SetDataManagerFactory(&factory);
    ASSERT_TRUE(list.Init(group.GetDefinitions()));
    CStoredDayBars store;
    std::vector<CSecurities*> securities;
    std::vector<std::vector<SHisData>> readBack;
    for (const char* code : kCodes) {
        CSecurities* security = list.FindSecurity(code);
        ASSERT_NE(security, nullptr) << code;
        SHisDataList bars;
        ASSERT_TRUE(store.LoadBars(*security, 8, bars)) << code;
        // A floor on the history, so that a nearly empty store fails here and not later as a test
        // without signals.
        ASSERT_GE(bars.GetCount(), 60) << code;
        securities.push_back(security);
        // Pushed in the same pass as the security, which keeps readBack[s] the bars of
        // securities[s]. The oracle input below relies on that pairing.
        readBack.push_back(bars.Bars());
    }

    auto tree = SystemTradingSystems();
    CTradeSysBaseModel model;
    model.SetBarSource(&store);
    model.m_arrSecurities = securities;
    BindModel(model, *tree, "MASYS", 2);
    // The date range comes from the first security's bars and is widened by ten days before the
    // first and one day after the last, so both end bars of that security lie inside it.
    model.m_dwStartDate = readBack[0].front().time - 10 * kDay;
    model.m_dwEndDate = readBack[0].back().time + kDay;
    model.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
    model.m_fDrawdown = 0.02f;
    model.m_bOddLots = 1;
    CActionPerformer claim;
    std::atomic<bool> running{true};
    SDone report;
    TradeSysTestParams params;
    params.model = &model;
    params.report = &report;
    params.running = &running;
    params.claim = &claim;
    // The worker procedure is called directly, not started on a thread here, so the checks below
    // run after it has returned. The objects that params points to are locals and outlive the
    // call.
    TradeSysTestThreadProc(&params);
    ASSERT_EQ(report.reports, 1);
    ASSERT_EQ(report.done.status, TradeSysTestStatus::completed);
    ASSERT_NE(model.GetTotalItem(), nullptr);
    // Without signals and closed trades the comparison with the oracle would agree on nothing but
    // zeros.
    EXPECT_GT(model.GetTotalItem()->Int(TS_SIGNALS), 0);
    EXPECT_GT(model.GetTotalItem()->Int(TS_CLOSES), 0);

    // The signal words of each security, from a test of it on this thread.
    CTradeSysBaseModel single;
    // The second model repeats the source, securities, dates, stop and odd-lot setting of the
    // first. If one of these differed, its signal words would belong to another test than the
    // trades and totals they are sent with.
    single.SetBarSource(&store);
    single.m_arrSecurities = securities;
    BindModel(single, *tree, "MASYS", 2);
    single.m_dwStartDate = model.m_dwStartDate;
    single.m_dwEndDate = model.m_dwEndDate;
    single.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
    single.m_fDrawdown = 0.02f;
    single.m_bOddLots = 1;
    single.m_nSuccessBars = 20;
    single.m_fSuccessProfit = 10;
    single.PrepareRun();
    // The JSON for the oracle is assembled by hand: the securities with their bars first, then one
    // run with its settings, one result for each security in the same order, and the total item.
    std::string json = "{\"start\":" + JsonNumber(model.m_dwStartDate) + ",\"end\":" + JsonNumber(model.m_dwEndDate) +
                       ",\"securities\":[";
    for (size_t s = 0; s < securities.size(); ++s)
        json += std::string(s ? "," : "") + OracleSecurity(*securities[s], readBack[s]);
    json += "],\"runs\":[{\"name\":\"stored bars\",\"formula\":\"MASYS\",\"settings\":" + OracleSettings(model) +
            ",\"results\":[";
    for (size_t s = 0; s < securities.size(); ++s) {
        ASSERT_TRUE(single.TestSecurity(single.GetSecurityItem(int(s))));
        std::vector<STradeRecord> trades;
        // The model keeps the trades of all securities in one array, so those of security s are
        // picked out by their number.
        for (const STradeRecord& r : model.m_arrTrades)
            if (r.securityNumber == s)
                trades.push_back(r);
        // The statistics and trades come from the full run, the signal words from the single test
        // made just above. The words are read before the next pass tests another security on the
        // same model.
        json += std::string(s ? "," : "") + OracleResult(*model.GetSecurityItem(int(s)), single.SignalWords(), trades);
    }
    json += "],\"total\":" + OracleStats(*model.GetTotalItem()) + "}]}";
    const auto [status, out] = RunTradeOracle(json);
    EXPECT_EQ(status, 0) << out;
    // The exit status alone would not show how much was compared. The text proves that all eight
    // securities reached the oracle.
    EXPECT_NE(out.find("8 securities checked, 0 differences"), std::string::npos) << out;
}

} // namespace
