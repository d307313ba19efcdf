// The program's questions, asked through their own code with the real boxes,
// while the desktop logs out (a real SIGTERM, taken as the program takes it:
// the boxes are ended before anything else): each gives the answer that
// changes nothing, so a signal never counts as the user's Yes.

#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/TrustExeParam.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "shell/backup/DataBackup.h"
#include "shell/startup/ExitSignals.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/SaveScreenDlg.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// The handlers set up here act on the whole process: the real message box handler, and a SIGTERM
// callback that does nothing but call EndQuestions(). A test can therefore raise the signal while
// a box is open and go on running afterwards. TearDown puts back both the ended state and the
// handler.
class QuestionsEndedBySignal : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallGuiMessageBoxHandler();
        // The callback has to be in place before a test raises SIGTERM, because the signal's
        // default action would end the test process. If Install fails, the ASSERT stops SetUp and
        // the test body does not run.
        ASSERT_TRUE(m_signals.Install([](int) { EndQuestions(); }));
    }
    void TearDown() override
    {
        // The ended state is not part of the fixture, so it is cleared here. Otherwise a later
        // test in the same process would start with its questions already ended.
        EndQuestions(false);
        SetMessageBoxHandler({});
    }

    CExitSignals m_signals;
    TempDir m_dir;
};

struct SQuestion {
    const char* what;
    std::function<bool()> ask; // asks through the program's code; true when something changed
};

} // namespace

TEST_F(QuestionsEndedBySignal, EveryQuestionGivesTheAnswerThatChangesNothing)
{
    const std::string root = m_dir.File("root");
    ASSERT_TRUE(CreateDirectoryTree(root + "/User/block"));
    const std::string fml = m_dir.File("x.fml");
    ASSERT_TRUE(WriteFileAtomically(fml, "formula"));
    const std::string source = m_dir.File("backup");
    ASSERT_TRUE(CreateDirectoryTree(source));
    ASSERT_TRUE(WriteFileAtomically(source + "/Block.xml", "blocks"));
    const std::string picture = m_dir.File("old.bmp");
    ASSERT_TRUE(WriteFileAtomically(picture, "old"));
    CWnd chart;
    ASSERT_TRUE(chart.Create("chart", WS_POPUP, CRect(0, 0, 120, 80), nullptr));
    // The picture dialog works on the global settings, so they are copied first and put back at
    // the end of the test. In between they hold the defaults with the temporary folder.
    const CSaveChartParam savedChart = g_generalCalcParam.m_saveChart;
    g_generalCalcParam.m_saveChart.SetDefault();
    g_generalCalcParam.m_saveChart.m_strFolder = m_dir.Path();

    const SQuestion questions[] = {
        {"a formula file handed over by a second start",
         [&] {
             CMoraineApp app;
             bool imported = false;
             // The importer only notes that it was called, which shows whether the app went past
             // its question.
             app.SetFormulaImporter([&](const std::string&) { imported = true; });
             app.OnFileHandedOver(fml);
             return imported;
         }},
        {"a restore, which ends the program",
         [&] {
             const SBackupFolders folders{root + "/User/block/", root + "/System/", root + "/User/", root + "/User/ini/",
                                          root + "/User/layout/"};
             // Three signs would betray a restore: the return value, a restore.stage folder under
             // the root, or the backup's Block.xml gone from its place.
             const bool staged = CDataBackup(root, folders).RestoreData(source, BACKUP_BLOCKS, true);
             return staged || DirectoryExists(root + "/restore.stage") || !FileExists(source + "/Block.xml");
         }},
        {"a picture over an existing file",
         [&] {
             CSaveScreenDlg dlg;
             dlg.m_pSourceWnd = &chart;
             dlg.Create(IDD_SAVE_SCREEN);
             dlg.SetDlgItemText(IDC_SAVE_PATH, picture);
             dlg.OnOK();
             std::string bytes;
             ReadWholeFile(picture, bytes);
             dlg.DestroyWindow();
             return bytes != "old";
         }},
        {"a folder that does not exist yet",
         [&] { return AskCreateDirectory(m_dir.File("new folder"), true) != 0 || DirectoryExists(m_dir.File("new folder")); }},
        {"a trading program of a name already known",
         [&] {
             CTrustExeParam trust;
             trust.AddTrustProgram({"甲", "/a"}, false);
             // The count is compared with the one taken after the first add, so the case holds
             // whatever the list started with. The second add has the same name and another path;
             // the last entry must still point to /a.
             const auto before = trust.m_arrPrograms.size();
             trust.AddTrustProgram({"甲", "/b"}, true);
             return trust.m_arrPrograms.size() != before || trust.m_arrPrograms.back().path != "/a";
         }},
        {"a trading program to remove",
         [&] {
             CTrustExeParam trust;
             trust.AddTrustProgram({"乙", "/c"}, false);
             const auto before = trust.m_arrPrograms.size();
             trust.RemoveTrustProgram(int(before) - 1, true);
             return trust.m_arrPrograms.size() != before;
         }},
    };
    for (const SQuestion& q : questions) {
        SCOPED_TRACE(q.what);
        // The signal of the previous round left the questions ended, as the last check of the loop
        // proves. Without this reset the next case would not start from the normal state.
        EndQuestions(false);
        QMessageBox::StandardButtons asked = QMessageBox::NoButton;
        // The shot is queued before ask(), because ask() does not return until its box is closed.
        // It fires inside the box's own event loop, waits for the box to be the active modal
        // widget, notes its buttons and only then raises the signal.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(guitest::WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
            asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->standardButtons();
            std::raise(SIGTERM);
        });
        EXPECT_FALSE(q.ask()) << "the signal was taken for Yes";
        // asked starts as NoButton, so a case that never opened a box fails here even though
        // nothing was changed.
        EXPECT_EQ(asked, QMessageBox::Yes | QMessageBox::No) << "the question was asked with Yes and No";
        EXPECT_TRUE(AreQuestionsEnded());
    }
    g_generalCalcParam.m_saveChart = savedChart;
    chart.DestroyWindow();
}
