// The import dialog over a folder: which files it lists and when it reads
// their formulas, damage told once, removing a formula from the list and
// deleting a file, the single import's suggestions and its clash answers,
// and importing all into one group.

#include "controls/TextInputCheck.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "formulatools/ui/FmlImportDlg.h"
#include "formulatools/ui/FmlSingleImpDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/formulatools/FormulaFixture.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Drives the import dialog and the single-import dialog through their own widgets, over .fml files
// that the exporter writes into a temporary folder. The usual path is to build formulas outside
// the tree with Indicator or Two, write them with Export, then show the dialog with Open; the
// files come first, as no test refreshes the list afterwards. Results are read back from the list
// widgets, the files on disk and the formula tree that the fixture shares with the dialogs and
// FormulaToolServices(). A ScriptedMessageBoxes has to be in place before the click whose boxes it
// answers.
std::unique_ptr<CFormulaObject> Indicator(const std::string& name, const std::string& group,
                                          const std::string& source = "X:C;")
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(FML_KIND_INDICATOR));
    f->m_strName = name;
    f->m_strGroup = group;
    f->m_strSource = source;
    return f;
}

// The dialog is given plain pointers to owner and formulas, so dlg is declared last: members are
// destroyed in reverse order and it goes before both.
class FmlImportDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        formulas = fmltest::MakeFormulaSet();
        for (const char* group : {"趋势", "量能", "其它"})
            formulas->AddGroup(group, FML_KIND_INDICATOR);
        // Starts from default services, so nothing an earlier test set is carried over.
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr));
    }
    void TearDown() override
    {
        // dlg is null in a test that never calls Open.
        if (dlg)
            dlg->DestroyDialog();
        // The services hold a plain pointer to formulas, which dies with the fixture right after
        // this.
        FormulaToolServices() = SFormulaToolServices();
    }
    // Takes the formulas by value to keep them alive while ExportFormulas works on plain pointers
    // to them; they are freed on return. An empty list is allowed and gives a file with no
    // formulas.
    void Export(const std::string& name, std::vector<std::unique_ptr<CFormulaObject>> fs)
    {
        std::vector<const CFormulaObject*> list;
        for (auto& f : fs)
            list.push_back(f.get());
        ASSERT_TRUE(ExportFormulas(dir.File(name), list, "", 1));
    }
    // The second formula's group, 新组, is not among those SetUp adds.
    std::vector<std::unique_ptr<CFormulaObject>> Two(const std::string& a, const std::string& b)
    {
        std::vector<std::unique_ptr<CFormulaObject>> fs;
        fs.push_back(Indicator(a, "趋势"));
        fs.push_back(Indicator(b, "新组"));
        return fs;
    }
    void Open()
    {
        dlg = std::make_unique<CFmlImportDlg>(&owner);
        dlg->SetFormulaTree(formulas.get());
        dlg->SetFolderPath(dir.Path());
        ASSERT_TRUE(dlg->Create(FALSE));
        dlg->ShowWindow(SW_SHOW);
    }
    // Joins columns 0 and 3 of each row, the file name and its formula count, as in "a.fml 2".
    std::vector<std::string> Files() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dlg->FileList()->topLevelItemCount(); ++i)
            rows.push_back(dlg->FileList()->topLevelItem(i)->text(0).toStdString() + " " +
                           dlg->FileList()->topLevelItem(i)->text(3).toStdString());
        return rows;
    }
    int FormulaRows() const { return dlg->FormulaList()->topLevelItemCount(); }

    TempDir dir;
    std::unique_ptr<CFormulaTree> formulas;
    uitest::OwnerWnd owner;
    std::unique_ptr<CFmlImportDlg> dlg;
};

TEST_F(FmlImportDlgTest, ListsTheFormulaFilesAndReadsEachWhenSelected)
{
    Export("a.fml", Two("A1", "A2"));
    Export("b.fml", Two("B1", "B2"));
    Export("c.fml", {});
    std::ofstream(dir.File("notes.txt")) << "not a formula file";
    std::string other;
    ASSERT_TRUE(ReadWholeFile(dir.File("a.fml"), other));
    // Only this byte differs from a valid file, so its absence from the list below is due to the
    // content and not the extension.
    other[4] = 1; // another file kind
    std::ofstream(dir.File("other.fml"), std::ios::binary) << other;
    std::string cut;
    ASSERT_TRUE(ReadWholeFile(dir.File("b.fml"), cut));
    // Without its last 10 bytes the file is still listed with its count of 2; the damage shows
    // only when the formulas themselves are read.
    std::ofstream(dir.File("d.fml"), std::ios::binary) << cut.substr(0, cut.size() - 10);

    // Set up before Open, so that a box raised while the folder is listed would be recorded too.
    ScriptedMessageBoxes boxes;
    Open();
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.fml 2", "b.fml 2", "c.fml 0", "d.fml 2"}));
    ASSERT_EQ(dlg->Entries().size(), 4u);
    // Opening selects the first file, which is why its formulas are already read.
    EXPECT_TRUE(dlg->Entries()[0]->formulasRead);
    EXPECT_FALSE(dlg->Entries()[1]->formulasRead); // read when selected
    EXPECT_EQ(FormulaRows(), 2);
    uitest::Picture(*dlg, "fml-import-folder");

    dlg->FileList()->setCurrentItem(dlg->FileList()->topLevelItem(1));
    EXPECT_TRUE(dlg->Entries()[1]->formulasRead);
    EXPECT_EQ(dlg->FormulaList()->topLevelItem(0)->text(0).toStdString(), "B1");
    dlg->FileList()->setCurrentItem(dlg->FileList()->topLevelItem(2));
    EXPECT_EQ(FormulaRows(), 0);
    EXPECT_FALSE(dlg->CurrentFile());
    EXPECT_TRUE(boxes.Texts().empty());
    // The damaged file is told when its formulas are asked for, once.
    dlg->FileList()->setCurrentItem(dlg->FileList()->topLevelItem(3));
    // Moving away and back makes the damaged file current a second time; setting the item that is
    // already current would signal no change.
    dlg->FileList()->setCurrentItem(dlg->FileList()->topLevelItem(0));
    dlg->FileList()->setCurrentItem(dlg->FileList()->topLevelItem(3));
    EXPECT_EQ(FormulaRows(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // rfind from position 0 returns 0 only if the text starts with this, so the rest of the
    // message is left open.
    EXPECT_EQ(boxes.Texts()[0].rfind("公式文件d.fml已损坏，不能导入", 0), 0u);
    EXPECT_TRUE(PathEntryExists(dir.File("d.fml")));
}

TEST_F(FmlImportDlgTest, RemovingAFormulaLeavesTheFileDeletingTheFileAsksFirst)
{
    Export("a.fml", Two("A1", "A2"));
    Open();
    dlg->SelectFormula(0);
    uitest::Button(*dlg, IDC_FMLIMP_REMOVE)->click();
    EXPECT_EQ(FormulaRows(), 1);
    SFmlFileContent content;
    // Read again from disk: the removal changed the dialog's list only, so both formulas are still
    // there.
    ASSERT_EQ(ReadFmlFile(dir.File("a.fml"), true, &content), FmlReadResult::ok);
    EXPECT_EQ(content.formulas.size(), 2u);

    // Answers in the order the boxes come: No to the first click, Yes to the second, then OK to
    // the success message.
    ScriptedMessageBoxes boxes({IDNO, IDYES, IDOK});
    uitest::Button(*dlg, IDC_FMLIMP_DELETE_FILE)->click();
    EXPECT_TRUE(PathEntryExists(dir.File("a.fml")));
    uitest::Button(*dlg, IDC_FMLIMP_DELETE_FILE)->click();
    EXPECT_FALSE(PathEntryExists(dir.File("a.fml")));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确定删除所选项吗", "确定删除所选项吗", "删除成功"}));
    EXPECT_EQ(FormulaRows(), 0);
    EXPECT_TRUE(Files().empty());
}

TEST_F(FmlImportDlgTest, TheSingleImportSuggestsAGroupAndAsksAboutAClash)
{
    struct Case {
        const char* name;
        const char* group;
        std::string suggested;
        int choice; // 0 an existing group, 1 a new one
    } cases[] = {
        {"新一", "", "其它", 0},
        {"新二", "其它", "其它", 0},
        {"新三", "量能", "量能", 0},
        {"新四", "无此组", "无此组", 1},
        {"MA", "量能", "量能", 0}, // a clash suggests the formula's own group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog so that it outlives it, as the dialog gets a plain pointer.
        auto f = Indicator(c.name, c.group);
        CFmlSingleImpDlg single(&owner);
        single.SetFormulaTree(formulas.get());
        single.SetFormula(f.get());
        EXPECT_EQ(single.SuggestedGroup(), c.suggested);
        // The group choice is checked while the dialog runs; the Cancel click then ends the modal
        // loop so that the next case can start.
        uitest::RunModal(single, [&] {
            EXPECT_EQ(single.GroupChoice(), c.choice);
            uitest::Button(single, IDCANCEL)->click();
        });
    }
    // A look-ahead formula is warned about.
    auto ahead = Indicator("前视", "", "X:BACKSET(C>O,2);");
    // The verdict is ok, so reading future data leads to a warning and not to a refusal.
    ASSERT_EQ(RecompileImportedFormula(*ahead, formulas.get()).verdict, FmlImportVerdict::ok);
    CFmlSingleImpDlg warned(&owner);
    warned.SetFormulaTree(formulas.get());
    warned.SetFormula(ahead.get());
    EXPECT_EQ(warned.WarningText(), "引用了未来数据");
}

TEST_F(FmlImportDlgTest, ImportingAllIntoOneGroupAsksOnlyAboutClashes)
{
    Export("a.fml", Two("A1", "A2"));
    Open();
    dlg->CheckDlgButton(IDC_FMLIMP_INTO_GROUP, 1);
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    // The group name is still empty, so this click only asks for one and imports nothing.
    uitest::Button(*dlg, IDC_FMLIMP_IMPORT_ALL)->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入公式组名称"});
    EXPECT_FALSE(formulas->FindFormula("A1", 0));
    // The blanks around the name are deliberate: the group is expected below as "收藏", trimmed.
    if (auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(IDC_FMLIMP_GROUP)))
        edit->setText("  收藏 ");
    boxes.Clear();
    uitest::Button(*dlg, IDC_FMLIMP_IMPORT_ALL)->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"公式导入成功，共导入2个公式"});
    // A1 was exported in 趋势 and A2 in 新组, so finding both in 收藏 shows that the chosen group
    // replaces their own.
    for (const char* name : {"A1", "A2"}) {
        const CFormulaObject* f = formulas->FindFormula(name, 0);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->m_strGroup, "收藏");
        EXPECT_EQ(f->m_bNewlyImported, 1u);
    }
    EXPECT_EQ(FormulaRows(), 0);
}

TEST_F(FmlImportDlgTest, EditingALockedFormulaOfAFileNeedsItsPassword)
{
    // Has to come before the encrypt call below, which uses the installed cipher.
    InstallFormulaTextCipher();
    auto locked = Indicator("锁", "趋势");
    locked->m_bLocked = 1;
    ASSERT_TRUE(GetFormulaTextCipher().encrypt("right", "", &locked->m_strLockWord));
    std::vector<std::unique_ptr<CFormulaObject>> fs;
    fs.push_back(std::move(locked));
    Export("a.fml", std::move(fs));
    Open();
    // Static, so the prompt can read it without a capture; changing it changes the next answer.
    static std::string typed;
    SetFormulaPasswordPrompt([](const std::string&, const std::string&, std::string* answer) {
        *answer = typed;
        return true;
    });
    ScriptedMessageBoxes boxes;
    dlg->SelectFormula(0);
    EXPECT_EQ(dlg->FormulaList()->topLevelItem(0)->text(1).toStdString(), "√");
    typed = "wrong";
    // No timer is waiting to close an editor here, so one opened by mistake would keep this click
    // from returning.
    uitest::Button(*dlg, IDC_FMLIMP_EDIT)->click();
    EXPECT_TRUE(boxes.Texts().empty()) << "a wrong password opens nothing";
    typed = "right";
    // The password passed: the formula opens in the editor dialog, modal over the import.
    std::string opened;
    // Queued before the click, because click() returns only after the modal editor has closed; the
    // callback runs inside the editor's own event loop.
    QTimer::singleShot(0, [&] {
        CFmlEditDlg* editor = nullptr;
        guitest::WaitUntil([&] {
            QWidget* w = QApplication::activeModalWidget();
            editor = w ? dynamic_cast<CFmlEditDlg*>(CWnd::FromHandle(w)) : nullptr;
            return editor != nullptr;
        });
        // A failure here leaves only the callback, and opened stays empty.
        ASSERT_TRUE(editor);
        opened = editor->GetDlgItemText(IDC_FMLEDIT_NAME);
        uitest::Button(*editor, IDCANCEL)->click();
    });
    uitest::Button(*dlg, IDC_FMLIMP_EDIT)->click();
    EXPECT_EQ(opened, "锁");
    EXPECT_TRUE(boxes.Texts().empty());
    // The prompt and the cipher are set outside the fixture and TearDown does not reset them, so
    // the test does it itself.
    SetFormulaPasswordPrompt(nullptr);
    SetFormulaTextCipher({});
}

} // namespace
