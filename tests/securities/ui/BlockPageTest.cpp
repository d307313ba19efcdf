// The block manager's page: its kinds and blocks, the naming rules and their
// messages, clearing, and the import and export of block files.

#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Gbk.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/SelectBlockDlg.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QListWidget>
#include <QTabWidget>

#include <fstream>

namespace {

// Runs the block manager's page without a user: Open builds a dialog that doesn't block, the text
// asker takes its input from answers and records each question in prompts, and the row helpers
// read back what the lists show. The fixture holds one dialog at a time.
class BlockPageTest : public BlockWindowTest {
protected:
    // The manager dialog as a window of its own (not waiting), with its page.
    CSelectBlockDlg& Open(bool selfSelected = false, bool pickerOnly = false)
    {
        // Assigning the new dialog destroys the one before, so a page reference from an earlier
        // Open must not be used after this.
        dialog = std::make_unique<CBlockManagerDlg>(nullptr, pickerOnly ? TRUE : FALSE);
        // The mode has to be set before Create, which fills the lists: self-selected mode lists
        // other kinds than the normal one.
        dialog->m_state.selfSelected = selfSelected;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function and this one returns a reference.
        EXPECT_TRUE(dialog->Create(CBlockManagerDlg::IDD, nullptr));
        CSelectBlockDlg* page = dialog->BlockPage();
        EXPECT_NE(page, nullptr);
        page->SetTextAsker([this](const std::string&, const std::string& prompt, std::string& value) {
            prompts.push_back(prompt);
            // An empty queue answers like a user who cancels the prompt; the prompt itself is
            // still recorded.
            if (answers.empty())
                return false;
            value = answers.front();
            answers.erase(answers.begin());
            return true;
        });
        return *page;
    }
    // Gives -1 when no row has the name. Callers that need a real kind check for at least 1, since
    // row 0 is "全部板块".
    int KindRow(const std::string& name)
    {
        QListWidget* kinds = dialog->BlockPage()->KindList();
        for (int i = 0; i < kinds->count(); ++i)
            if (kinds->item(i)->text().toStdString() == name)
                return i;
        return -1;
    }
    // Rows come in display order, so comparing the result checks both content and order.
    std::vector<std::string> BlockRows()
    {
        std::vector<std::string> rows;
        QListWidget* blocks = dialog->BlockPage()->BlockList();
        for (int i = 0; i < blocks->count(); ++i)
            rows.push_back(blocks->item(i)->text().toStdString());
        return rows;
    }
    std::unique_ptr<CBlockManagerDlg> dialog;
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
};

TEST_F(BlockPageTest, KindsAndBlocksAreListed)
{
    CSelectBlockDlg& page = Open();
    EXPECT_EQ(page.KindList()->item(0)->text().toStdString(), "全部板块");
    ASSERT_GE(KindRow("行业"), 1);
    page.ShowKind(KindRow("行业"));
    EXPECT_EQ(BlockRows(), std::vector<std::string>{"银行"});
    EXPECT_EQ(page.KindTitle(), "行业(板块数:1)");
    // Selecting through the page also sets the dialog's chosen block, which is what the dialog's
    // caller reads.
    page.SelectBlock(bank);
    EXPECT_EQ(dialog->m_state.chosen, bank);
    EXPECT_EQ(page.BlockTitle(), "银行(证券数:2)");
    // A block not shown: the page goes to "全部板块" and finds it there.
    page.ShowKind(KindRow("其它板块"));
    page.SelectBlock(bank);
    EXPECT_EQ(page.CurrentKind(), "全部板块");
    EXPECT_EQ(dialog->m_state.chosen, bank);

    // As a picker the dialog has one tab; in self-selected mode it is named "自选股".
    dialog = std::make_unique<CBlockManagerDlg>(nullptr, TRUE);
    // The flag comes before Create here too. The page reference above belonged to the dialog just
    // replaced, so from here on the page is reached through dialog.
    dialog->m_state.selfSelected = true;
    ASSERT_TRUE(dialog->Create(CBlockManagerDlg::IDD, nullptr));
    ASSERT_EQ(dialog->Tabs()->count(), 1);
    EXPECT_EQ(dialog->Tabs()->tabText(0).toStdString(), "自选股");
    EXPECT_EQ(dialog->BlockPage()->KindList()->count(), 1);
    EXPECT_EQ(dialog->BlockPage()->KindList()->item(0)->text().toStdString(), "自选股");
    dialog = std::make_unique<CBlockManagerDlg>(nullptr, FALSE);
    ASSERT_TRUE(dialog->Create(CBlockManagerDlg::IDD, nullptr));
    // The full manager has three tabs where the picker had one.
    EXPECT_EQ(dialog->Tabs()->count(), 3);
}

TEST_F(BlockPageTest, NamingRulesAnswerWithTheirMessages)
{
    struct Case {
        const char* what;
        bool selfSelected;
        const char* kind; // the kind row shown first
        UINT command;
        // Queued for the text asker. The delete and clear commands here are refused before they
        // need a text, so theirs is empty.
        const char* answer;
        const char* message; // "" for none
    } cases[] = {
        {"a block needs a kind", false, "全部板块", CSelectBlockDlg::IDC_NEW_BLOCK, "新板块", "请先选择板块分类！"},
        {"self-selected names stay in their manager", false, "行业", CSelectBlockDlg::IDC_NEW_BLOCK, "我的自选",
         "自选股请在[自选股管理]里面添加！"},
        {"self-selected names begin with 自选", true, "自选股", CSelectBlockDlg::IDC_NEW_BLOCK, "我的股票",
         "自选股必须以自选二字开头！"},
        {"a taken block name", false, "行业", CSelectBlockDlg::IDC_NEW_BLOCK, "银行", "已经存在，不能加入！"},
        {"a name that breaks the block lists", false, "行业", CSelectBlockDlg::IDC_NEW_BLOCK, "a,b", "板块名称不能使用！"},
        {"an empty answer does nothing", false, "行业", CSelectBlockDlg::IDC_NEW_BLOCK, "   ", ""},
        {"a taken kind name", false, "全部板块", CSelectBlockDlg::IDC_NEW_KIND, "行业", "分类已经存在，不能加入！"},
        {"其它板块 stays", false, "其它板块", CSelectBlockDlg::IDC_DELETE_KIND, "", "系统分类无法删除！"},
        {"全部板块 stays", false, "全部板块", CSelectBlockDlg::IDC_DELETE_KIND, "", "系统分类无法删除！"},
        {"自选股 stays", true, "自选股", CSelectBlockDlg::IDC_DELETE_KIND, "", "系统分类无法删除！"},
        {"delete needs a block", false, "行业", CSelectBlockDlg::IDC_DELETE_BLOCK, "", "请选择要删除的板块！"},
        {"clear needs a block", false, "行业", CSelectBlockDlg::IDC_CLEAR_BLOCK, "", "请选择要删除的板块！"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case means no block is chosen yet, which the cases "delete needs a
        // block" and "clear needs a block" depend on.
        CSelectBlockDlg& page = Open(c.selfSelected);
        page.ShowKind(KindRow(c.kind));
        // Replaces the whole queue, so an answer that an earlier case left unused can't reach this
        // one.
        answers = {c.answer};
        const size_t blocksBefore = manager->GetBlockList().size();
        ScriptedMessageBoxes boxes;
        // Sent as a command message instead of calling the handler, so the routing from command id
        // to handler is tested as well.
        page.SendMessage(WM_COMMAND, c.command, 0);
        // An empty message means that no box at all may appear, not a box with empty text.
        EXPECT_EQ(boxes.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
        // A refused command must neither add nor delete a block.
        EXPECT_EQ(manager->GetBlockList().size(), blocksBefore) << c.what;
    }
    // The refused deletion left the system kind in place.
    EXPECT_NE(manager->GetBlocksOfKind("其它板块"), nullptr);
}

TEST_F(BlockPageTest, NewKindsAndBlocksJoinTheTree)
{
    CSelectBlockDlg& page = Open();
    answers = {"概念"};
    page.OnNewKind();
    ASSERT_NE(manager->GetBlocksOfKind("概念"), nullptr);
    // A new block goes under the kind shown, so the new kind has to be shown first.
    page.ShowKind(KindRow("概念"));
    // The blanks around the name are trimmed: the block is found as "新能源" below.
    answers = {"  新能源 "};
    page.OnNewBlock();
    EXPECT_EQ(prompts.back(), "请输入板块名称");
    CSecBlock* block = manager->FindBlock("新能源");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->HasFlags(BLOCK_FLAG_USER));
    // The kind was just made, so the new block must be its only child.
    EXPECT_EQ(manager->GetBlocksOfKind("概念")->Children(), std::vector<CSecBlock*>{block});
    EXPECT_EQ(dialog->m_state.chosen, block);
    EXPECT_TRUE(page.IsModified());

    // This replaces the first dialog; page is not used again after this line.
    CSelectBlockDlg& self = Open(true);
    answers = {"自选二"};
    self.OnNewBlock();
    EXPECT_EQ(prompts.back(), "请输入自选股名称,(必须以自选二字开头)");
    CSecBlock* mine = manager->FindBlock("自选二");
    ASSERT_NE(mine, nullptr);
    // A new self-selected block has to be in the manager's self-selected list as well as findable
    // by name.
    const auto& selfList = manager->GetSelfSelectedList();
    EXPECT_NE(std::find(selfList.begin(), selfList.end(), mine), selfList.end());

    // Deleting it takes it out of the self-selected list before it goes.
    self.SelectBlock(mine);
    // The checks after this go by name, because mine no longer points to a block that may be used.
    self.OnDeleteBlock();
    EXPECT_EQ(manager->FindBlock("自选二"), nullptr);
    for (CSecBlock* b : manager->GetSelfSelectedList())
        EXPECT_NE(b->GetName(), "自选二");
}

TEST_F(BlockPageTest, ClearingAsksFirst)
{
    CSelectBlockDlg& page = Open();
    page.SelectBlock(bank);
    {
        // The inner scope ends this script before the one that answers Yes is set up.
        ScriptedMessageBoxes no({IDNO});
        page.OnClearBlock();
        EXPECT_EQ(no.Texts(), std::vector<std::string>{"确定要清空该板块吗"});
        // No leaves both members in the block.
        EXPECT_EQ(bank->GetSecurityCount(), 2);
    }
    ScriptedMessageBoxes yes({IDYES});
    page.OnClearBlock();
    // Clearing empties the block but keeps it, and the title follows at once with a count of 0.
    EXPECT_EQ(bank->GetSecurityCount(), 0);
    EXPECT_EQ(page.BlockTitle(), "银行(证券数:0)");
}

TEST_F(BlockPageTest, NoBlockChosenAsksWhetherToLeave)
{
    // With no block chosen, -1 means leave, 0 means stay in the dialog and 1 means go on without a
    // block. When asking is off, the scripted answer is not used and no box is shown.
    struct Case {
        bool ask;
        int answer;
        int expected;
    } cases[] = {{true, IDYES, -1}, {true, IDNO, 0}, {false, IDYES, 1}};
    for (const Case& c : cases) {
        CSelectBlockDlg& page = Open();
        dialog->m_state.askWhenNone = c.ask;
        ScriptedMessageBoxes boxes({c.answer});
        EXPECT_EQ(page.CollectSelection(), c.expected);
        EXPECT_EQ(boxes.Texts().size(), c.ask ? 1u : 0u);
    }
    CSelectBlockDlg& page = Open();
    page.SelectBlock(bank);
    // With a block chosen the result is 1 as well, and the block is handed over in chosenBlocks.
    EXPECT_EQ(page.CollectSelection(), 1);
    EXPECT_EQ(dialog->m_state.chosenBlocks, std::vector<CSecBlock*>{bank});
}

TEST_F(BlockPageTest, ImportedTextFilesUnderAllBlocksLandInOtherBlocks)
{
    CSelectBlockDlg& page = Open();
    ASSERT_EQ(page.CurrentKind(), "全部板块");
    const std::string path = dir.File("地产股.txt"); // lower-case extension: still a text file
    // Two ways of writing a code are mixed, one followed by a name, and the text is GBK. Binary
    // mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << Utf8ToGbk("000002.SZ 万科A\r\nSH#600000\r\n");
    const std::string skipped = dir.File("notes.doc");
    // The content is a usable code, so only the file's extension can be the reason for skipping
    // it.
    std::ofstream(skipped, std::ios::binary) << "SH600000\n";
    ScriptedMessageBoxes boxes;
    page.ImportFiles({path, skipped});
    // One message sums up the whole import; the skipped file adds nothing to either count.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"从文件中引入2只证券存入1个板块中"});
    CSecBlock* other = manager->GetBlocksOfKind("其它板块");
    ASSERT_NE(other, nullptr);
    // The block takes the file's name without its extension.
    ASSERT_NE(other->FindChild("地产股"), nullptr);
    EXPECT_EQ(other->FindChild("地产股")->GetSecurityCount(), 2);
    EXPECT_EQ(manager->FindBlock("notes"), nullptr);
    EXPECT_EQ(page.CurrentKind(), "全部板块");
}

TEST_F(BlockPageTest, ExportThenImportGivesTheSameBlocks)
{
    CSelectBlockDlg& page = Open();
    const std::string path = dir.File("out/block.blk");
    std::filesystem::create_directories(dir.File("out"));
    ScriptedFileDialogs files;
    // The answer must be queued before OnExport, which opens the file dialog.
    files.Answer(path);
    page.OnExport();
    // Fatal, because the next lines index the first dialog shown.
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].filter, "板块文件 (*.blk)|*.blk||");
    EXPECT_EQ(files.Shown()[0].initialPath, "block.blk");

    // The blocks go, then come back from the file.
    manager->DeleteBlock("银行");
    ASSERT_EQ(manager->FindBlock("银行"), nullptr);
    page.ImportFiles({path});
    CSecBlock* back = manager->FindBlock("银行");
    ASSERT_NE(back, nullptr);
    // The file keeps the order of the members, not just the set of them.
    EXPECT_EQ(back->Members(), (std::vector<CSecurities*>{pf, pa}));
    ASSERT_NE(manager->GetBlocksOfKind("行业"), nullptr);
    // The block's place under its kind comes back too.
    EXPECT_NE(manager->GetBlocksOfKind("行业")->FindChild("银行"), nullptr);
}

} // namespace
