// The block dialog's combination page: the three operations over two blocks
// (expected lists worked out with Python ordered sets), its messages, and
// adding the result to a chosen block.

#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/CompBlockDlg.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QTabWidget>

#include <map>
#include <memory>

namespace {

// Fixture that opens the block manager dialog and gives four securities the letters A to D, so a
// test writes an ordered member list as a string such as "ABC". The page asks for a block through
// m_pickBlock, and the fixture answers with whatever picked holds at that moment.
class CompBlockPageTest : public BlockWindowTest {
protected:
    void SetUp() override
    {
        // Runs first, because the list, the manager and the securities used below come from the
        // base fixture.
        BlockWindowTest::SetUp();
        cm = list.AddSecurity("SH600036", "招商银行");
        letters = {{'A', pf}, {'B', pa}, {'C', vk}, {'D', cm}};
        dialog = std::make_unique<CBlockManagerDlg>(nullptr, FALSE);
        ASSERT_TRUE(dialog->Create(CBlockManagerDlg::IDD, nullptr));
        page = dialog->CombinationPage();
        ASSERT_NE(page, nullptr);
        // The hook captures this and reads picked at each call, so a test changes the answer by
        // setting picked and need not install a new hook.
        page->m_pickBlock = [this] { return picked; };
    }
    // A block of the manager holding the lettered securities in that order.
    CSecBlock* MakeBlock(const std::string& name, const std::string& members)
    {
        CSecBlock* block = manager->GetOrCreateBlock({0, name}, 1);
        // at() throws on a letter outside A to D, so a mistyped case fails instead of adding a
        // null security. An empty string leaves the block as it is.
        for (char c : members)
            block->AddSecurity(letters.at(c), true);
        return block;
    }
    std::vector<std::string> Names(const std::string& members)
    {
        std::vector<std::string> names;
        for (char c : members)
            names.push_back(letters.at(c)->GetName());
        return names;
    }
    // Both picks go through the same hook, so picked has to be set again between them. Afterwards
    // it still holds the target.
    void Choose(CSecBlock* source, CSecBlock* target)
    {
        picked = source;
        page->PickSource();
        picked = target;
        page->PickTarget();
    }

    CSecurities* cm = nullptr;
    std::map<char, CSecurities*> letters;
    std::unique_ptr<CBlockManagerDlg> dialog;
    // Taken from the dialog in SetUp and used while the dialog is alive.
    CCompBlockDlg* page = nullptr;
    CSecBlock* picked = nullptr;
};

TEST_F(CompBlockPageTest, TheOperationsFollowOrderedSets)
{
    // Operation 0 is the union, 1 the difference and 2 the intersection. The source's order
    // decides the result: for "DCBA" and "BD" the difference walks D, C, B, A and keeps C and A,
    // and the intersection gives "DB", not "BD".
    struct Case {
        std::string source, target;
        int operation;
        std::string expected;
    };
    // Python: union list(dict.fromkeys(s + t)), difference [x for x in s if x not in t],
    // intersection [x for x in s if x in t].
    const Case cases[] = {
        {"ABC", "CD", 0, "ABCD"}, {"ABC", "CD", 1, "AB"},   {"ABC", "CD", 2, "C"},
        {"DCBA", "BD", 0, "DCBA"}, {"DCBA", "BD", 1, "CA"}, {"DCBA", "BD", 2, "DB"},
        {"ABC", "ABC", 0, "ABC"},  {"ABC", "ABC", 1, ""},   {"ABC", "ABC", 2, "ABC"},
        {"AB", "", 0, "AB"},       {"AB", "", 1, "AB"},     {"AB", "", 2, ""},
        {"", "CD", 0, "CD"},       {"", "CD", 1, ""},       {"", "CD", 2, ""},
    };
    // Numbers the block names, so that no case adds to the blocks of the case before.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " / " + c.target + " op " + std::to_string(c.operation));
        CSecBlock* source = MakeBlock("源" + std::to_string(n), c.source);
        CSecBlock* target = MakeBlock("目标" + std::to_string(n), c.target);
        ++n;
        Choose(source, target);
        page->SetOperation(c.operation);
        // Made before OnOK so that a message of this case would be recorded. The valid cases, even
        // those with an empty result, must show none.
        ScriptedMessageBoxes boxes;
        page->OnOK();
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(page->ResultRows(), Names(c.expected));
        // One letter is one security, so the length of the expected string is the count in the
        // summary: "ABCD" gives 4.
        EXPECT_EQ(page->SummaryText(), CompBlockSummary(c.operation, source->GetName(), target->GetName(),
                                                        static_cast<int>(c.expected.size())));
    }
}

TEST_F(CompBlockPageTest, TheSummaryLines)
{
    EXPECT_EQ(CompBlockSummary(0, "甲", "乙", 4), "甲板块与乙板块总计包含4只证券");
    // The difference is not symmetric, so swapping the two names would change what this sentence
    // says.
    EXPECT_EQ(CompBlockSummary(1, "甲", "乙", 2), "甲板块有2只证券未被乙板块包含");
    EXPECT_EQ(CompBlockSummary(2, "甲", "乙", 1), "甲板块与乙板块包含1只相同证券");
}

TEST_F(CompBlockPageTest, MissingOrSameBlocksAreRefusedAndKeepTheResult)
{
    CSecBlock* source = MakeBlock("甲", "ABC");
    CSecBlock* target = MakeBlock("乙", "CD");
    ScriptedMessageBoxes boxes;
    // Neither block has been picked yet, which gives the same message as a picked block that has
    // since been deleted.
    page->OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择源板块和目标板块"});

    Choose(source, target);
    page->OnOK();
    ASSERT_EQ(page->ResultRows(), Names("ABCD"));
    // Drops the first message so that the next comparison sees the new one alone.
    boxes.Clear();
    // Makes 甲 both source and target. The refusal must come before the rows are replaced, so the
    // four rows of the union stay.
    Choose(source, source);
    page->OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择不同的板块"});
    EXPECT_EQ(page->ResultRows(), Names("ABCD"));

    // A picker closed without a block keeps the block chosen before.
    picked = nullptr;
    page->PickTarget();
    // The target is 甲 and not 乙, because the refused choice above had already set it.
    EXPECT_EQ(page->m_strTarget, "甲");

    // A block deleted on the block page after it was picked is not used.
    Choose(source, target);
    // The test does not touch target again after this. The page must notice the deletion itself
    // when OnOK runs.
    manager->DeleteBlock("乙");
    boxes.Clear();
    page->OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择源板块和目标板块"});
}

TEST_F(CompBlockPageTest, SavingAddsEachSecurityOnceToTheChosenBlock)
{
    CSecBlock* source = MakeBlock("甲", "ABC");
    CSecBlock* target = MakeBlock("乙", "CD");
    CSecBlock* chosen = MakeBlock("丙", "B");
    int asked = 0;
    // Takes the place of the block chooser. It gets the whole result and itself skips what the
    // block already holds; the returned block tells the page that the securities were added.
    page->m_addToChosenBlock = [&](const std::vector<CSecurities*>& result) -> CSecBlock* {
        ++asked;
        for (CSecurities* s : result)
            if (!chosen->Contains(s))
                chosen->AddSecurity(s, true);
        return chosen;
    };
    ScriptedMessageBoxes boxes;
    page->SaveAsBlock(); // nothing computed yet
    // With no result the page must not even open the chooser.
    EXPECT_EQ(asked, 0);

    Choose(source, target);
    page->OnOK();
    page->SaveAsBlock();
    // 丙 began with B, which is pa. The union A, B, C, D is offered in order, pa is skipped, and
    // pf, vk and cm follow it.
    EXPECT_EQ(chosen->Members(), (std::vector<CSecurities*>{pa, pf, vk, cm}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"所选证券已加入到目标板块"});
    page->SaveAsBlock();
    // A second save offers the same four securities, and the block must not grow.
    EXPECT_EQ(chosen->Members(), (std::vector<CSecurities*>{pa, pf, vk, cm}));

    // The chooser cancelled: no message.
    boxes.Clear();
    // A null block is the chooser's sign for cancelled.
    page->m_addToChosenBlock = [](const std::vector<CSecurities*>&) -> CSecBlock* { return nullptr; };
    page->SaveAsBlock();
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(CompBlockPageTest, ThePageIsTheDialogsThirdTab)
{
    Choose(MakeBlock("甲", "ABC"), MakeBlock("乙", "CD"));
    page->OnOK();
    // Tab indexes start at 0, so 2 is the third tab. It has to be current for the page to appear
    // in the picture.
    dialog->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(dialog->Tabs()->tabText(2).toStdString(), "板块组合");
    // A fixed size keeps the saved picture the same size from run to run.
    dialog->GetWidget()->resize(520, 420);
    guitest::SaveTestImage(guitest::RenderWidget(dialog->GetWidget()), "block-combination-page");
}

} // namespace
