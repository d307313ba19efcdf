#pragma once
// A main chart of a generated security in a window: day bars from an
// in-memory history store, the program's system formulas for the panes
// (MA on the price pane, VOL and MACD below), and for the intraday cycle
// one generated trading day of minutes. Used by the chart window tests and
// the chart benchmark.

#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/util/DataCycle.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/chartcore/ui/KLinePaneFixture.h"
#include "tests/chartcore/ui/RegionViewFixture.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <memory>
#include <string>
#include <vector>

namespace charttest {

// The system formulas, compiled once per process.
inline CFormulaTree& SystemFormulas()
{
    static CFormulaTree* tree = [] {
        auto* t = new CFormulaTree;
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, t, &failures);
        return t;
    }();
    return *tree;
}

// The chart settings a fresh program starts with.
inline void UseFreshChartSettings()
{
    ClearMirrorSettings();
    SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
    SetMirrorSetting(SET_SHOW_HORZ_GRID, 1);
    SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
    SetMirrorSetting(SET_DASHED_GRID_LINES, 1);
    SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
    SetMirrorSetting(SET_DEFAULT_BAR_COUNT, 100);
    SetMirrorSetting(SET_FUTURE_BAR_SPACE, 3);
}

// Day bars of a generated history from firstDay, without ex-rights days.
inline std::vector<SHisData> GeneratedDays(uint64_t seed, uint32_t firstDay, int days)
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = firstDay;
    options.tradingDays = days;
    options.startPrice = 12.0f;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(seed, options).bars;
}

// The chart with the intraday minutes given by the fixture instead of today's ticks.
class CTestMainChart : public CMainChartWnd {
public:
    int LoadData() override
    {
        ++loads;
        if (!IsRealMode())
            return CMainChartWnd::LoadData();
        SChartDataList& list = DataList();
        list.Clear();
        list.SetCycle(CYCLE_REALTIME);
        list.m_arrMinuteItems.resize(minutes.size());
        float volume = 0, value = 0;
        for (size_t i = 0; i < minutes.size(); ++i) {
            static_cast<SHisData&>(list.m_arrMinuteItems[i]) = minutes[i];
            volume += minutes[i].volume;
            value += minutes[i].close * minutes[i].volume;
            list.m_arrMinuteItems[i].average = volume > 0 ? value / volume : minutes[i].close;
        }
        list.RelinkRecords();
        return TRUE;
    }
    void Draw(CDC* dc) override
    {
        ++draws;
        CRect clip;
        dc->GetClipBox(&clip);
        drawClips.push_back(clip);
        CMainChartWnd::Draw(dc);
    }
    std::vector<SHisData> minutes;
    int draws = 0;
    std::vector<CRect> drawClips; // the clip box of each Draw
    int loads = 0;
};

struct MainChartHarness : regiontest::ViewHarness {
    MainChartHarness(int days, CSize size = CSize(900, 600))
        : regiontest::ViewHarness(nullptr, size)
    {
        UseFreshChartSettings();
        security = market.Add("SZ000001", "平安银行");
        market.bars.SetBars(1, GeneratedDays(7, marketgen::ChinaDay(2006, 1, 4), days));
        const uint32_t day = marketgen::ChinaDay(2009, 3, 20);
        chart = child.Add<CTestMainChart>(0, 100, 0, 100);
        chart->minutes = marketgen::MakeMinuteBars(3, {{930, 1130}, {1300, 1500}}, day, 12.0f, 1);
        chart->SetFormulaTree(&SystemFormulas());
        chart->SetChartSecurity(security);
        Bind();
        chart->Refresh();
    }
    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecuritiesList& list = market.list;
    CSecurities* security = nullptr;
    CTestMainChart* chart = nullptr;
};

} // namespace charttest
