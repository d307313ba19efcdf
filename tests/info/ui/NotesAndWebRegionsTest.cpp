// The memo and web regions in sheet containers of a chart view: notes held
// by id so that a note deleted in one memo region leaves no other region
// holding it, the "新增" button under the rows, and the web region's tabs,
// its blank page and what it hands to the browser.

#include "tests/panels/ui/PanelFixture.h"

#include "info/UserNote.h"
#include "info/WebUrl.h"
#include "info/ui/NoteChartRegion.h"
#include "info/ui/WebBroseRegion.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

class NotesAndWebRegionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUserNoteGroup::SetGlobal(&notes);
        CWebUrlTree::SetGlobal(&links);
        previousLauncher = SetWebUrlLauncher([this](const QUrl& url) {
            launched.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        SetWebUrlLauncher(previousLauncher);
        CWebUrlTree::SetGlobal(nullptr);
        CUserNoteGroup::SetGlobal(nullptr);
    }
    CUserNoteObj* AddNote(CSecurities* security, const char* text, int day)
    {
        auto* note = new CUserNoteObj;
        note->SetSecurity(security);
        note->m_strText = text;
        note->m_tDate = note->m_tTime = static_cast<uint32_t>(FromChinaTime(2024, 3, day, 10, 30));
        notes.AddNote(note);
        return note;
    }
    CNoteChartRegion* MemoIn(CSheetRegionContainer& container)
    {
        auto* region = new CNoteChartRegion;
        container.AddRegion(region, TRUE);
        region->Refresh();
        return region;
    }
    CWebUrlItem* AddCommonLink(const char* name, const char* url)
    {
        auto* link = new CWebUrlItem(name, "", url);
        EXPECT_TRUE(links.AddLink(links.Group(0), link, TRUE));
        links.SetCommon(name, TRUE);
        return link;
    }

    // The regions drawn as the view draws them, into one picture.
    QImage Paint(CBaseChartRegion& region, CBaseChartRegion* also = nullptr)
    {
        QImage picture(1000, 760, QImage::Format_RGB32);
        picture.fill(Qt::black);
        CDC dc(&picture);
        region.Draw(&dc);
        if (also)
            also->Draw(&dc);
        return picture;
    }

    // Before the harness: regions of its containers listen to it until they go.
    CUserNoteGroup notes;
    CWebUrlTree links;
    PanelHarness h;
    ScriptedMessageBoxes boxes;
    WebUrlLauncher previousLauncher;
    std::vector<std::string> launched;
};

TEST_F(NotesAndWebRegionsTest, NoteDeletedInOneMemoRegionLeavesTheOtherWithoutIt)
{
    CSecurities* shown = h.chart.Shown();
    ASSERT_TRUE(shown);
    AddNote(shown, "机构买入", 1);
    const auto secondId = AddNote(shown, "值得关注", 2)->Id(); // the note itself goes with the delete
    AddNote(h.chart.pingan == shown ? h.chart.pufa : h.chart.pingan, "别的证券", 3);
    CNoteChartRegion* left = MemoIn(h.MakeContainer(CRect(600, 0, 800, 300)));
    CNoteChartRegion* right = MemoIn(h.MakeContainer(CRect(800, 0, 1000, 300)));
    ASSERT_EQ(left->ShownNotes().size(), 2u);
    ASSERT_EQ(right->ShownNotes().size(), 2u);

    // The delete mark of the second row of the left region, answered "否", then "是".
    const CRect& data = left->DataRect();
    const int x = data.right - 2 - 8;
    const int y = data.top + CNoteChartRegion::kNoteRowHeight + 5;
    bool onDelete = false;
    ASSERT_EQ(left->NoteRowAt(x, y, &onDelete), 1);
    ASSERT_TRUE(onDelete);
    boxes.Answer(IDNO);
    left->OnLButtonDown(0, x, y);
    EXPECT_EQ(notes.GetCount(), 3);
    boxes.Answer(IDYES);
    left->OnLButtonDown(0, x, y);
    ASSERT_EQ(boxes.Texts(), (std::vector<std::string>{"确定删除该条备忘录吗", "确定删除该条备忘录吗"}));
    EXPECT_EQ(notes.GetCount(), 2);
    EXPECT_EQ(notes.FindById(secondId), nullptr);
    // The other region collected again: it shows the one note left and
    // paints without reaching the deleted one.
    EXPECT_EQ(right->ShownNotes().size(), 1u);
    EXPECT_EQ(right->NoteOfRow(0)->m_strText, "机构买入");
    EXPECT_EQ(right->NoteOfRow(1), nullptr);
    guitest::SaveTestImage(Paint(*left, right), "info-two-memo-regions-after-delete");
}

TEST_F(NotesAndWebRegionsTest, NewButtonSitsRightUnderTheLastRow)
{
    CSecurities* shown = h.chart.Shown();
    CNoteChartRegion* memo = MemoIn(h.MakeContainer(CRect(600, 0, 800, 300)));
    Paint(*memo);
    const int top = memo->DataRect().top;
    EXPECT_EQ(memo->AddButtonRect().top, top + 1) << "no notes: the button under the caption";
    AddNote(shown, "放量", 4);
    Paint(*memo);
    EXPECT_EQ(memo->AddButtonRect().top, top + 1 + CNoteChartRegion::kNoteRowHeight);
    EXPECT_EQ(memo->AddButtonRect().Width(), 55);
}

TEST_F(NotesAndWebRegionsTest, TabsShareTheTabAreaUpToOneHundredPixelsEach)
{
    links.BuildDefaults();
    links.Group(0)->DeleteAll();
    // The caption row is one row (21 pixels) less a pixel at each edge: 19-pixel buttons.
    CSheetRegionContainer& container = h.MakeContainer(CRect(600, 0, 600 + 240 + 3 * 19 + 2, 300));
    auto* web = new CWebBroseRegion;
    container.AddRegion(web, TRUE);
    AddCommonLink("公告", "https://a.example/XXXXXX");
    web->RecalcLayout();
    EXPECT_EQ(web->TabRect(0).Width(), 100);
    AddCommonLink("研报", "https://b.example/");
    AddCommonLink("论坛", "file:///etc/passwd");
    ASSERT_EQ(web->TabArea().Width(), 240);
    EXPECT_EQ(web->TabRect(1).Width(), 80);
    EXPECT_EQ(web->TabRect(2).left, web->TabArea().left + 160);
}

TEST_F(NotesAndWebRegionsTest, WebRegionShowsTheAddressOfTheSecurityAndOnlyWebPagesOpen)
{
    links.BuildDefaults();
    links.Group(0)->DeleteAll();
    AddCommonLink("公告", "https://a.example/q?c=XXXXXX&m=@@");
    AddCommonLink("本地", "file:///etc/passwd");
    CSheetRegionContainer& container = h.MakeContainer(CRect(500, 0, 1000, 300));
    auto* web = new CWebBroseRegion;
    container.AddRegion(web, TRUE);
    web->ShowCommonLink(0);
    const std::string code = h.chart.Shown()->GetCode();
    const std::string market = h.chart.Shown()->GetFullCode().substr(0, 2);
    EXPECT_EQ(web->Address(), "https://a.example/q?c=" + code + "&m=" + market);
    // The page shows in the region's page area; without the web engine a
    // click on the region hands it to the browser.
    ASSERT_EQ(web->Page() != nullptr, WebPagesShownInside());
    EXPECT_EQ(web->Page() ? web->Page()->Address() : web->Address(), web->Address());
    web->OnLButtonDown(0, web->DataRect().left + 10, web->DataRect().top + 10);
    const std::vector<std::string> handedOn =
        WebPagesShownInside() ? std::vector<std::string>{} : std::vector<std::string>{web->Address()};
    EXPECT_EQ(launched, handedOn);

    // A file: template is never a page: the blank page, nothing opened.
    web->OnLButtonDown(0, web->TabRect(1).left + 5, web->TabRect(1).top + 5);
    EXPECT_EQ(web->CurrentIndex(), 1);
    EXPECT_EQ(web->Address(), "about:blank");
    web->OnLButtonDown(0, web->DataRect().left + 10, web->DataRect().top + 10);
    EXPECT_EQ(launched, handedOn);
    EXPECT_EQ(web->Page() ? web->Page()->Address() : web->Address(), "about:blank");
    web->ShowCommonLink(0);
    guitest::SaveTestImage(Paint(*web), "info-web-region");
}

TEST_F(NotesAndWebRegionsTest, DeletingTheFirstCommonLinkShowsTheBlankPage)
{
    links.BuildDefaults();
    links.Group(0)->DeleteAll();
    AddCommonLink("公告", "https://a.example/");
    AddCommonLink("研报", "https://b.example/");
    CSheetRegionContainer& container = h.MakeContainer(CRect(500, 0, 1000, 300));
    auto* web = new CWebBroseRegion;
    container.AddRegion(web, TRUE);
    web->ShowCommonLink(0);
    boxes.Answer(IDYES);
    const CRect& del = web->DeleteButton();
    web->OnLButtonDown(0, del.left + 2, del.top + 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定删除'公告'吗"});
    EXPECT_EQ(links.FindLink("公告"), nullptr);
    EXPECT_EQ(web->CurrentIndex(), -1);
    EXPECT_EQ(web->Address(), "about:blank");
    EXPECT_EQ(links.CommonLinks().size(), 1u);
}

} // namespace
