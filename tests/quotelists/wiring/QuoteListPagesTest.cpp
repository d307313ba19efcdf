// The page strip of the quote list in the program's main frame: a right click
// on a tab opens the page menu, "创建新页面" asks for a name and adds a tab
// whose style file lies in the user's style folder, a click on a tab and the
// page switch command change the page, a user page can be deleted, a system
// page not, and a click between tabs changes nothing.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "foundation/util/SettingMirror.h"
#include "foundation/xml/XmlDoc.h"
#include "quotelists/ReportListCtrlManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

class QuoteListPagesTest : public QuoteListFrameTest {
protected:
    void SetUp() override
    {
        QuoteListFrameTest::SetUp();
        if (!HasFatalFailure())
            ASSERT_GE(region->PageNames().size(), 4u);
    }
    QPoint TabCentre(int i) const
    {
        const CRect r = region->PageStrip().TabRect(i);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Right-clicks tab i and chooses the command; the texts the menu offered.
    std::vector<std::string> ChooseFromPageMenu(int tab, UINT command)
    {
        std::vector<std::string> offered;
        SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                offered.push_back(menu.GetMenuString(i, MF_BYPOSITION));
            return command;
        });
        Click(TabCentre(tab), Qt::RightButton);
        guitest::PumpFor(30);
        SetMenuTrackHandler({});
        return offered;
    }
    // Types the name into the text-input box the next command opens and presses OK.
    void TypeNameWhenAsked(const std::string& name)
    {
        // Polls until the box is up: a wait inside the timer would nest the
        // box's own loop under it.
        auto* poll = new QTimer(view->GetWidget());
        QObject::connect(poll, &QTimer::timeout, [poll, name] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            poll->stop();
            poll->deleteLater();
            const auto edits = box->findChildren<QLineEdit*>();
            QPushButton* ok = nullptr;
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text() == "确定")
                    ok = b;
            if (edits.empty() || !ok) {
                box->close();
                return;
            }
            edits.front()->setText(QString::fromStdString(name));
            ok->click();
        });
        poll->start(10);
    }
    std::string StyleFolder() const { return CReportListCtrlManager::GetGlobal()->GetStyleFolder(); }
};

TEST_F(QuoteListPagesTest, APageIsCreatedSwitchedToAndDeletedFromTheStripMenu)
{
    EXPECT_EQ(region->CurrentPageName(), region->PageNames().front());
    const size_t pages = region->PageNames().size();

    // A system page: restore is offered, delete is not.
    TypeNameWhenAsked("我的页面");
    const auto offered = ChooseFromPageMenu(0, ID_PAGE_NEW);
    EXPECT_EQ(offered, (std::vector<std::string>{"创建新页面", "恢复默认页面", "隐藏页面快速工具"}));
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->PageNames().size() == pages + 1; }));
    EXPECT_EQ(region->CurrentPageName(), "我的页面");
    EXPECT_EQ(region->PageStrip().GetCurrent(), static_cast<int>(pages));
    EXPECT_TRUE(std::filesystem::exists(StyleFolder() + "我的页面.xml"));
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_new_page");

    // A click on a tab and the page switch key's command change the page.
    Click(TabCentre(1), Qt::LeftButton);
    EXPECT_EQ(region->CurrentPageName(), region->PageNames()[1]);
    ASSERT_TRUE(view->GetReportLogic()->OnCommand(ID_PAGE_NEXT));
    EXPECT_EQ(region->CurrentPageName(), region->PageNames()[2]);
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_page_switched");

    // A user page: delete is offered with its name, restore is not; No keeps it, Yes deletes it.
    Click(TabCentre(static_cast<int>(pages)), Qt::LeftButton);
    boxes.Answer(IDNO);
    EXPECT_EQ(ChooseFromPageMenu(static_cast<int>(pages), ID_PAGE_DELETE),
              (std::vector<std::string>{"创建新页面", "删除页面'我的页面'", "隐藏页面快速工具"}));
    EXPECT_EQ(region->PageNames().size(), pages + 1);
    boxes.Answer(IDYES);
    ChooseFromPageMenu(static_cast<int>(pages), ID_PAGE_DELETE);
    EXPECT_EQ(region->PageNames().size(), pages);
    EXPECT_EQ(region->CurrentPageName(), region->PageNames().front());
    EXPECT_FALSE(std::filesystem::exists(StyleFolder() + "我的页面.xml"));
    const auto texts = boxes.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "确定删除页面'我的页面'吗"), 2);
}

// "隐藏页面快速工具" asks first, as the charts' own command does; Yes hides
// the charts' left page tool.
TEST_F(QuoteListPagesTest, HidingThePageToolAsksAndHidesItOnYes)
{
    SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1);
    boxes.Clear();
    boxes.Answer(IDNO);
    ChooseFromPageMenu(0, ID_PAGE_HIDE_TOOLS);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"隐藏此快速页面标签后，\r\n可在选项/设置中再次打开，\r\n是否隐藏"});
    EXPECT_EQ(GetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS), 1.0f);
    boxes.Answer(IDYES);
    ChooseFromPageMenu(0, ID_PAGE_HIDE_TOOLS);
    EXPECT_EQ(GetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS), 0.0f);
}

TEST_F(QuoteListPagesTest, NamesAndPagesThatMustNotBeChangedAreRefused)
{
    const size_t pages = region->PageNames().size();
    for (const char* name : {"行情", "../x", "a/b"}) {
        boxes.Clear();
        TypeNameWhenAsked(name);
        ChooseFromPageMenu(0, ID_PAGE_NEW);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !boxes.Texts().empty(); })) << name;
        if (std::string(name) == "行情")
            EXPECT_EQ(boxes.Texts().back(), "该页面名称已经存在");
        EXPECT_EQ(region->PageNames().size(), pages) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(StyleFolder()).parent_path().parent_path() / "x.xml"));

    boxes.Clear();
    ASSERT_TRUE(view->GetReportLogic()->OnCommand(ID_PAGE_DELETE));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"系统页面，不能删除"});
    EXPECT_EQ(region->PageNames().size(), pages);

    // Indexes that name no tab change nothing.
    const std::string shown = region->CurrentPageName();
    for (int bad : {-1, static_cast<int>(pages), 1000})
        EXPECT_FALSE(region->SelectPage(bad)) << bad;
    const CRect strip = region->PageStrip().GetRect();
    Click(QPoint(strip.left + 4, strip.bottom - 2), Qt::LeftButton); // below the last tab
    EXPECT_EQ(region->CurrentPageName(), shown);
}

} // namespace
