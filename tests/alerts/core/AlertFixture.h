/*
 * Two halves live here. The writers append fixture structs to one growing byte string:
 * AlertFileBytes writes a header, runs PutCondition for the list and once more for the trend line,
 * then PutResult for the results. AlertFixture builds the live side: SetUp adds two securities and
 * gives the alert system lookup callbacks that read the fixture's own maps when called, so a test
 * changes what a name resolves to by editing blocks, formulas or composites, even after SetUp.
 */
#pragma once
// A small market, an alert system linked to it, and alert.dat written byte
// by byte the way the format lays it out (not through the code under test).

#include "platform/core/File.h"
#include "alerts/AlertSys.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// Little-endian bytes of the alert file's fields.
struct AlertBytes {
    std::string b;
    // Copies the value as it lies in memory, so the host has to be little-endian too: u16(506)
    // appends FA 01. Each writer returns the object, so a chain of calls reads in file order.
    AlertBytes& u16(uint16_t v) { return raw(&v, 2); }
    AlertBytes& u32(uint32_t v) { return raw(&v, 4); }
    AlertBytes& f32(float v) { return raw(&v, 4); }
    // A short archive text (below 255 bytes), given as GBK bytes.
    AlertBytes& str(const std::string& gbk)
    {
        // The prefix counts bytes, not characters: two Chinese characters in GBK give 4. An empty
        // text is the single byte 0.
        b.push_back(static_cast<char>(gbk.size()));
        b += gbk;
        return *this;
    }
    AlertBytes& zeros(size_t n)
    {
        b.append(n, '\0');
        return *this;
    }
    AlertBytes& raw(const void* p, size_t n)
    {
        b.append(static_cast<const char*>(p), n);
        return *this;
    }
};

struct SFixtureItem {
    std::string code;
    uint32_t stamp = 0;
};

struct SFixtureCondition {
    uint16_t kind = 1;
    uint32_t flags = 0x46;
    std::string source, monitorBlock, name, sound, outputBlock;
    std::vector<float> params;
    std::vector<SFixtureItem> items;
    uint32_t monitorFlag = 0, restoreOutput = 0, sprite = 16, windowStart = 0, windowEnd = 0, fired = 0;
    uint16_t period = 8;
};

inline void PutCondition(AlertBytes& out, const SFixtureCondition& c)
{
    out.u16(1).u16(1).u16(c.kind).u16(c.period).u32(c.flags);
    out.u32(c.monitorFlag).u32(0).u32(c.restoreOutput).u32(0).u32(c.sprite).u32(0).u32(c.windowStart).u32(c.windowEnd);
    out.str(c.source).str(c.monitorBlock).str(c.name).str(c.sound).str(c.outputBlock);
    // The parameter count is followed by the fired field, and only then by the parameters
    // themselves.
    out.u32(static_cast<uint32_t>(c.params.size())).u32(c.fired);
    for (float p : c.params)
        out.f32(p);
    out.u32(static_cast<uint32_t>(c.items.size()));
    for (const SFixtureItem& item : c.items)
        out.u16(1).u16(1).str(item.code).u32(0).u32(item.stamp);
    // Only kind 8 has these 16 bytes after its items. A reader must remember the kind from the
    // start of the record to find where the next one begins.
    if (c.kind == 8)
        out.u32(1).u32(1).f32(5.0f).f32(10.0f);
}

struct SFixtureResult {
    std::string code, condition;
    float price = 0;
    uint32_t time = 0;
};

inline void PutResult(AlertBytes& out, const SFixtureResult& r)
{
    out.u16(1).u16(1).str(r.code).str(r.condition).u32(0).u32(0).f32(r.price).u32(r.time).u32(0);
    out.zeros(16).zeros(20);
}

inline std::string AlertFileBytes(const std::vector<SFixtureCondition>& conditions, const SFixtureCondition& trendLine,
                                  const std::vector<SFixtureResult>& results, uint32_t saveTime = 1700000000)
{
    AlertBytes out;
    out.u16(1).u16(1).u16(506).u16(1).u32(saveTime).u32(static_cast<uint32_t>(conditions.size()));
    out.u32(0).u32(0);
    for (const SFixtureCondition& c : conditions)
        PutCondition(out, c);
    // The trend line condition follows the list without being counted: two conditions give a
    // header count of 2 and three records.
    PutCondition(out, trendLine);
    out.u16(1).u16(1).u32(static_cast<uint32_t>(results.size()));
    for (const SFixtureResult& r : results)
        PutResult(out, r);
    return out.b;
}

inline std::string ReadAll(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

class AlertFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        a = Add("SH600000", "浦发银行");
        b = Add("SH600036", "招商银行");
        alerts.SetUserFolder(data.Path() + "/");
        SAlertLinks links;
        links.findSecurity = [this](const std::string& code) { return list.FindSecurity(code); };
        // Uses find, so that asking for an unknown name gives null and leaves no empty entry in
        // the map.
        links.findBlock = [this](const std::string& name) {
            auto it = blocks.find(name);
            return it == blocks.end() ? nullptr : it->second;
        };
        links.findFormula = [this](const std::string& name, int formulaClass) {
            auto it = formulas.find({name, formulaClass});
            return it == formulas.end() ? nullptr : it->second;
        };
        // Only the key matters here; a name mapped to 0 exists as well.
        links.hasComposite = [this](const std::string& name) { return composites.count(name) > 0; };
        alerts.SetLinks(std::move(links));
    }
    CSecurities* Add(const std::string& fullCode, const std::string& name)
    {
        CSecurities* s = list.AddSecurity(fullCode, name);
        EXPECT_TRUE(s && s->HasRealData());
        return s;
    }
    // The rise is stored as given, not worked out from the prices: previous close and open are set
    // to the last price, so a test can vary one without the other.
    static void Quote(CSecurities* s, float last, uint32_t time, float risePercent = 0)
    {
        s->GetRealData()->SetTime(time);
        s->SetRealFieldAt(REAL_PREVCLOSE, last);
        s->SetRealFieldAt(REAL_OPEN, last);
        s->SetRealFieldAt(REAL_LAST, last);
        s->SetRealFieldAt(REAL_CHANGEPCT, risePercent);
    }
    static uint32_t At(int month, int day, int h, int m)
    {
        return static_cast<uint32_t>(FromChinaTime(2024, month, day, h, m));
    }
    // A distinct non-null address for comparing pointers, such as 0x2000 for 2. No object is
    // there, so it must not be dereferenced.
    CFormulaObject* FakeFormula(int n) { return reinterpret_cast<CFormulaObject*>(static_cast<uintptr_t>(0x1000 * n)); }

    // Member order matters: market is built from the folder of data, list refers into market, and
    // alerts comes last so that it is destroyed while everything its links reach still exists.
    TempDir data;
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true}};
    CSecuritiesList& list = market.list;
    CSecurities* a = nullptr;
    CSecurities* b = nullptr;
    std::map<std::string, CSecBlock*> blocks;
    std::map<std::pair<std::string, int>, CFormulaObject*> formulas;
    std::map<std::string, int> composites;
    CAlertSys alerts;
};
