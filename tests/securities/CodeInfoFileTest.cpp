// Codeinfo.Dat: the version-0x0103 record written field by field, older
// versions read and saved in the current one, newer and foreign files refused
// and left as they are, records skipped by count or by the blocked codes, the
// file deleted with the last security, and nothing lost when a write fails or
// the old file could not be read through.

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/SecInfoDataManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Little-endian record builder for hand-made files.
struct SBytes {
    std::string b;
    template <typename T>
    SBytes& put(T v)
    {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    SBytes& fixed(const std::string& gbk, size_t width)
    {
        std::string f = gbk;
        f.resize(width, '\0');
        b += f;
        return *this;
    }
};

// One record of the given version; capital and finance counts may be off.
void PutRecord(SBytes& out, uint16_t version, const std::string& code, const std::string& nameGbk,
               uint32_t capitalCount = 17, uint32_t financeCount = 34, float capital0 = 1.5f)
{
    out.fixed(code, 10).fixed(nameGbk, 20).fixed("PFYH", 8);
    out.put(capitalCount);
    for (uint32_t i = 0; i < capitalCount; ++i)
        out.put(i == 0 ? capital0 : static_cast<float>(i));
    out.put(financeCount);
    for (uint32_t i = 0; i < financeCount; ++i)
        out.put(static_cast<float>(100 + i));
    out.put(uint32_t(1));
    out.put(marketgen::ChinaDay(2005, 6, 1)).put(0.5f).put(0.0f).put(0.0f).put(0.1f);
    if (version >= 0x0102)
        out.put(uint32_t(0x4));
    if (version >= 0x0103)
        out.put(0.25).put(uint32_t(2));
}

std::string Header(uint16_t version, uint32_t count, int16_t kind = -6)
{
    SBytes h;
    h.put(kind).put(version).put(count);
    return h.b;
}

class CodeInfoFileTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    // A fresh program run: markets over the same data folder and a store for SH.
    void Start()
    {
        store.reset();
        list = std::make_unique<CSecuritiesList>();
        list->SetDataFolder(dir.Path());
        marketgen::AddDefaultMarkets(*list);
        sh = list->FindMarket("SH");
        ASSERT_TRUE(sh->Init());
        store = std::make_unique<CSecInfoDataManager>();
        store->Init(DATAKIND_CODEINFO, sh);
    }
    std::string FilePath() const { return dir.Path() + "/SH/Codeinfo.Dat"; }
    std::string ReadFile() const
    {
        std::string bytes;
        ReadWholeFile(FilePath(), bytes);
        return bytes;
    }
    void WriteFile(const std::string& bytes) const { ASSERT_TRUE(WriteFileAtomically(FilePath(), bytes)); }

    TempDir dir;
    std::unique_ptr<CSecuritiesList> list;
    std::unique_ptr<CSecInfoDataManager> store;
    CSecMarket* sh = nullptr;
    ScriptedMessageBoxes boxes;
};

TEST_F(CodeInfoFileTest, WrittenFromScratchAndReadBack)
{
    ASSERT_TRUE(store->Open());
    EXPECT_EQ(store->LoadAll(), 0);
    EXPECT_EQ(store->SaveAll(), 1);
    EXPECT_FALSE(std::filesystem::exists(FilePath())); // nothing to write yet

    CSecurities* a = sh->AddSecurity("600000", "浦发银行");
    CSecurities* b = sh->AddSecurity("600036", "一二三四五六七八九十壹贰叁"); // 26 GBK bytes
    ASSERT_TRUE(a && b);
    a->Capital()[0] = 7.5f;
    a->Finance()[33] = 9.25f;
    a->GetExRightsList() = {{marketgen::ChinaDay(2006, 6, 1), 0.3f, 0, 0, 0.2f}};
    a->SetMark(0x8);
    a->m_dSlope = 1.125;
    a->m_dwSlopeState = 2;
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_FALSE(a->IsDataModified(DATAKIND_CODEINFO));

    const std::string bytes = ReadFile();
    const size_t record = 38 + 4 + 17 * 4 + 4 + 34 * 4 + 4 + 4 + 8 + 4;
    ASSERT_EQ(bytes.size(), 8 + 2 * record + 20);
    EXPECT_EQ(bytes.substr(0, 8), Header(0x0103, 2));
    EXPECT_EQ(bytes.substr(8, 10), std::string("600000\0\0\0\0", 10)); // code order

    Start();
    ASSERT_TRUE(store->Open());
    EXPECT_EQ(store->LoadAll(), 2);
    CSecurities* ra = sh->FindSecurity("600000");
    CSecurities* rb = sh->FindSecurity("600036");
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->GetName(), "浦发银行");
    EXPECT_EQ(rb->GetName(), "一二三四五六七八九十"); // cut at 20 bytes on a character
    EXPECT_FLOAT_EQ(ra->Capital()[0], 7.5f);
    EXPECT_FLOAT_EQ(ra->Finance()[33], 9.25f);
    ASSERT_EQ(ra->GetExRightsList().size(), 1u);
    EXPECT_FLOAT_EQ(ra->GetExRightsList()[0].dividend, 0.2f);
    EXPECT_EQ(ra->GetMark(), 0x8u);
    EXPECT_EQ(ra->m_dSlope, 1.125);
    EXPECT_EQ(ra->m_dwSlopeState, 2u);
    EXPECT_FALSE(ra->IsDataModified(DATAKIND_CODEINFO)); // loading is not an edit
    EXPECT_EQ(store->SaveAll(), 1);
    EXPECT_EQ(ReadFile(), bytes); // nothing changed, nothing written
}

TEST_F(CodeInfoFileTest, OlderVersionsLoadAndAreSavedInTheCurrentOne)
{
    for (uint16_t version : {uint16_t(0x0101), uint16_t(0x0102)}) {
        SCOPED_TRACE(version);
        SBytes f;
        f.b = Header(version, 2);
        PutRecord(f, version, "600000", "\xC6\xD6\xB7\xA2"); // 浦发 in GBK
        PutRecord(f, version, "600036", "\xD5\xD0\xC9\xCC");
        WriteFile(f.b);
        Start();
        ASSERT_TRUE(store->Open());
        ASSERT_EQ(store->LoadAll(), 2);
        CSecurities* s = sh->FindSecurity("600036");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetName(), "招商");
        EXPECT_EQ(s->GetPinyin(), "PFYH");
        EXPECT_FLOAT_EQ(s->Finance()[0], 100);
        EXPECT_EQ(s->GetMark(), version >= 0x0102 ? 4u : 0u);
        EXPECT_EQ(s->m_dSlope, 0.0);
        s->SetDataModified(DATAKIND_CODEINFO, true);
        ASSERT_EQ(store->SaveAll(), 1);
        const std::string saved = ReadFile();
        EXPECT_EQ(saved.substr(0, 8), Header(0x0103, 2));
        Start();
        ASSERT_TRUE(store->Open());
        EXPECT_EQ(store->LoadAll(), 2);
        EXPECT_EQ(store->GetLoadedVersion(), 0x0103);
    }
}

TEST_F(CodeInfoFileTest, UnknownVersionsAndKindsAreRefusedWithoutLoss)
{
    struct Row {
        const char* name;
        std::string header;
        const char* message;
    } rows[] = {
        {"newer", Header(0x0104, 1), "[软件无法读取高版本文件,请升级软件！]"},
        {"older than any", Header(0x0100, 1), "[文件类型错误！]"},
        {"other kind", Header(0x0103, 1, -1), "[文件类型错误！]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SBytes f;
        f.b = r.header;
        if (r.header.size() == 8)
            PutRecord(f, 0x0103, "600000", "AB");
        WriteFile(f.b);
        Start();
        boxes.Clear();
        EXPECT_FALSE(store->Open());
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].find(r.message), std::string::npos) << boxes.Texts()[0];
        EXPECT_EQ(store->LoadAll(), 0);
        sh->AddSecurity("600001", "新股");
        EXPECT_EQ(store->SaveAll(), 1);
        EXPECT_EQ(ReadFile(), f.b); // never written over
    }
}

TEST_F(CodeInfoFileTest, SkippedRecordsKeepTheFileInStep)
{
    SBytes f;
    f.b = Header(0x0103, 4);
    PutRecord(f, 0x0103, "600000", "A", 16, 34, 3.0f); // 16 capital values: skipped
    PutRecord(f, 0x0103, "700001", "B");                // blocked code: not created
    PutRecord(f, 0x0103, "600000", "C");                // a code read twice keeps the first
    PutRecord(f, 0x0103, "600036", "D", 17, 33);        // 33 finance values: skipped
    WriteFile(f.b);
    ASSERT_TRUE(store->Open());
    EXPECT_EQ(store->LoadAll(), 2);
    CSecurities* a = sh->FindSecurity("600000");
    CSecurities* d = sh->FindSecurity("600036");
    ASSERT_TRUE(a && d);
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_FLOAT_EQ(a->Capital()[0], 0);      // stays as constructed
    EXPECT_FLOAT_EQ(a->Finance()[1], 101);    // the following fields still read
    EXPECT_FLOAT_EQ(d->Capital()[0], 1.5f);
    EXPECT_FLOAT_EQ(d->Finance()[0], 0);
    EXPECT_EQ(d->m_dwSlopeState, 2u);
    EXPECT_EQ(sh->FindSecurity("700001"), nullptr);

    a->SetDataModified(DATAKIND_CODEINFO, true);
    ASSERT_EQ(store->SaveAll(), 1);
    Start();
    ASSERT_TRUE(store->Open());
    EXPECT_EQ(store->LoadAll(), 2); // the blocked record is gone from the file
}

TEST_F(CodeInfoFileTest, LastSecurityRemovedDeletesTheFile)
{
    ASSERT_TRUE(store->Open());
    store->LoadAll();
    CSecurities* s = sh->AddSecurity("600000", "浦发银行");
    ASSERT_EQ(store->SaveAll(), 1);
    ASSERT_TRUE(std::filesystem::exists(FilePath()));
    ASSERT_TRUE(sh->RemoveSecurity(s));
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(CodeInfoFileTest, FailedWriteKeepsTheFlags)
{
    ASSERT_TRUE(store->Open());
    store->LoadAll();
    // A folder in the file's place: the rename over it fails.
    std::filesystem::create_directory(FilePath());
    CSecurities* s = sh->AddSecurity("600000", "浦发银行");
    EXPECT_EQ(store->SaveAll(), 0);
    EXPECT_TRUE(s->IsDataModified(DATAKIND_CODEINFO));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_NE(boxes.Texts().back().find("写"), std::string::npos);
    std::filesystem::remove(FilePath());
    EXPECT_EQ(store->SaveAll(), 1); // the next save writes the change
    EXPECT_FALSE(s->IsDataModified(DATAKIND_CODEINFO));
    EXPECT_TRUE(std::filesystem::is_regular_file(FilePath()));
}

// A file cut inside a record or its header: the records read through whole
// are kept, the cut one is not half-made, the file is reported once and set
// aside at once, and the next save writes what was kept.
TEST_F(CodeInfoFileTest, CutFileKeepsWholeRecordsAndIsSetAsideOnce)
{
    SBytes whole;
    whole.b = Header(0x0103, 3);
    PutRecord(whole, 0x0103, "600000", "A");
    const size_t firstEnd = whole.b.size();
    PutRecord(whole, 0x0103, "600036", "B");
    const size_t recordSize = whole.b.size() - firstEnd;
    struct Case {
        const char* what;
        size_t length;
        int loaded;
    } cases[] = {
        {"inside the capital values", firstEnd + 40 + 4 + 20, 1},
        {"inside the slope", firstEnd + recordSize - 6, 1},
        {"after a record, before the third", firstEnd + recordSize, 2},
        {"inside the header", 6, 0},
        {"inside the kind", 1, 0},
        {"empty", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cut = whole.b.substr(0, c.length);
        WriteFile(cut);
        Start();
        boxes.Clear();
        ASSERT_TRUE(store->Open());
        EXPECT_EQ(store->LoadAll(), c.loaded);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "读取" + FilePath() + "文件失败");
        EXPECT_EQ(sh->FindSecurity("600000") != nullptr, c.loaded >= 1);
        EXPECT_EQ(sh->FindSecurity("600036") != nullptr, c.loaded == 2);
        for (const auto& [code, sec] : sh->GetCodeMap())
            EXPECT_FLOAT_EQ(sec->Capital()[0], 1.5f) << code; // never half-made
        std::string bad;
        ASSERT_TRUE(ReadWholeFile(FilePath() + ".bad", bad));
        EXPECT_EQ(bad, cut);
        EXPECT_FALSE(std::filesystem::exists(FilePath()));

        ASSERT_EQ(store->SaveAll(), 1);
        Start();
        boxes.Clear();
        ASSERT_TRUE(store->Open());
        EXPECT_EQ(store->LoadAll(), c.loaded);
        EXPECT_TRUE(boxes.Texts().empty());
        std::filesystem::remove(FilePath() + ".bad");
        std::filesystem::remove(FilePath());
    }
}

// A damaged file that cannot be moved aside is never written over.
TEST_F(CodeInfoFileTest, CutFileThatCannotBeMovedIsNotWrittenOver)
{
    SBytes f;
    f.b = Header(0x0103, 2);
    PutRecord(f, 0x0103, "600000", "A");
    f.b.resize(f.b.size() - 10);
    WriteFile(f.b);
    // A folder that takes no new names: the file can be neither moved aside nor replaced.
    const std::filesystem::path folder = std::filesystem::path(FilePath()).parent_path();
    const auto mode = std::filesystem::status(folder).permissions();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        NoAccessOverride obeyPermissions;
        ASSERT_TRUE(store->Open());
        EXPECT_EQ(store->LoadAll(), 0);
        sh->AddSecurity("600001", "新股");
        EXPECT_EQ(store->SaveAll(), 0);
    }
    std::filesystem::permissions(folder, mode);
    EXPECT_EQ(ReadFile(), f.b);
}

} // namespace
