// The note dialog, the note browser, the link dialog, the web view and the
// link tree's commands as a user drives them: refused input keeps the
// dialog open with its message, a main mark stays the only one of its
// security, notes without a known security are listed and kept, links are
// checked and only web addresses reach the browser, texts are plain text.

#include "info/UserNote.h"
#include "info/WebUrl.h"
#include "info/ui/BrowseNoteDlg.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/UrlSetDlg.h"
#include "info/ui/UserNoteManDlg.h"
#include "info/ui/WebBrowseView.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "tests/controls/ui/UiTestSupport.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Fixture that drives the dialogs, the web view and the link tree on real objects: one Shanghai
// security, an empty note group, scripted answers for message boxes, and a launcher that records
// addresses in place of starting a browser. A test usually opens a dialog with uitest::RunModal,
// acts on it inside the lambda while it is up, then checks the objects, the messages in
// boxes.Texts() and the addresses in launched. Notes keep raw pointers to the security, and the
// security is built on the market, so the members are declared in that order and destroyed in
// reverse.
class NoteAndLinkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made.
        guitest::EnsureQApplication();
        // The market code supplies the "SH" that the tests expect in the full code SH600000 and in
        // place of @@ in link templates.
        market.m_strCode = "SH";
        pufa = std::make_unique<CSecurities>(&market, "600000", "浦发银行");
        // Returning true reports the address as opened. The lambda captures this fixture, so it
        // must not stay installed after the test.
        previousLauncher = SetWebUrlLauncher([this](const QUrl& url) {
            launched.push_back(url.toString().toStdString());
            return true;
        });
    }
    // Without this, later tests would call a launcher that points into a destroyed fixture.
    void TearDown() override { SetWebUrlLauncher(previousLauncher); }
    // Security and code are passed separately so that a test can make a note with a code but no
    // security, or with neither. The fixture does not delete the note after handing it to the
    // group.
    CUserNoteObj* AddNote(CSecurities* security, const std::string& code, const char* text, int64_t when)
    {
        auto* note = new CUserNoteObj;
        note->m_pSecurity = security;
        note->m_strFullCode = code;
        note->m_strText = text;
        // Both fields get the same full moment, not a date part and a time part.
        note->m_tDate = note->m_tTime = static_cast<uint32_t>(when);
        notes.AddNote(note);
        return note;
    }
    // Tries the multi-line edit first, then the single-line one. For an id that is neither, both
    // casts give null and nothing is set, so a wrong id shows up only in the later expectations.
    static void SetText(CWnd& dlg, UINT id, const char* text)
    {
        if (auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(id)))
            edit->setPlainText(QString::fromUtf8(text));
        else if (auto* line = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)))
            line->setText(QString::fromUtf8(text));
    }

    CSecMarket market;
    std::unique_ptr<CSecurities> pufa;
    CUserNoteGroup notes;
    ScriptedMessageBoxes boxes;
    WebUrlLauncher previousLauncher;
    std::vector<std::string> launched;
};

TEST_F(NoteAndLinkDialogsTest, NoteDialogRefusesAnEmptyTextAndANoteWithoutSecurity)
{
    CUserNoteObj note;
    CUserNoteManDlg dlg(&notes);
    dlg.SetNote(&note);
    const int result = uitest::RunModal(dlg, [&] {
        SetText(dlg, CUserNoteManDlg::IDC_TEXT, "   ");
        // Text and security are both missing here, yet only the text message is expected: the text
        // is checked first and stops the OK.
        dlg.OnOK();
        SetText(dlg, CUserNoteManDlg::IDC_TEXT, " 关注 ");
        dlg.OnOK();
        // Two refusals have passed by now; neither may have closed the dialog.
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.SetSecurity(pufa.get());
        uitest::Picture(dlg, "info-note-dialog");
        dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"备忘录文字不能为空", "请选择证券"}));
    // The blanks typed around the text are cut off before it is stored.
    EXPECT_EQ(note.m_strText, "关注");
    EXPECT_EQ(note.m_pSecurity, pufa.get());
    EXPECT_EQ(note.FullCode(), "SH600000");
    EXPECT_NE(note.m_tDate, 0u) << "a new note takes the moment it was written";
}

TEST_F(NoteAndLinkDialogsTest, PriceShowsRoundedAndASecondMainNoteClearsTheFirst)
{
    CUserNoteObj* first = AddNote(pufa.get(), "SH600000", "第一", FromChinaTime(2024, 1, 2, 10));
    first->m_bMain = 1;
    // As a float 12.345 lies slightly above the half, so it rounds to 12.35. The negative price
    // guards the sign: adding 0.5 to -1234.5 hundredths and cutting would give -12.34, not -12.35.
    for (float price : {12.345f, -12.345f}) {
        CUserNoteObj second;
        second.SetSecurity(pufa.get());
        second.m_strText = "第二";
        second.m_fPrice = price;
        CUserNoteManDlg dlg(&notes);
        dlg.SetNote(&second);
        uitest::RunModal(dlg, [&] {
            auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CUserNoteManDlg::IDC_PRICE));
            EXPECT_EQ(edit->text().toStdString(), price > 0 ? "12.35" : "-12.35");
            dlg.EndDialog(IDCANCEL);
        });
    }
    EXPECT_EQ(first->m_bMain, 1u) << "a cancelled dialog changes nothing";

    // On the heap, unlike the notes in the loop, because this one is handed to the group after the
    // dialog accepts it.
    auto* second = new CUserNoteObj;
    second->SetSecurity(pufa.get());
    second->m_strText = "第二";
    CUserNoteManDlg dlg(&notes);
    dlg.SetNote(second);
    EXPECT_EQ(uitest::RunModal(dlg, [&] {
                  qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(CUserNoteManDlg::IDC_MAIN))->setChecked(true);
                  dlg.OnOK();
              }),
              IDOK);
    notes.AddNote(second);
    EXPECT_EQ(second->m_bMain, 1u);
    EXPECT_EQ(first->m_bMain, 0u);
}

TEST_F(NoteAndLinkDialogsTest, ChoosingAPhraseReplacesTheTextAndPhrasesStartFromTheDefaults)
{
    CUserNoteObj note;
    note.SetSecurity(pufa.get());
    CUserNoteManDlg dlg(&notes);
    dlg.SetNote(&note);
    uitest::RunModal(dlg, [&] {
        QComboBox* phrases = dlg.PhraseCombo();
        ASSERT_EQ(phrases->count(), 5);
        phrases->setCurrentIndex(2);
        // In Win32 a selection set from code sends no CBN_SELCHANGE, so the test sends the
        // notification a user's choice would cause: the control id in the low word, the code in
        // the high word.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUserNoteManDlg::IDC_PHRASES, CBN_SELCHANGE), 0);
        auto* text = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(CUserNoteManDlg::IDC_TEXT));
        EXPECT_EQ(text->toPlainText().toStdString(), "券商推荐");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUserNoteManDlg::IDC_REMOVE_PHRASE, BN_CLICKED), 0);
        EXPECT_EQ(phrases->count(), 4);
        dlg.EndDialog(IDCANCEL);
    });
    // Removing a phrase takes effect in the group at once; ending the dialog with IDCANCEL does
    // not bring it back, so four of the five stay.
    EXPECT_EQ(notes.Phrases().size(), 4u);
}

TEST_F(NoteAndLinkDialogsTest, BrowsingListsNotesWithoutAKnownSecurityAndKeepsThem)
{
    // One minute before midnight in China. Reckoned in a zone one hour further east, the notes
    // would land on 7 May, and the checks of the time and the bold day would fail.
    const int64_t day = FromChinaTime(2024, 5, 6, 23, 59);
    AddNote(pufa.get(), "SH600000", "浦发的", day);
    AddNote(nullptr, "SZ999999", "已退市的", day);
    AddNote(nullptr, "", "没有证券的", day);
    // Cleared after the setup so that the last check sees only changes made by the browser dialog.
    notes.SetModified(false);
    CBrowseNoteDlg dlg(&notes, pufa.get());
    uitest::RunModal(dlg, [&] {
        dlg.ShowTab(0);
        dlg.ShowDay(2024, 5, 6);
        ASSERT_EQ(dlg.NoteList()->topLevelItemCount(), 3);
        // The three notes share one moment and are expected in the order they were added, so row 1
        // is the second one, listed by its code alone.
        EXPECT_EQ(dlg.NoteList()->topLevelItem(1)->text(1).toStdString(), "SZ999999");
        EXPECT_EQ(dlg.NoteList()->topLevelItem(0)->text(0).toStdString(), "05/06 23:59");
        EXPECT_TRUE(dlg.Calendar()->dateTextFormat(QDate(2024, 5, 6)).font().bold());
        EXPECT_FALSE(dlg.Calendar()->dateTextFormat(QDate(2024, 5, 7)).font().bold());
        uitest::Picture(dlg, "info-note-browser-by-day");
        dlg.ShowTab(1);
        // The note with neither security nor code gets no row of its own; it is counted only in
        // the 3 of the first row.
        ASSERT_EQ(dlg.SecurityList()->topLevelItemCount(), 3); // 全部证券, 浦发银行, SZ999999
        EXPECT_EQ(dlg.SecurityList()->topLevelItem(0)->text(1).toStdString(), "3");
        dlg.SelectSecurityRow(2);
        EXPECT_EQ(dlg.NoteList()->topLevelItemCount(), 1);
        dlg.ShowTab(0);
        // 删除 answered "否" keeps the note.
        dlg.NoteList()->setCurrentItem(dlg.NoteList()->topLevelItem(0));
        // The answer has to be queued before the call that raises the question.
        boxes.Answer(IDNO);
        dlg.DeleteSelected();
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(notes.GetCount(), 3);
    EXPECT_FALSE(notes.IsModified());
}

TEST_F(NoteAndLinkDialogsTest, LinkDialogChecksTheNameAndFollowsItWithTheHotKey)
{
    CWebUrlTree tree;
    // The defaults supply the link name "资金流向" that the second attempt below collides with.
    tree.BuildDefaults();
    CWebUrlItem link;
    CUrlSetDlg dlg(&tree);
    dlg.SetLink(&link, TRUE);
    const int result = uitest::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetWindowText(), "新增个股相关网站链接");
        // Seven characters, one over the limit. The address is still empty at this point, but the
        // only message expected is the one about the name.
        SetText(dlg, CUrlSetDlg::IDC_NAME, "七个汉字的名字");
        dlg.OnOK();
        SetText(dlg, CUrlSetDlg::IDC_NAME, "资金流向");
        SetText(dlg, CUrlSetDlg::IDC_URL, "https://c.example/XXXXXX");
        dlg.OnOK();
        SetText(dlg, CUrlSetDlg::IDC_NAME, "a,b");
        dlg.OnOK();
        SetText(dlg, CUrlSetDlg::IDC_NAME, "研报");
        // The hot key follows the name as soon as it changes, before any OK: 研报 is read "yan bao",
        // which gives YB.
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CUrlSetDlg::IDC_HOT_KEY))->text().toStdString(), "YB");
        // Typed with blanks and in lower case to show that the stored key is trimmed and raised to
        // "YB1".
        SetText(dlg, CUrlSetDlg::IDC_HOT_KEY, " yb1 ");
        qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CUrlSetDlg::IDC_OPEN_MODE))->setCurrentIndex(1);
        uitest::Picture(dlg, "info-link-dialog");
        dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"链接名称最多输入6个汉字", "网站链接名称已经存在", "链接名称不能含有逗号"}));
    EXPECT_EQ(link.m_strName, "研报");
    EXPECT_EQ(link.m_strHotKey, "YB1");
    // The placeholder is stored as typed; the security's code replaces it only when the link is
    // opened.
    EXPECT_EQ(link.m_strUrl, "https://c.example/XXXXXX");
    EXPECT_TRUE(link.OpensOutside());
}

TEST_F(NoteAndLinkDialogsTest, WebViewHandsOnlyWebAddressesToTheBrowserAndShowsTextsPlain)
{
    CWebBrowseView view;
    CWebUrlItem inside("内", "", "https://a.example/XXXXXX");
    // FALSE means the pane stays. XXXXXX in the template becomes the security's code, and @@
    // further down becomes its market.
    EXPECT_FALSE(view.OpenLink(&inside, pufa.get()));
    EXPECT_EQ(view.Page()->Address(), "https://a.example/600000");
    CWebUrlItem outside("外", "", "https://b.example/@@");
    outside.m_wOpenMode = CWebUrlItem::openOutside;
    EXPECT_TRUE(view.OpenLink(&outside, pufa.get())) << "the pane hides";
    // A file: address is neither shown nor launched: the page goes blank, and the address is
    // absent from the list checked below.
    CWebUrlItem local("本地", "", "file:///etc/passwd");
    EXPECT_FALSE(view.OpenLink(&local, pufa.get()));
    EXPECT_EQ(view.Page()->Address(), "about:blank");
    CWebUrlItem empty("空", "", "");
    view.OpenLink(&empty, pufa.get());
    EXPECT_EQ(view.Template(), "about:blank");
    // A page shown inside goes to the browser only in a build without the web engine.
    const std::vector<std::string> handedOn =
        WebPagesShownInside() ? std::vector<std::string>{"https://b.example/SH"}
                              : std::vector<std::string>{"https://a.example/600000", "https://b.example/SH"};
    EXPECT_EQ(launched, handedOn);

    view.ShowHtml("<html><body><script>document.title='x'</script><b>分红</b>公告<img src='http://c.example/t.png'>"
                  "</body></html>");
    // The script's content and the image leave no trace, and the tags around 分红 are dropped while
    // its text stays.
    EXPECT_EQ(view.Page()->ShownText(), "分红公告");
    EXPECT_FALSE(view.Page()->BrowserButton()->isEnabled());
}

TEST_F(NoteAndLinkDialogsTest, TreeCommandsDeleteGroupsMoveLinksAndToggleCommonLinks)
{
    CWebUrlTree tree;
    tree.BuildDefaults();
    tree.AddGroup("自选网站");
    ASSERT_TRUE(tree.AddLink(tree.FindGroup("自选网站"), new CWebUrlItem("论坛", "LT", "https://d.example/"), TRUE));
    std::vector<CWebUrlItem*> opened;
    // The callback stands in for the pane that would show the link, so the test can see which link
    // the tree asks to open.
    CWebLinkTreeCtrl ctrl(&tree, [&](CWebUrlItem* link) { opened.push_back(link); });
    CWebUrlItem* forum = tree.FindLink("论坛");
    ctrl.setCurrentItem(ctrl.ItemOfLink(forum));
    // Command 23397 makes the selected link a common one, and the tree then shows it in bold.
    EXPECT_TRUE(ctrl.RunCommand(23397));
    EXPECT_EQ(tree.CommonLinks(), std::vector<CWebUrlItem*>{forum});
    EXPECT_TRUE(ctrl.ItemOfLink(forum)->font(0).bold());
    EXPECT_TRUE(ctrl.RunCommand(23398));
    EXPECT_EQ(opened, std::vector<CWebUrlItem*>{forum});
    // 23394 deletes a group, so with a link selected it returns FALSE and asks nothing.
    EXPECT_FALSE(ctrl.RunCommand(23394)) << "a link is no group";

    // "取消" keeps the group; "是" moves its links to 其它, still common.
    ctrl.setCurrentItem(ctrl.ItemOfGroup(tree.FindGroup("自选网站")));
    boxes.Answer(IDCANCEL);
    // TRUE although the user cancels: the result tells that the command applied to the selection,
    // not that anything was deleted.
    EXPECT_TRUE(ctrl.RunCommand(23394));
    EXPECT_TRUE(tree.FindGroup("自选网站"));
    ctrl.setCurrentItem(ctrl.ItemOfGroup(tree.FindGroup("自选网站")));
    boxes.Answer(IDYES);
    EXPECT_TRUE(ctrl.RunCommand(23394));
    EXPECT_FALSE(tree.FindGroup("自选网站"));
    // The link object itself moves, so the same pointer is found in the new group and among the
    // common links.
    EXPECT_EQ(tree.GroupOf(forum), tree.FindGroup("其它"));
    EXPECT_EQ(tree.CommonLinks(), std::vector<CWebUrlItem*>{forum});
    EXPECT_EQ(boxes.Texts().back(), "确定删除删除网站链接组'自选网站'吗，是否将组中链接移至其它组");

    ctrl.setCurrentItem(ctrl.ItemOfLink(forum));
    boxes.Answer(IDYES);
    EXPECT_TRUE(ctrl.RunCommand(23396));
    // Looked up by name, since the pointer in forum must not be relied on after the delete.
    EXPECT_EQ(tree.FindLink("论坛"), nullptr);
    EXPECT_TRUE(tree.CommonLinks().empty());
    guitest::SaveTestImage(ctrl.grab().toImage(), "info-link-tree");
}

// Dragging links: next to another link, to the end of another group; onto
// itself or its own group nothing moves.
TEST_F(NoteAndLinkDialogsTest, DroppingALinkMovesItNextToALinkOrIntoAnotherGroup)
{
    CWebUrlTree tree;
    tree.BuildDefaults();
    tree.AddGroup("自选网站");
    CWebUrlGroup* own = tree.FindGroup("自选网站");
    ASSERT_TRUE(tree.AddLink(own, new CWebUrlItem("论坛", "LT", "https://d.example/"), TRUE));
    CWebLinkTreeCtrl ctrl(&tree, [](CWebUrlItem*) {});
    // The first default group serves as the other group; the test needs at least three links in
    // it.
    CWebUrlGroup* defaults = tree.Group(0);
    CWebUrlItem* first = defaults->Link(0);
    CWebUrlItem* third = defaults->Link(2);
    CWebUrlItem* forum = tree.FindLink("论坛");

    EXPECT_FALSE(ctrl.DropLink(ctrl.ItemOfLink(forum), ctrl.ItemOfLink(forum)));
    EXPECT_FALSE(ctrl.DropLink(ctrl.ItemOfLink(forum), ctrl.ItemOfGroup(own)));
    EXPECT_FALSE(ctrl.DropLink(ctrl.ItemOfGroup(own), ctrl.ItemOfGroup(defaults))) << "groups are not dragged";

    ASSERT_TRUE(ctrl.DropLink(ctrl.ItemOfLink(first), ctrl.ItemOfLink(third)));
    EXPECT_EQ(tree.GroupOf(first), defaults);
    // Dropping on a link places the dragged one after it: A, B, C with A dropped on C becomes B,
    // C, A, so A is now at index 2. Placed before C it would be at index 1.
    EXPECT_EQ(defaults->Link(2), first) << "placed next to the target";
    ASSERT_TRUE(ctrl.DropLink(ctrl.ItemOfLink(first), ctrl.ItemOfGroup(own)));
    EXPECT_EQ(tree.GroupOf(first), own);
    EXPECT_EQ(own->Link(own->GetCount() - 1), first) << "at the group's end";
    EXPECT_TRUE(tree.IsModified());
    // The tree shows the move.
    EXPECT_EQ(ctrl.ItemOfLink(first)->parent(), ctrl.ItemOfGroup(own));
}

} // namespace
