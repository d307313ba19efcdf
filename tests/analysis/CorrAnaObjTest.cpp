// The correlation analysis model: the table file and the settings file
// against hand-built bytes and back, the table saves (strict tests, both
// bounds kept by the between test, the own row skipped, ascending order, a
// loaded table replaced in place, an empty result removing the file, a
// stopped run refused), and the rows of a result.

#include "analysis/CorrAnaObj.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/File.h"
#include "securities/Securities.h"
#include "tests/analysis/ArchiveBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace archive_bytes;

// Checks how the correlation model keeps, filters, saves and reloads results, without running any
// computation. SetUp registers five securities and one formula, and WithResult hands a model
// ready-made cells through TakeResult, one for each security in range order. SaveTable then
// filters a column into a table that is both held in memory and written to the folder. The file
// tests compare the bytes with hand-built ones and read them back through a second model on the
// same folder, so that only what reached the disk can be found.
class CorrAnaObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* code : {"SH600000", "SH600001", "SH600002", "SZ000001", "SZ000002"})
            range.push_back(market.Add(code, code));
        // No source is compiled: the formula only has to exist under its name with one output and
        // one parameter, as the cells are supplied by hand.
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
        f->m_strName = "相关";
        f->m_nParamCount = 1;
        f->m_params[0].m_fDefault = 20;
        f->AddOutput("R");
        // The tree takes the object over from release, and formula is a plain pointer into it.
        formula = tree.AddFormula(f.release(), 0, false, false);
    }
    std::string Folder() const { return dir.File("corrana"); }
    // A valid one-column result with the given cells, range order.
    std::unique_ptr<CCorrAnaObj> WithResult(const std::vector<float>& cells)
    {
        // The model holds pointers to the fixture's security list and formula tree, so it must not
        // outlive the test.
        auto obj = std::make_unique<CCorrAnaObj>(Folder(), &market.list, &tree);
        obj->SetRange(range);
        auto c = std::make_unique<CCondition>();
        c->SetFormula(formula, 8);
        obj->m_columns.push_back(std::move(c));
        // The last argument marks the run as finished; with false the cells are kept but SaveTable
        // refuses them.
        obj->TakeResult(0, cells, true);
        return obj;
    }

    marketgen::CTestMarket market;
    std::vector<CSecurities*> range;
    CFormulaTree tree;
    CFormulaObject* formula = nullptr;
    TempDir dir;
};

TEST_F(CorrAnaObjTest, TableFileIsTheHandBuiltTableAndReadsBack)
{
    auto obj = WithResult({1.0f, 0.95f, 0.5f, 0.91f, kCorrNoValue});
    // Of the cells above 0.9, the 1.0 belongs to range[0] itself and is skipped, leaving 0.91 and
    // 0.95.
    ASSERT_TRUE(obj->SaveTable(range[0], 0, 0, 0.9f, 0));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Folder() + "/SH600000.cor", bytes));
    // Eight fixed bytes, the save time, the number of entries, then per entry a length byte, the
    // code and an f32. The smaller value comes first although its security is later in the range.
    const std::string expected = Bytes({1, 0, 1, 0, 0x0d, 0x02, 1, 0}) + U32(0) + U32(2) + Bytes({8}) + "SZ000001" +
                                 F32(0.91f) + Bytes({8}) + "SH600001" + F32(0.95f);
    // Comparing the sizes first, 42 bytes here, also makes sure that the replace at offset 8 stays
    // inside the string.
    ASSERT_EQ(bytes.size(), expected.size());
    std::string masked = bytes;
    masked.replace(8, 4, U32(0)); // the save time
    EXPECT_EQ(masked, expected);

    CCorrAnaObj loaded(Folder(), &market.list, &tree);
    loaded.LoadTables();
    const CCorrAnaTbl* table = loaded.FindTable(range[0]);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_entries.size(), 2u);
    // The code read from the file is resolved through the market list to the very same security
    // object.
    EXPECT_EQ(table->m_entries[0].security, range[3]);
    // Exact comparison is right here, as the f32 is stored in binary and not as text.
    EXPECT_EQ(table->m_entries[1].value, 0.95f);
}

TEST_F(CorrAnaObjTest, SaveTableTests)
{
    struct Case {
        int test;
        // high counts for test 2 only; the cases of tests 0 and 1 pass 0 there and still keep
        // values on either side of it.
        float low, high;
        std::vector<int> kept; // range indexes, ascending by value
    } cases[] = {
        {0, 0.5f, 0, {3, 1}},       // strict: 0.5 itself is not above 0.5
        {1, 0.91f, 0, {4, 2}},      // strict below
        {2, 0.5f, 0.91f, {2, 3}},   // both bounds kept
        {2, 0.96f, 0.99f, {}},      // nothing between
    };
    for (const Case& c : cases) {
        // The 1.0 of the own row would pass the first case, so its absence from kept shows that
        // the row is skipped. A new object per case keeps m_tables and m_dwSaved apart.
        auto obj = WithResult({1.0f, 0.95f, 0.5f, 0.91f, -0.2f});
        const int saved = obj->SaveTable(range[0], 0, c.test, c.low, c.high);
        EXPECT_EQ(saved, c.kept.empty() ? 0 : 1) << c.test << " " << c.low;
        EXPECT_EQ(obj->m_dwSaved, c.kept.size());
        const CCorrAnaTbl* table = obj->FindTable(range[0]);
        if (c.kept.empty()) {
            EXPECT_EQ(table, nullptr);
            // There is no table to look into, and the checks below would dereference null.
            continue;
        }
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->m_entries.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(table->m_entries[i].security, range[size_t(c.kept[i])]) << c.test << " " << i;
    }
}

TEST_F(CorrAnaObjTest, SaveReplacesInPlaceAndAnEmptyResultRemovesTheFile)
{
    auto obj = WithResult({1.0f, 0.95f, 0.5f, 0.91f, -0.2f});
    ASSERT_TRUE(obj->SaveTable(range[0], 0, 0, 0.9f, 0));
    // Kept to show that the second save refills the same table object, so pointers handed out
    // earlier stay usable across a save.
    const CCorrAnaTbl* first = obj->FindTable(range[0]);
    ASSERT_TRUE(obj->SaveTable(range[0], 0, 0, 0.0f, 0));
    EXPECT_EQ(obj->FindTable(range[0]), first);
    EXPECT_EQ(obj->m_tables.size(), 1u);
    // The values above 0 are 0.95, 0.5 and 0.91; the own row and -0.2 drop out.
    EXPECT_EQ(first->m_entries.size(), 3u);

    // No cell exceeds 2.0, so the result is empty. The table leaves the model here, and first must
    // not be read after this call.
    EXPECT_FALSE(obj->SaveTable(range[0], 0, 0, 2.0f, 0));
    EXPECT_EQ(obj->FindTable(range[0]), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/SH600000.cor"));

    // A stopped run or a column past the result is refused.
    EXPECT_FALSE(obj->SaveTable(range[0], 1, 0, 0.0f, 0));
    EXPECT_FALSE(obj->SaveTable(nullptr, 0, 0, 0.0f, 0));
    obj->TakeResult(0, {1.0f, 0.95f, kCorrNoValue, kCorrNoValue, kCorrNoValue}, false);
    EXPECT_NE(obj->Cell(obj->m_rows[1], 0), kCorrNoValue); // the cells computed are kept
    // The cell of 0.95 would pass this test, so the refusal comes from the unfinished run alone.
    EXPECT_FALSE(obj->SaveTable(range[0], 0, 0, 0.0f, 0));
}

TEST_F(CorrAnaObjTest, SettingsFileReadsBackAndDropsColumnsWithoutFormula)
{
    CCorrAnaObj obj(Folder(), &market.list, &tree);
    obj.m_wMode = 1;
    obj.m_wPeriod = 9;
    obj.m_dwExRights = 0;
    obj.m_bUseDate = 1;
    obj.m_tmDate = 1717372800;
    obj.m_pBase = range[1];
    obj.m_cross.SetFormula(formula, 8);
    // Differs from the formula's default of 20, so reading back 30 proves that the value came from
    // the file.
    obj.m_cross.m_fParams[0] = 30;
    obj.SetRange({range[2], range[4]});
    for (const char* name : {"相关", "已删除"}) {
        auto c = std::make_unique<CCondition>();
        c->SetFormula(formula, 8);
        // Both columns are bound to the real formula, and only the stored name is changed. The
        // second name is not in the tree, so that column counts as one whose formula is gone.
        c->m_strName = name;
        c->m_test.m_wLineIndex = 0;
        obj.m_columns.push_back(std::move(c));
    }
    ASSERT_TRUE(obj.SaveSettings());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Folder() + "/default.dat", bytes));
    // Mode 1 and period 9 are 16-bit little-endian; the 32-bit fields for ex-rights, the date
    // switch and the date follow, and then the base security.
    const std::string head = Bytes({1, 0, 1, 0, 0x0c, 0x02, 1, 0}) + U32(0) + U32(0) + Bytes({1, 0, 9, 0}) + U32(0) +
                             U32(1) + U32(1717372800) + U32(1) + Bytes({8}) + "SH600001";
    // Also keeps the subtraction for the tail below from wrapping: the head is 45 bytes long and
    // the tail 22.
    ASSERT_GT(bytes.size(), head.size());
    std::string masked = bytes.substr(0, head.size());
    masked.replace(8, 4, U32(0));
    EXPECT_EQ(masked, head);
    const std::string tail = U32(2) + Bytes({8}) + "SH600002" + Bytes({8}) + "SZ000002"; // the range
    // Only the head and the tail are compared as bytes; the cross formula and the columns between
    // them are covered by reading the file back.
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    CCorrAnaObj back(Folder(), &market.list, &tree);
    ASSERT_TRUE(back.LoadSettings());
    EXPECT_EQ(back.m_wMode, 1);
    EXPECT_EQ(back.m_wPeriod, 9);
    EXPECT_EQ(back.m_dwExRights, 0u);
    EXPECT_EQ(back.m_bUseDate, 1u);
    EXPECT_EQ(back.m_tmDate, 1717372800u);
    EXPECT_EQ(back.m_pBase, range[1]);
    EXPECT_EQ(back.m_cross.m_fParams[0], 30);
    ASSERT_EQ(back.m_columns.size(), 1u); // the column of a formula that is gone was not written
    // The range must come back in its saved order, because cells are matched to securities by
    // position.
    EXPECT_EQ(back.m_range, (std::vector<CSecurities*>{range[2], range[4]}));
}

TEST_F(CorrAnaObjTest, DamagedTableIsNotLoaded)
{
    // No save runs before the file is written here, so the test makes the folder itself.
    std::filesystem::create_directories(Folder());
    // A count no file of this length can hold.
    ASSERT_TRUE(WriteFileAtomically(Folder() + "/SH600000.cor",
                                    Bytes({1, 0, 1, 0, 0x0d, 0x02, 1, 0}) + U32(0) + U32(1000000)));
    CCorrAnaObj obj(Folder(), &market.list, &tree);
    obj.LoadTables();
    // The first eight bytes match those of a good table, so the count of 1000000 in a 16-byte file
    // is what has to cause the rejection.
    EXPECT_EQ(obj.FindTable(range[0]), nullptr);
}

} // namespace
