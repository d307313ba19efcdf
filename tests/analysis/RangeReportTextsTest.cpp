// The range report's cells against the field texts of the whole history:
// the report reads each member's days in place and writes its numbers
// without printf, FormatFieldText loads the member's (and the index's)
// whole adjusted history and finds each field alone. Every cell's text and
// style are the same, for members rising and falling, with suspended days,
// ex-rights events before and inside the range, no bar in the range, no bar
// at all, zero volumes and closes, and the market-ratio column over the
// market's index; over a range and at one date.

#include "RangeFieldCatalogue.h"

#include "analysis/DayBarFieldTexts.h"
#include "analysis/ReportAnaDataCtrlManager.h"
#include "foundation/util/SettingMirror.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/ExRightsAdjust.h"
#include "securities/FieldText.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

const uint32_t kReportTextFields[] = {12, 14, 15, 16, 17, 18, 41, 42, 43, 54, 65, 66};

uint32_t ReportDay(int i)
{
    return marketgen::ChinaDay(2016, 3, 1) + 7 * 3600 + uint32_t(i) * 86400;
}

struct SReportMember {
    const char* code;
    float from, drift;  // first close, change a day
    int bars;           // days with bars from day 0 (every fourth of 20..40 missing when suspended)
    bool suspended;
    bool zeroVolume;    // no volume on odd days
};

} // namespace

class RangeReportTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetFieldTextServices(&texts);
        const SReportMember members[] = {
            {"SH000001", 3000.0f, 1.5f, 90, false, false}, // the market's index
            {"SH600001", 10.0f, 0.013f, 90, false, false},
            {"SH600002", 25.0f, -0.071f, 90, false, false},
            {"SH600003", 8.0f, 0.004f, 90, true, true},
            {"SH600004", 15.0f, 0.02f, 90, false, false},  // ex-rights before and inside the range
            {"SH600005", 12.0f, 0.01f, 15, false, false},  // no bar in the range
            {"SH600006", 0, 0, 0, false, false},           // no bar at all
            {"SH600007", 0.0f, 0.0f, 90, false, true},     // closes of zero
        };
        for (const SReportMember& m : members) {
            CSecurities* s = market.Add(m.code, std::string("样本") + m.code);
            ASSERT_NE(s, nullptr);
            all.push_back(s);
            std::vector<SHisData> bars;
            for (int d = 0; d < m.bars; ++d) {
                if (m.suspended && d >= 20 && d <= 40 && d % 4 == 0)
                    continue;
                SHisData b;
                b.time = ReportDay(d);
                const float wave = std::sin(float(d) * 0.7f) * m.from * 0.02f;
                b.close = std::round((m.from + m.drift * m.from * float(d) + wave) * 1000.0f) / 1000.0f;
                b.open = b.close - wave * 0.5f;
                b.high = std::max(b.open, b.close) + m.from * 0.011f;
                b.low = std::min(b.open, b.close) - m.from * 0.009f;
                b.volume = (m.zeroVolume && d % 2) ? 0.0f : float(150000 + 3731 * ((d * 7) % 23));
                b.amount = b.volume * b.close * 100.0f;
                bars.push_back(b);
            }
            if (!bars.empty())
                market.bars.SetBars(*s, DATAKIND_DAY, bars);
            s->Capital()[CAPITAL_FLOAT] = 3000.0f + 250.0f * float(block.Members().size());
            if (m.code != std::string("SH000001"))
                block.AddSecurity(s, false);
        }
        CSecurities* exRights = all[4];
        ASSERT_TRUE(AddExRights(*exRights, {ReportDay(12) - 7 * 3600, 0.3f, 0, 0, 0.2f}, false));
        ASSERT_TRUE(AddExRights(*exRights, {ReportDay(61) - 7 * 3600, 0, 0.1f, 5.0f, 0.15f}, false));
        for (uint32_t field : kReportTextFields) {
            tagSListColXmlItem column;
            column.fieldId = uint16_t(field);
            list.columns.push_back(column);
        }
        list.tabs = {{{&block}, &block}};
        list.currentTab = 0;
    }
    void TearDown() override
    {
        SetFieldTextServices(nullptr);
        ClearMirrorSettings();
    }
    void DropCaches()
    {
        for (CSecurities* s : all)
            s->GetBarCache(DATAKIND_DAY)->Clear();
    }

    marketgen::CTestMarket market{{.installBarStore = true}};
    CRangeFieldCatalogue catalogue{{std::begin(kReportTextFields), std::end(kReportTextFields)}};
    CDayBarFieldTexts texts{&catalogue};
    CSecBlock block{"样本板块"};
    CSecReportListInfoBase list;
    std::vector<CSecurities*> all; // the index first, then the members
};

TEST_F(RangeReportTextsTest, EveryCellIsTheTextOfTheWholeHistory)
{
    const struct Case {
        const char* what;
        bool history;
        uint32_t from, to;
    } cases[] = {
        {"across both events and the suspension", false, ReportDay(10), ReportDay(70)},
        {"the last days", false, ReportDay(55), ReportDay(89)},
        {"past the last bar", false, ReportDay(80), ReportDay(120)},
        {"at a date", true, ReportDay(33), 0},
        {"at a suspended date", true, ReportDay(24), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropCaches();
        list.rangeStart = c.from;
        list.rangeEnd = c.to;
        SRangeStatJob job;
        job.list = &list;
        job.history = c.history;
        ASSERT_TRUE(CReportAnaDataCtrlManager::CalcRangeStatistics(job));
        ASSERT_EQ(list.loadedRows.size(), 7u);
        ASSERT_EQ(list.loadedColumns.size(), std::size(kReportTextFields));
        int shown = 0;
        for (size_t r = 0; r < list.loadedRows.size(); ++r)
            for (size_t col = 0; col < list.loadedColumns.size(); ++col) {
                CSecurities& s = *list.loadedRows[r].security;
                const uint32_t field = list.loadedColumns[col].fieldId;
                SCOPED_TRACE(testing::Message() << s.GetFullCode() << " field " << field);
                uint32_t style = 0;
                const std::string whole = FormatFieldText(s, field, nullptr, &style, c.history, c.from, c.to);
                ASSERT_LT(col, list.loadedCells[r].size());
                EXPECT_EQ(list.loadedCells[r][col].text, whole);
                EXPECT_EQ(list.loadedCells[r][col].state, style);
                shown += whole != "-";
            }
        EXPECT_GT(shown, 0);
    }
}
