// The export dialog as a user meets it: the tree of the formula tree
// control's export (copies, all ticked), ticking by class, the refusals
// (nothing ticked, a temporary formula, a wrong password, an empty preset
// password) that write nothing, and a locked formula given its password.

#include "controls/TextInputCheck.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FmlFile.h"
#include "formulatools/ui/FmlExportDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/formulatools/FormulaFixture.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Types the password into the next password box and confirms it.
void AnswerPasswordWith(const std::string& password)
{
    // Call this before the click that brings up the password box. That click blocks in a modal
    // loop, and the queued function runs inside it, waiting until the active modal window is a
    // visible text input dialog.
    QTimer::singleShot(0, [password] {
        CTextInputDlg* dlg = nullptr;
        guitest::WaitUntil([&] {
            QWidget* w = QApplication::activeModalWidget();
            dlg = w ? dynamic_cast<CTextInputDlg*>(CWnd::FromHandle(w)) : nullptr;
            return dlg && dlg->IsWindowVisible();
        });
        // A failed assertion leaves only this queued function. The test itself goes on, with the
        // failure recorded.
        ASSERT_TRUE(dlg);
        if (auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(IDC_TEXTINPUT_PASSWORD)))
            edit->setText(QString::fromStdString(password));
        uitest::Button(*dlg, IDOK)->click();
    });
}

// The question names the formula, so this text fits only cases that export KDJ.
const char kAskPassword[] = "\"KDJ\"为加密型公式，需提供密码才能导出\r\n现在输入密码吗";

// Each test gets a fresh formula set and an output path in its own temporary directory. The
// services and the cipher are global and are reset in TearDown.
class FmlExportDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallFormulaTextCipher();
        formulas = fmltest::MakeFormulaSet();
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        // Only names the file. Nothing creates it here, so its existence later shows that an
        // export wrote it.
        path = dir.File("out.fml");
    }
    void TearDown() override
    {
        FormulaToolServices() = SFormulaToolServices();
        SetFormulaTextCipher({});
    }
    QTreeWidgetItem* Item(CFmlExportDlg& dlg, const std::string& startsWith)
    {
        // Matches the start of the item text at any depth and takes the first hit. Callers pass
        // the trailing space where names share a beginning: "MA " finds MA but not MACD.
        const auto found =
            dlg.Tree()->findItems(QString::fromStdString(startsWith), Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Locks an indicator directly, without the editor. The lock word is made with the installed
    // cipher, so SetUp must have run first. A failed assertion here leaves just this helper, not
    // the calling test.
    void Lock(const char* name, const char* password)
    {
        CFormulaObject* f = formulas->FindFormula(name, 0);
        ASSERT_TRUE(f);
        f->m_bLocked = 1;
        ASSERT_TRUE(GetFormulaTextCipher().encrypt(password, "", &f->m_strLockWord));
    }

    TempDir dir;
    std::string path;
    std::unique_ptr<CFormulaTree> formulas;
};

TEST_F(FmlExportDlgTest, TheTreesExportListsCopiesOfAGroupAllTicked)
{
    uitest::OwnerWnd owner;
    ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr));
    CFormulaTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 380, 580), &owner, IDC_FORMULA_TREE));
    tree.SetOwner(&owner);
    tree.SetTreeMode(kEditableTreeMode);
    const auto found = tree.GetTree()->findItems("趋势", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    tree.SelectItem(found.front());
    // Filled while the modal dialog is up and compared after RunCommand returns, when the dialog
    // and its tree items may be gone.
    std::vector<std::string> listed;
    bool allTicked = true;
    // Has to be queued ahead of RunCommand, which stays in the export dialog's modal loop until
    // Cancel is clicked here.
    QTimer::singleShot(0, [&] {
        CFmlExportDlg* dlg = nullptr;
        guitest::WaitUntil([&] {
            QWidget* w = QApplication::activeModalWidget();
            dlg = w ? dynamic_cast<CFmlExportDlg*>(CWnd::FromHandle(w)) : nullptr;
            return dlg && dlg->IsWindowVisible();
        });
        ASSERT_TRUE(dlg);
        QTreeWidget* t = dlg->Tree();
        // The top level holds the classes and their children are the formulas, so the listing
        // needs exactly these two levels.
        for (int c = 0; c < t->topLevelItemCount(); ++c)
            for (int i = 0; i < t->topLevelItem(c)->childCount(); ++i) {
                listed.push_back(t->topLevelItem(c)->child(i)->text(0).toStdString());
                allTicked = allTicked && t->topLevelItem(c)->child(i)->checkState(0) == Qt::Checked;
            }
        uitest::Picture(*dlg, "fml-export-of-a-group");
        uitest::Button(*dlg, IDCANCEL)->click();
    });
    tree.RunCommand(32806);
    // Only the two formulas of the selected group appear; KDJ and VOL, which are indicators as
    // well, are left out.
    EXPECT_EQ(listed, (std::vector<std::string>{"MA ", "MACD "}));
    EXPECT_TRUE(allTicked);
}

// Ticking works downwards only: the class passes its state to its formulas, while a single formula
// changes neither its class nor its siblings.
TEST_F(FmlExportDlgTest, AClassItemTicksItsFormulasAndAFormulaTicksAlone)
{
    CFmlExportDlg dlg;
    dlg.SetFormulaTree(formulas.get());
    uitest::RunModal(dlg, [&] {
        QTreeWidgetItem* indicators = dlg.Tree()->topLevelItem(0);
        ASSERT_TRUE(indicators);
        EXPECT_EQ(indicators->checkState(0), Qt::Unchecked);
        indicators->setCheckState(0, Qt::Checked);
        for (int i = 0; i < indicators->childCount(); ++i)
            EXPECT_EQ(indicators->child(i)->checkState(0), Qt::Checked);
        Item(dlg, "KDJ")->setCheckState(0, Qt::Unchecked);
        // The class staying ticked also matters for the next step, since unticking it must be a
        // real change of state for the tree to pass it on.
        EXPECT_EQ(indicators->checkState(0), Qt::Checked);
        EXPECT_EQ(Item(dlg, "MA ")->checkState(0), Qt::Checked);
        indicators->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < indicators->childCount(); ++i)
            EXPECT_EQ(indicators->child(i)->checkState(0), Qt::Unchecked);
        uitest::Button(dlg, IDCANCEL)->click();
    });
}

// Each case ends in a refusal, and the message texts are compared as a whole list, so an
// additional or missing box fails the case as well.
TEST_F(FmlExportDlgTest, RefusalsSayWhyAndWriteNothing)
{
    formulas->FindFormula("VOL", 0)->m_bIncludeWhenSaving = 0; // imported only for this run
    Lock("KDJ", "right");
    // The ticked names are item prefixes, answers go to the message boxes in order, and said lists
    // the texts expected. The temporary formula case also ticks MA, showing that one refused
    // formula stops the whole export.
    struct Case {
        const char* what;
        std::vector<const char*> ticked;
        std::vector<int> answers;
        const char* password; // for the password box, null: none comes up
        bool preset;
        std::vector<std::string> said;
    } cases[] = {
        {"nothing ticked", {}, {}, nullptr, false, {"请选择要导出的公式"}},
        {"a temporary formula", {"MA ", "VOL "}, {}, nullptr, false, {"\"VOL\"为临时公式，不可导出"}},
        {"a wrong password", {"KDJ "}, {IDYES}, "wrong", false, {kAskPassword, "密码输入错误"}},
        {"no password wanted", {"KDJ "}, {IDNO}, nullptr, false, {kAskPassword}},
        {"an empty preset password", {"MA "}, {}, nullptr, true, {"请输入公式预设密码"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageBoxes boxes(c.answers);
        ScriptedFileDialogs files;
        // A path is ready although no file dialog should come up. An export that got past the
        // refusal would then have somewhere to write, and both checks below would show it.
        files.Answer(path);
        CFmlExportDlg dlg;
        dlg.SetFormulaTree(formulas.get());
        uitest::RunModal(dlg, [&] {
            for (const char* name : c.ticked)
                Item(dlg, name)->setCheckState(0, Qt::Checked);
            if (c.preset)
                dlg.CheckDlgButton(IDC_FMLEXP_PRESET, 1);
            // Queued only when a password box is expected; otherwise the function would wait for a
            // dialog that does not come.
            if (c.password)
                AnswerPasswordWith(c.password);
            uitest::Button(dlg, IDOK)->click();
            // A refusal leaves the export dialog open, so it takes a separate Cancel to end the
            // modal run.
            uitest::Button(dlg, IDCANCEL)->click();
        });
        EXPECT_EQ(boxes.Texts(), c.said);
        EXPECT_TRUE(files.Shown().empty());
        EXPECT_FALSE(PathEntryExists(path));
    }
}

TEST_F(FmlExportDlgTest, ALockedFormulaGoesOutWithItsPasswordAndKeepsIt)
{
    Lock("KDJ", "right");
    // The answers are used in order: IDYES to the question whether to type the password now, then
    // IDOK to the success message.
    ScriptedMessageBoxes boxes({IDYES, IDOK});
    ScriptedFileDialogs files;
    files.Answer(path);
    CFmlExportDlg dlg;
    dlg.SetFormulaTree(formulas.get());
    uitest::RunModal(dlg, [&] {
        Item(dlg, "KDJ ")->setCheckState(0, Qt::Checked);
        Item(dlg, "MA ")->setCheckState(0, Qt::Checked);
        dlg.Tree()->setCurrentItem(Item(dlg, "KDJ "));
        uitest::Picture(dlg, "fml-export-locked");
        AnswerPasswordWith("right");
        uitest::Button(dlg, IDOK)->click();
        uitest::Button(dlg, IDCANCEL)->click();
    });
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].defaultExt, "fml");
    EXPECT_FALSE(files.Shown()[0].open);
    // The success message is the last box shown, after the password question, and its count of 2
    // covers both ticked formulas.
    EXPECT_EQ(boxes.Texts().back(), "公式文件\"" + path + "\"导出成功，共输出2个公式");
    SFmlFileContent content;
    ASSERT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok);
    ASSERT_EQ(content.formulas.size(), 2u);
    // Walk order: the class's formulas in the tree's sorted order.
    EXPECT_EQ(content.formulas[0]->m_strName, "KDJ");
    // The password must open both the copy read back from the file and the formula still in the
    // set, so exporting neither drops the lock nor alters the original.
    EXPECT_TRUE(FormulaLockWordMatches(*content.formulas[0], "right"));
    EXPECT_TRUE(FormulaLockWordMatches(*formulas->FindFormula("KDJ", 0), "right"));
}

} // namespace
