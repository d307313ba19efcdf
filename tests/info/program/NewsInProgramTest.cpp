// The news as the user meets it in the real main frame: a news list and its
// content delivered by the driver through the dispatch, then 公告资讯 shows
// the information tree with the file and its news types, and picking a type
// opens the news window with that type's items and the first item's text.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "info/InfoIndexRecord.h"
#include "alerts/ui/QVPopupControl.h"
#include "info/ui/InfoTreeCtrl.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/NewsView.h"
#include "platform/core/MessageBox.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/scheme/ui/SchemeDialogColours.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

std::string Record(uint32_t offset, uint32_t length, uint32_t time, const char* type, const char* title)
{
    std::string r(kInfoIndexRecordSize, '\0');
    for (int i = 0; i < 4; ++i) {
        r[4 + i] = char(offset >> (8 * i));
        r[8 + i] = char(length >> (8 * i));
        r[12 + i] = char(time >> (8 * i));
    }
    std::memcpy(&r[33], type, std::strlen(type));
    std::memcpy(&r[50], title, std::strlen(title));
    return r;
}

class NewsInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
    }
    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }
    void Deliver(uint32_t kind, const char* code, std::string& payload)
    {
        DriverDataBlock block{};
        std::strncpy(block.code, code, sizeof block.code);
        block.kind = kind;
        block.byteLength = uint32_t(payload.size());
        block.data = payload.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
};

TEST_F(NewsInProgramTest, DeliveredNewsIsShownByTheNoticesCommand)
{
    // 公告 / 浦发银行关于分红的公告 ; 新闻 / 市场综述
    const char* notice = "\xB9\xAB\xB8\xE6";
    std::string text = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0\xB7\xD6\xBA\xEC\xB9\xAB\xB8\xE6\xA1\xA3\r\n\xB5\xDA\xB6\xFE\xD0\xD0";
    std::string second = "\xCA\xD0\xB3\xA1\xD7\xDB\xCA\xF6";
    std::string content = text + second;
    std::string index = Record(0, uint32_t(text.size()), 1767578400, notice,
                               "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0\xB9\xD8\xD3\xDA\xB7\xD6\xBA\xEC\xB5\xC4\xB9\xAB\xB8\xE6") +
                        Record(uint32_t(text.size()), uint32_t(second.size()), 1767582000, "\xD0\xC2\xCE\xC5",
                               "\xCA\xD0\xB3\xA1\xD7\xDB\xCA\xF6");
    Deliver(DRIVER_DATA_NEWSLIST, "20260105", index);
    Deliver(DRIVER_DATA_NEWS, "20260105", content);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("home") + "/News/20260105.lst"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("home") + "/News/20260105.dat"));

    // 公告资讯 shows the information tree in its pane: the file and its two types.
    EXPECT_TRUE(m_frame->RouteCommand(23343));
    CInfoTreeCtrl* tree = GetInfoTree();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(guitest::WaitUntil([tree] { return tree->GetWidget()->isVisible(); }));
    // The web links above it, with their root.
    ASSERT_TRUE(GetInfoLinkTree());
    EXPECT_EQ(GetInfoLinkTree()->topLevelItem(0)->text(0).toStdString(), "相关网站");
    ASSERT_TRUE(tree->NewsRoot());
    ASSERT_EQ(tree->NewsRoot()->childCount(), 1);
    HTREEITEM file = tree->NewsRoot()->child(0);
    EXPECT_EQ(tree->GetItemText(file), "20260105");
    EXPECT_EQ(tree->ItemKind(file), CInfoTreeCtrl::kNewsFile);
    ASSERT_EQ(file->childCount(), 2);
    EXPECT_EQ(tree->GetItemText(file->child(0)), "公告(1)");
    EXPECT_EQ(tree->GetItemText(file->child(1)), "新闻(1)");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-info-tree-pane");

    // Picking a type shows its items in the news window.
    tree->SelectItem(file->child(0));
    CNewsView* view = GetNewsView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(guitest::WaitUntil([view] { return view->isVisible(); }));
    ASSERT_EQ(view->List()->topLevelItemCount(), 1);
    EXPECT_EQ(view->List()->topLevelItem(0)->text(0).toStdString(), "浦发银行关于分红的公告");
    EXPECT_EQ(view->List()->topLevelItem(0)->text(1).toStdString(), "公告");
    EXPECT_EQ(view->List()->topLevelItem(0)->text(2).toStdString(), "2026-01-05 10:00");
    EXPECT_EQ(view->ItemText(), "浦发银行分红公告。\n第二行");
    guitest::PumpFor(50);
    guitest::SaveTestImage(view->grab().toImage(), "program-news-window");
    // In the scheme's colours, as the charts beside it.
    EXPECT_EQ(view->palette().color(QPalette::Window), ToQColor(CurrentSchemeDrawObjects().SchemeColor(0)));
    EXPECT_EQ(view->TextPane()->palette().color(QPalette::Base), SchemeDialogPalette().color(QPalette::Base));
    EXPECT_FALSE(view->FindText("综述", true)); // only this type's items
    EXPECT_EQ(view->ListText(), "标题\t类型\t时间\r\n浦发银行关于分红的公告\t公告\t2026-01-05 10:00\r\n");

    tree->SelectItem(file->child(1));
    ASSERT_EQ(view->List()->topLevelItemCount(), 1);
    EXPECT_EQ(view->ItemText(), "市场综述");
    // "关闭" from the tree's menu hides the window.
    EXPECT_TRUE(tree->RunCommand(CInfoTreeCtrl::ID_CLOSE_NEWS));
    EXPECT_FALSE(view->isVisible());
}

// "删除文件": asked first; No keeps the file, Yes deletes it with its content and refills.
TEST_F(NewsInProgramTest, DeletingANewsFileFromTheTreeAsksFirst)
{
    std::string index = Record(0, 4, 1767578400, "t", "x");
    std::string content = "text";
    Deliver(DRIVER_DATA_NEWSLIST, "20260105", index);
    Deliver(DRIVER_DATA_NEWS, "20260105", content);
    ASSERT_TRUE(m_frame->RouteCommand(23343));
    CInfoTreeCtrl* tree = GetInfoTree();
    ASSERT_TRUE(tree && tree->NewsRoot() && tree->NewsRoot()->childCount() == 1);
    tree->SelectItem(tree->NewsRoot()->child(0));
    const std::string lst = m_dir.File("home") + "/News/20260105.lst";
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_TRUE(tree->RunCommand(CInfoTreeCtrl::ID_DELETE_FILE));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定删除所选项吗"});
    }
    EXPECT_TRUE(std::filesystem::exists(lst));
    {
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_TRUE(tree->RunCommand(CInfoTreeCtrl::ID_DELETE_FILE));
    }
    EXPECT_FALSE(std::filesystem::exists(lst));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("home") + "/News/20260105.dat"));
    EXPECT_EQ(tree->NewsRoot()->childCount(), 0);
}

// A server notice (caption in its first 100 bytes, then the message) comes
// up as the corner popup with the caption and one line per message line.
TEST_F(NewsInProgramTest, ServerNoticesComeUpInTheCornerPopup)
{
    std::string text = "\xCF\xB5\xCD\xB3\xB9\xAB\xB8\xE6"; // 系统公告
    text.resize(100, '\0');
    text += "\xBD\xF1\xC8\xD5\xCE\xAC\xBB\xA4\r\n\xC7\xEB\xC9\xD4\xBA\xF2"; // 今日维护 / 请稍候
    std::string bytes = text + std::string(1, '\0');
    DriverNoticeBlock notice{};
    notice.kind = 0;
    notice.textLength = uint32_t(text.size());
    notice.text = bytes.data();
    g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_NOTICE, &notice);
    CQVPopupControl* popup = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&popup] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CQVPopupControl*>(w); p && p->isVisible())
                popup = p;
        return popup != nullptr;
    }));
    EXPECT_EQ(popup->Title(), "系统公告");
    std::vector<std::string> lines;
    for (const auto& item : popup->Items())
        if (item->m_nId != CQVPopupControl::kCloseId)
            lines.push_back(item->m_strCaption);
    EXPECT_EQ(lines, (std::vector<std::string>{"今日维护", "请稍候"}));
    guitest::SaveTestImage(popup->grab().toImage(), "program-server-notice-popup");
}

} // namespace
