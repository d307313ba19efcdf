// What the windows show of the machine's folders: the management panel's
// 画线 tree names the drawing file by its place in the data folder, and the
// backup page's folder is given from the data folder too; a backup run
// with that folder lands inside the data folder.

#include "tests/app/inuse/ProgramInUse.h"

#include "drawings/ui/PaintObjTreeCtrl.h"
#include "marketdata/ui/DataBackUpDlg.h"
#include "marketdata/ui/DataManageDlg.h"
#include "shell/mainframe/CenterPanel.h"

#include <QTabBar>

namespace {

class PathsShown : public ProgramInUse {};

TEST_F(PathsShown, TheDrawingTreeNamesTheFileInsideTheDataFolder)
{
    ChooseMenu("查看", "管理面板");
    ASSERT_NE(GetCenterPanel(), nullptr);
    GetCenterPanel()->Tab()->SetCurSel(CENTER_TAB_DRAWINGS);
    auto* tree = dynamic_cast<CPaintObjTreeCtrl*>(GetCenterPanel()->Tree(CENTER_TAB_DRAWINGS));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([tree] { return tree->Root() != nullptr; }));
    EXPECT_EQ(tree->GetItemText(tree->Root()), "User/line.dat");
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-drawing-tree-root");
}

TEST_F(PathsShown, TheBackupFolderIsShownFromTheDataFolder)
{
    std::string shown;
    guitest::WhenDialogOpens([&shown](QWidget* w) {
        auto* dlg = dynamic_cast<CDataManageDlg*>(CWnd::FromHandle(w));
        if (!dlg) {
            shown = "no data manager";
            w->close();
            return;
        }
        dlg->Tabs().TabBar()->setCurrentIndex(CDataManageDlg::backupPage);
        CDataPage& backup = *dlg->GetPage(CDataManageDlg::backupPage);
        shown = backup.GetDlgItemText(CDataBackUpDlg::IDC_FOLDER);
        guitest::SaveTestImage(guitest::RenderWidget(w), "inuse-backup-page");
        w->close();
    });
    ChooseMenu("工具", "数据管理");
    ASSERT_TRUE(guitest::WaitUntil([&shown] { return !shown.empty(); }));
    EXPECT_NE(shown.front(), '/') << shown;
    EXPECT_EQ(PathFromDisplay(shown).rfind(GetDataRoot() + "/", 0), 0u) << shown;
}

} // namespace
