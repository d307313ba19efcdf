// The commands over a set of securities: the ten marks in the mark word,
// adding to a block without duplicates, and removing from a block, which
// for a generated block asks and then removes the securities from the
// program and from every block.

#include "tests/securities/BlockListFixture.h"

#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/SecurityTypes.h"

namespace {

// Checks that the commands over a list of securities change only what they should and report it
// through their return value. The mark cases need no fixture: each builds a security without a
// market, runs one command and compares the mark word. The block cases use the securities and the
// block manager of the fixture and read membership back after each command. Removal from a
// generated block goes through a scripted message box, so the answer has to be queued before the
// command runs.
TEST(SecurityMarksTest, ASecurityHasOneMarkAndKeepsItsFlag)
{
    // Mark index n is stored as bit n: index 2 gives 0x4, index 9 gives 0x200. The flag 0x400 lies
    // just above these ten bits, so 0x401 with index 2 loses bit 0 and becomes 0x404.
    struct Case {
        const char* what;
        uint32_t before;
        int mark; // -1 clears
        uint32_t after;
    } cases[] = {
        {"mark 3 over mark 1 and the flag", 0x401, 2, 0x404},
        {"clearing keeps the flag only", 0x60A, -1, 0x400},
        {"mark 10", 0, 9, 0x200},
        {"a mark out of range changes nothing", 0x3, 10, 0x3},
        {"a negative mark changes nothing", 0x3, -2, 0x3},
    };
    for (const Case& c : cases) {
        CSecurities s(nullptr, "600000", "浦发银行");
        s.SetMark(c.before);
        // Cleared after SetMark, so that the check below sees only what the command itself marked
        // as modified.
        s.SetDataModified(DATAKIND_CODEINFO, false);
        if (c.mark == -1)
            ClearSecuritiesMark({&s, nullptr});
        else
            SetSecuritiesMark(c.mark, {nullptr, &s});
        EXPECT_EQ(s.GetMark(), c.after) << c.what;
        EXPECT_EQ(s.IsDataModified(DATAKIND_CODEINFO), c.after != c.before) << c.what;
    }
}

class SecuritiesListCommandsTest : public BlockListTest {};

TEST_F(SecuritiesListCommandsTest, AddingKeepsMembersOnce)
{
    CSecBlock* self = manager->FindBlock("自选股");
    ASSERT_NE(self, nullptr);
    // The result counts securities really added: the null entry is skipped, giving 2, and adding
    // pa again gives 0.
    EXPECT_EQ(AddSecuritiesToBlock(self, {pf, nullptr, pa}), 2);
    EXPECT_EQ(AddSecuritiesToBlock(self, {pa}), 0);
    EXPECT_EQ(self->Members(), (std::vector<CSecurities*>{pf, pa}));
    EXPECT_EQ(AddSecuritiesToBlock(nullptr, {vk}), 0);
}

TEST_F(SecuritiesListCommandsTest, RemovingFromAUserBlockAsksNothing)
{
    ScriptedMessageBoxes boxes;
    CSecBlock* self = manager->FindBlock("自选股");
    AddSecuritiesToBlock(self, {pf, pa, vk});
    EXPECT_TRUE(RemoveSecuritiesFromBlock(self, {pa, nullptr}, manager.get()));
    EXPECT_EQ(self->Members(), (std::vector<CSecurities*>{pf, vk}));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_FALSE(RemoveSecuritiesFromBlock(nullptr, {pf}, manager.get()));
}

TEST_F(SecuritiesListCommandsTest, RemovingFromAGeneratedBlockAsksAndNoChangesNothing)
{
    ScriptedMessageBoxes boxes;
    CSecBlock* self = manager->FindBlock("自选股");
    AddSecuritiesToBlock(self, {pf, pa});
    CSecBlock* generated = nullptr;
    // Any generated block holding pf will do; the loop keeps the last one it meets.
    for (CSecBlock* b : manager->GetBlocksByName())
        if (b->HasFlags(BLOCK_FLAG_GENERATED) && b->Contains(pf))
            generated = b;
    ASSERT_NE(generated, nullptr);
    CSecMarket* market = pf->GetMarket();

    boxes.Answer(IDNO);
    EXPECT_FALSE(RemoveSecuritiesFromBlock(generated, {pf}, manager.get()));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否从系统中彻底删除该证券"});
    EXPECT_TRUE(generated->Contains(pf));
    EXPECT_TRUE(self->Contains(pf));
    EXPECT_EQ(market->FindSecurity("600000"), pf);

    boxes.Answer(IDYES);
    EXPECT_TRUE(RemoveSecuritiesFromBlock(generated, {pf}, manager.get()));
    EXPECT_EQ(market->FindSecurity("600000"), nullptr);
    // Yes takes pf out of user blocks too, not just the generated block named in the call.
    for (CSecBlock* b : manager->GetBlocksByName())
        EXPECT_FALSE(b->Contains(pf)) << b->GetName();
    EXPECT_TRUE(self->IsModified()); // stored without it
    EXPECT_EQ(self->Members(), std::vector<CSecurities*>{pa});
    // Removed once; the object itself is still the master list's.
    EXPECT_FALSE(RemoveSecurityFromSystem(pf, manager.get()));
    EXPECT_EQ(pf->GetCode(), "600000");
}

} // namespace
