// Formula exchange as the user reaches it in the real main frame: 公式导出
// writes three ticked formulas into a .fml file, 公式导入 lists that file,
// imports one through 加入指标 and the rest with 全部导入 over their clashes;
// and a second start handed a .fml is asked about before anything is imported.

#include "app/TerminalSession.h"
#include "controls/ui/ConfirmDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlFile.h"
#include "formulatools/ui/FmlExportDlg.h"
#include "formulatools/ui/FmlImportDlg.h"
#include "formulatools/ui/FmlSingleImpDlg.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/startup/GlobalObjectTable.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/shell/SecondStart.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FmlExchangeInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver is installed here: the frame is not to start one.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_formulas = m_app->Globals().formulas.get();
        ASSERT_TRUE(m_formulas);
    }

    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Runs act once a modal dialog of type T is up.
    template <class T>
    static void WhenModal(std::function<void(T&)> act)
    {
        QTimer::singleShot(0, [act] {
            T* dlg = nullptr;
            guitest::WaitUntil([&] {
                QWidget* w = QApplication::activeModalWidget();
                dlg = w ? dynamic_cast<T*>(CWnd::FromHandle(w)) : nullptr;
                return dlg && dlg->IsWindowVisible();
            });
            ASSERT_TRUE(dlg);
            act(*dlg);
        });
    }
    static void Click(CWnd& dlg, UINT id)
    {
        if (auto* b = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id)))
            b->click();
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CFormulaTree* m_formulas = nullptr;
};

TEST_F(FmlExchangeInProgramTest, ExportFromTheFrameThenImportThroughTheFrame)
{
    const std::string folder = m_dir.File("exchange");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/three.fml";
    ScriptedFileDialogs files;
    files.Answer(path);
    ScriptedMessageBoxes boxes;

    // 公式导出(&E): three indicators ticked, one selected to show its texts.
    std::vector<std::string> names;
    WhenModal<CFmlExportDlg>([&](CFmlExportDlg& dlg) {
        QTreeWidget* tree = dlg.Tree();
        ASSERT_TRUE(tree && tree->topLevelItemCount() > 0);
        QTreeWidgetItem* indicators = tree->topLevelItem(0);
        ASSERT_GE(indicators->childCount(), 3);
        EXPECT_EQ(indicators->checkState(0), Qt::Unchecked); // the program's own tree: nothing ticked
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem* item = indicators->child(i);
            item->setCheckState(0, Qt::Checked);
            names.push_back(item->text(0).toStdString());
        }
        tree->setCurrentItem(indicators->child(0));
        guitest::PumpFor(50);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-fml-export");
        Click(dlg, IDOK);
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(m_frame->RouteCommand(32898));
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"公式文件\"" + path + "\"导出成功，共输出3个公式"});
    SFmlFileContent content;
    ASSERT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok);
    ASSERT_EQ(content.header.count, 3u);
    std::vector<std::string> exported;
    for (const auto& f : content.formulas)
        exported.push_back(f->m_strName);

    // The program's copies change meanwhile: the import puts the file's back.
    for (const std::string& name : exported) {
        CFormulaObject* f = m_formulas->FindFormula(name, 0);
        ASSERT_TRUE(f) << name;
        f->m_strSource = "CHANGED:C;";
    }

    // 公式导入(&I) over the folder kept in option.ini.
    g_generalOption.WriteString("公式导入", "公式导入目录", folder);
    EXPECT_TRUE(m_frame->RouteCommand(32897));
    CFmlImportDlg* import = GetFormulaImportDlg();
    ASSERT_TRUE(import);
    ASSERT_TRUE(guitest::WaitUntil([&] { return import->IsWindowVisible(); }));
    EXPECT_EQ(import->FolderPath(), folder);
    ASSERT_EQ(import->FileList()->topLevelItemCount(), 1);
    EXPECT_EQ(import->FileList()->topLevelItem(0)->text(1).toStdString(), "1.1");
    EXPECT_EQ(import->FileList()->topLevelItem(0)->text(3).toStdString(), "3");
    ASSERT_EQ(import->FormulaList()->topLevelItemCount(), 3);
    guitest::PumpFor(50);
    guitest::SaveTestImage(import->GetWidget()->grab().toImage(), "program-fml-import");

    // 导入 one: 加入指标 shows it, the clash question keeps its name (Yes).
    boxes.Clear();
    boxes.Answer(IDYES);
    import->SelectFormula(0);
    WhenModal<CFmlSingleImpDlg>([&](CFmlSingleImpDlg& dlg) {
        guitest::PumpFor(50);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-fml-single-import");
        Click(dlg, IDOK);
    });
    Click(*import, IDC_FMLIMP_IMPORT);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "公式导入成功，共导入1个公式");
    EXPECT_EQ(import->FormulaList()->topLevelItemCount(), 2);

    // 全部导入: 全都是 at the first clash answers for the second too.
    boxes.Clear();
    int confirmations = 0;
    WhenModal<CConfirmDlg>([&](CConfirmDlg& dlg) {
        ++confirmations;
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-fml-import-clash");
        Click(dlg, CONFIRM_YES_TO_ALL);
    });
    Click(*import, IDC_FMLIMP_IMPORT_ALL);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"公式导入成功，共导入2个公式"});
    EXPECT_EQ(import->FormulaList()->topLevelItemCount(), 0);
    for (const std::string& name : exported) {
        const CFormulaObject* f = m_formulas->FindFormula(name, 0);
        ASSERT_TRUE(f) << name;
        EXPECT_NE(f->m_strSource, "CHANGED:C;") << name;
        EXPECT_EQ(f->m_bNewlyImported, 1u) << name;
        EXPECT_FALSE(f->m_code.empty()) << name;
    }
    EXPECT_TRUE(m_formulas->IsSystemFileModified() || m_formulas->IsUserFileModified());
    // The file itself is as it was written.
    SFmlFileContent again;
    ASSERT_EQ(ReadFmlFile(path, true, &again), FmlReadResult::ok);
    EXPECT_EQ(again.formulas.size(), 3u);
}

TEST_F(FmlExchangeInProgramTest, ASecondStartWithAFormulaFileIsAskedAboutBeforeItsFormulasAreImported)
{
    // A file of one new formula, written as an export writes it.
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "交接";
    f->m_strGroup = "其它";
    f->m_strSource = "X:MA(C,3);";
    const std::string path = m_dir.File("handed.fml");
    std::vector<CFormulaObject*> records{f.get()};
    ASSERT_TRUE(WriteFmlFile(path, records, 1));

    ScriptedMessageBoxes boxes({IDNO, IDYES, IDOK});
    EXPECT_EQ(shelltest::RunSecondStart(m_dir.Path(), m_dir.File("home"), path), 0);
    // Answered No: nothing imported, also not by the frame's start-up import
    // of the command-line file, which a refused file must never become.
    EXPECT_TRUE(g_strCommandLineFile.empty());
    guitest::PumpFor(1000);
    EXPECT_FALSE(m_formulas->FindFormula("交接", 0));
    EXPECT_EQ(shelltest::RunSecondStart(m_dir.Path(), m_dir.File("home"), path), 0);
    const CFormulaObject* imported = m_formulas->FindFormula("交接", 0);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(imported->m_code.empty());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"是否导入公式文件" + path + "?", "是否导入公式文件" + path + "?",
                                                       "共导入:1个公式"}));
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-fml-handed-over");
}

TEST(FmlExchangeCommandLineTest, AFormulaFileNamedAtTheStartIsImportedByTheFrame)
{
    guitest::EnsureQApplication();
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "启动";
    f->m_strSource = "X:MA(C,3);";
    const std::string path = dir.File("start.fml");
    std::vector<CFormulaObject*> records{f.get()};
    ASSERT_TRUE(WriteFmlFile(path, records, 1));

    ScriptedMessageBoxes boxes;
    CMoraineApp app(std::vector<std::string>{"--home", dir.File("home"), path});
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    app.Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
    CTerminalSession session(app);
    ASSERT_TRUE(session.Open(false, false));
    // The frame's first timer imports it; the user named the file, so nothing is asked first.
    EXPECT_TRUE(guitest::WaitUntil([&] { return app.Globals().formulas->FindFormula("启动", 0) != nullptr; }));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"共导入:1个公式"});
    session.Close();
    app.ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
