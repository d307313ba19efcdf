/*
 * Gives a test a market whose data folder lies in a temporary directory, with helpers that open
 * managers, supply securities and make predictable bars. SetUp picks the list's first market, and
 * the managers and securities come from that one, so a test can close a file, patch it and open it
 * again. The byte helpers bypass the managers, and the texts of message boxes are kept for
 * comparison.
 */
#pragma once
// A market in a temporary data folder with one history manager of a kind,
// and whole-file byte access for damaging files.

#include "platform/core/File.h"
#include "marketdata/HisDataManager.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Truncation leaves no old tail behind shorter bytes, and the stream closes on return, before
    // a manager opens the file.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

class HisDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        marketgen::AddDefaultMarkets(m_list);
        m_market = m_list.GetMarketAt(0);
        ASSERT_TRUE(m_market && m_market->Init());
    }
    void TearDown() override { ClearMirrorSettings(); }

    std::unique_ptr<CHisDataManager> OpenManager(uint16_t kind)
    {
        auto m = std::make_unique<CHisDataManager>();
        m->Init(kind, m_market);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(m->Open());
        return m;
    }
    CSecurities& Security(const std::string& code)
    {
        CSecurities* s = m_market->FindSecurity(code);
        if (!s)
            s = m_market->CreateSecurity(code, "测试" + code);
        return *s;
    }
    // count day bars from a China date on, one per calendar day, close = index.
    static std::vector<SHisData> DayBars(int count, uint32_t firstDay = marketgen::ChinaDay(2020, 1, 1) + 8 * 3600)
    {
        std::vector<SHisData> bars(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // The first bar takes firstDay unchanged, so DayBars(7, a[100].time) repeats the times
            // of a[100] to a[106].
            bars[i].time = firstDay + uint32_t(i) * 86400;
            bars[i].open = bars[i].high = bars[i].low = 10;
            bars[i].close = float(i);
            bars[i].volume = float(1000 + i);
        }
        return bars;
    }

    // Declared first and so destroyed last, after the list that uses the folder.
    TempDir m_dir;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
    ScriptedMessageBoxes m_boxes;
};
