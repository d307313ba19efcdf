// The layout dialogs over a real layout folder: names a path could not carry
// refused before anything is written, pages deleted through the scheme the
// management dialog lists, the last page kept, the play interval stored only
// when valid, and what the new-scheme, save-as, initial-page and new-window
// dialogs hand back.

#include "foundation/ini/ParamSections.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutPagesView.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/CreateWindowDlg.h"
#include "shell/layout/ui/DefaultLayoutSetDlg.h"
#include "shell/layout/ui/LayoutSetDlg.h"
#include "shell/layout/ui/NewLayoutDlg.h"
#include "shell/layout/ui/NewSchemeDlg.h"
#include "shell/layout/ui/SchemeSaveAsDlg.h"
#include "shell/layout/ui/SetLytInfoDlg.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// A chart window as the management dialog sees it: it shows the default
// scheme for SH and notes what it is asked.
class CFakePagesView : public ILayoutPagesView {
public:
    std::string PagesMarketCode() const override { return market; }
    std::string PagesSchemeName() const override { return scheme; }
    std::string PagesPageName() const override { return "技术分析"; }
    CLayoutItemGroup* PagesCurrentPage() const override { return nullptr; }
    void PreviewPage(CLayoutItemGroup* page) override { previewed.push_back(page->m_strName); }
    void DesignShownPage() override { log.push_back("design"); }
    SNewPageRecord& NewPageRecord() override { return record; }
    // Notes the name held in the record at the moment of the call, so the log also shows that the
    // dialog filled the record before asking for the page.
    void RebuildCurrentPage() override { log.push_back("rebuild " + record.name); }
    // A null page is noted as "*"; any other is read for its name, so it must still exist when
    // this is called.
    void ReleasePage(CLayoutItemGroup* page) override { log.push_back("release " + (page ? page->m_strName : "*")); }
    void ReapplyLayoutSchemes() override { log.push_back("reapply"); }
    void RestartProgram() override { log.push_back("restart"); }

    std::string market = "SH", scheme = "默认方案";
    SNewPageRecord record;
    std::vector<std::string> previewed, log;
};

// The default scheme and "看盘", a copy of its pages 全屏 (built in) and a
// page of the user's own, 自选页.
struct LayoutFolder {
    LayoutFolder()
    {
        guitest::EnsureQApplication();
        // Nothing has been saved under the layout root yet, so the default scheme looked up next
        // comes out of Load itself.
        tree.Load();
        CMarketLayoutScheme* sh = tree.FindMarketScheme("默认方案", "SH");
        CLayoutItemGroup own;
        own.CopyFrom(sh->FindIndexedLayout("技术分析"));
        own.m_strName = "自选页";
        // The copy is taken from a page of the default scheme, so the flag is cleared to make it
        // the user's own. Deletion asks a different question for built-in pages.
        own.m_bPredefined = 0;
        EXPECT_EQ(tree.CreateScheme("看盘", {sh->FindIndexedLayout("全屏"), &own}), 1);
        // Puts the schemes on disk, where the deletion tests look for the .lyt files.
        tree.SaveAll();
    }
    std::string Root() const { return dir.Path() + "/layout/"; }
    bool Exists(const std::string& relative) const { return fs::exists(Root() + relative); }
    // Every entry under the layout root.
    std::set<std::string> Listing() const
    {
        // Paths alone are compared, so two equal listings mean no entry was added or removed; they
        // say nothing of changed contents.
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(Root()))
            names.insert(e.path().string());
        return names;
    }
    // The order matters: the tree's initialiser uses the path of dir and the list of market, so
    // both must be built before it and destroyed after it.
    TempDir dir;
    marketgen::CTestMarket market;
    CLayoutTree tree{dir.Path() + "/layout/", CLayoutTree::MarketCodesOf(market.list)};
};

void SetEdit(CWnd& dlg, UINT id, const std::string& text)
{
    // Tries a line edit first, then an editable combo box. An id that is neither changes nothing
    // and reports nothing, so a wrong id shows up only in later expectations.
    if (auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)))
        edit->setText(QString::fromStdString(text));
    else if (auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(id)))
        combo->setEditText(QString::fromStdString(text));
}

TEST(LayoutDialogs, NamesAPathCannotCarryAreRefusedBeforeAnyFileIsTouched)
{
    LayoutFolder f;
    const std::set<std::string> before = f.Listing();
    const std::string tooLong(121, 'a');
    // 61 characters are about half the 121 of the plain name, so a limit counted in characters
    // could let this name through; counted in bytes it is too long as well.
    std::string tooLongChinese;
    for (int i = 0; i < 61; ++i)
        tooLongChinese += "页"; // 122 GBK bytes
    const std::vector<std::string> names{".", "..", "a/b", "a\\b", "../上级", "ctl\x01", "tab\tin", "new\nline",
                                         tooLong, tooLongChinese};
    for (const std::string& bad : names) {
        SCOPED_TRACE(bad);
        // One recorder spans the four dialogs below, and each must refuse with exactly one
        // message, hence the count of 4 at the end.
        ScriptedMessageBoxes boxes;
        CNewSchemeDlg scheme(&f.tree);
        scheme.SetScheme(f.tree.FindMarketScheme("默认方案", "SH"));
        ASSERT_TRUE(scheme.Create(CNewSchemeDlg::IDD, nullptr));
        SetEdit(scheme, CNewSchemeDlg::IDC_NAME, bad);
        // A page is ticked so that the name is the one thing wrong with the input.
        scheme.Pages()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        scheme.OnOK();
        // The chosen pages are handed back on acceptance, so an empty list shows the refusal.
        EXPECT_TRUE(scheme.m_arrPages.empty());

        CNewLayoutDlg page;
        ASSERT_TRUE(page.Create(CNewLayoutDlg::IDD, nullptr));
        SetEdit(page, CNewLayoutDlg::IDC_NAME, bad);
        page.OnOK();
        EXPECT_NE(page.m_strName, bad);

        // Starting from an existing page preselects its scheme and market, which leaves the name
        // as the reason to refuse.
        CSchemeSaveAsDlg saveAs(&f.tree, &f.market.list, f.tree.FindPage("默认方案", "SH", "全屏"));
        ASSERT_TRUE(saveAs.Create(CSchemeSaveAsDlg::IDD, nullptr));
        SetEdit(saveAs, CSchemeSaveAsDlg::IDC_PAGE_NAME, bad);
        saveAs.OnOK();
        EXPECT_TRUE(saveAs.m_strPageName.empty());

        CSetLytInfoDlg info("全屏", "QP");
        ASSERT_TRUE(info.Create(CSetLytInfoDlg::IDD, nullptr));
        SetEdit(info, CSetLytInfoDlg::IDC_NAME, bad);
        info.OnOK();
        // The name given to the constructor is still there, so the refused text was not taken
        // over.
        EXPECT_EQ(info.m_strName, "全屏");

        EXPECT_EQ(boxes.Texts().size(), 4u);
    }
    // A scheme may not take the global folder's name either.
    ScriptedMessageBoxes boxes;
    CNewSchemeDlg scheme(&f.tree);
    ASSERT_TRUE(scheme.Create(CNewSchemeDlg::IDD, nullptr));
    SetEdit(scheme, CNewSchemeDlg::IDC_NAME, "PUBLIC");
    // No page is ticked here, yet the message is about the name: an invalid name is reported
    // before a missing page.
    scheme.OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kInvalidSchemeNameText});
    EXPECT_EQ(f.Listing(), before);
}

// The management dialog lists "看盘" while the chart shows the default scheme.
struct ListingOtherScheme : LayoutFolder {
    ListingOtherScheme()
    {
        dlg.SetChartLogicView(&view);
        EXPECT_TRUE(dlg.Create(CLayoutSetDlg::IDD, nullptr));
        // Moves the dialog to another scheme while view.scheme stays at the default one, so code
        // that took the chart's scheme for the listed one would act on the wrong pages.
        dlg.FillPageList("看盘");
    }
    int Row(const std::string& name)
    {
        // Looks the row up by name, so the tests do not depend on the order of the list; -1 means
        // the page is not listed.
        for (size_t i = 0; i < dlg.ListedPages().size(); ++i)
            if (dlg.ListedPages()[i]->m_strName == name)
                return static_cast<int>(i);
        return -1;
    }
    // The view is declared before the dialog that points to it, and the tree and market sit in the
    // base, so all three outlive the dialog.
    CFakePagesView view;
    CLayoutSetDlg dlg{&tree, &market.list};
};

TEST(LayoutSetDlg, DeletesThroughTheSchemeItLists)
{
    const struct {
        const char* page;
        const char* question;
    } cases[] = {{"自选页", "是否删除布局文件'自选页'"},
                 {"全屏", "全屏是系统预定义布局文件，建议不要删除,\r\n是否一定要删除"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ListingOtherScheme f;
        ASSERT_EQ(f.dlg.ListedPages().size(), 2u);
        f.dlg.SelectRow(f.Row(c.page));
        ScriptedMessageBoxes boxes({IDYES});
        f.dlg.OnDelete();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.question});
        // Both pages are shared between markets, so their files lie under PUBLIC rather than a
        // market's folder, and the deletion has to show in SH and SZ alike.
        EXPECT_FALSE(f.Exists(std::string("看盘/PUBLIC/") + c.page + ".lyt"));
        EXPECT_EQ(f.tree.FindMarketScheme("看盘", "SH")->FindIndexedLayout(c.page), nullptr);
        EXPECT_EQ(f.tree.FindMarketScheme("看盘", "SZ")->FindIndexedLayout(c.page), nullptr);
        // The scheme the chart shows keeps its page of the same name.
        EXPECT_TRUE(f.Exists("默认方案/PUBLIC/全屏.lyt"));
        EXPECT_EQ(f.tree.FindMarketScheme("默认方案", "SH")->Index().size(), 4u);
        // The chart lets go of the page first and the schemes are applied again afterwards. The
        // release note reads the page's name, so the page must still be alive at that point.
        EXPECT_EQ(f.view.log, (std::vector<std::string>{std::string("release ") + c.page, "reapply"}));
        EXPECT_EQ(f.dlg.ListedPages().size(), 1u);
    }
}

TEST(LayoutSetDlg, TheLastPageAndAnUnansweredQuestionDeleteNothing)
{
    ListingOtherScheme f;
    f.dlg.SelectRow(f.Row("自选页"));
    {
        ScriptedMessageBoxes boxes({IDCANCEL}); // the question closed without an answer
        f.dlg.OnDelete();
    }
    EXPECT_TRUE(f.Exists("看盘/PUBLIC/自选页.lyt"));
    {
        ScriptedMessageBoxes boxes({IDYES});
        // The row is not selected again: after the unanswered question the selection still stands,
        // and this second call deletes the same page.
        f.dlg.OnDelete();
    }
    ASSERT_EQ(f.dlg.ListedPages().size(), 1u);
    f.dlg.SelectRow(0);
    // The remaining page is built in, but its own question is not asked: the rule that one page
    // must stay comes first, whatever answer is ready.
    ScriptedMessageBoxes boxes({IDYES});
    f.dlg.OnDelete();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"至少保留一个布局文件"});
    EXPECT_TRUE(f.Exists("看盘/PUBLIC/全屏.lyt"));
    EXPECT_EQ(f.dlg.ListedPages().size(), 1u);
}

TEST(LayoutSetDlg, SelectingARowShowsItAndTheListFollowsTheSchemeCombo)
{
    LayoutFolder f;
    CFakePagesView view;
    CLayoutSetDlg dlg(&f.tree, &f.market.list);
    dlg.SetChartLogicView(&view);
    ASSERT_TRUE(dlg.Create(CLayoutSetDlg::IDD, nullptr));
    // The chart's scheme, market pages in blue and shared pages in red, "全局" for a shared page.
    EXPECT_EQ(dlg.ListedScheme(), "默认方案");
    ASSERT_EQ(dlg.PageList()->topLevelItemCount(), 4);
    EXPECT_EQ(dlg.PageList()->topLevelItem(0)->text(1).toStdString(), "全局");
    EXPECT_EQ(dlg.PageList()->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    // Filling the list while the dialog opens must not change what the chart shows; a preview
    // comes with a selection.
    EXPECT_TRUE(view.previewed.empty());
    dlg.SelectRow(2);
    EXPECT_EQ(view.previewed, std::vector<std::string>{"全屏"});
    // Moving changes the order of the list the scheme offers.
    dlg.OnMove(-1);
    // The page goes from index 2 to index 1 in the scheme's own index, and the dialog's list has
    // to show the same order.
    EXPECT_EQ(f.tree.FindMarketScheme("默认方案", "SH")->Index()[1]->m_strName, "全屏");
    EXPECT_EQ(dlg.ListedPages()[1]->m_strName, "全屏");
    // A chart without a security lists nothing.
    view.market.clear();
    // A second dialog is created because the market is expected to count when the list is first
    // filled.
    CLayoutSetDlg none(&f.tree, &f.market.list);
    none.SetChartLogicView(&view);
    ASSERT_TRUE(none.Create(CLayoutSetDlg::IDD, nullptr));
    EXPECT_EQ(none.PageList()->topLevelItemCount(), 0);
}

TEST(LayoutSetDlg, TheButtonsWithoutAnActionAreGreyed)
{
    LayoutFolder f;
    CFakePagesView view;
    CLayoutSetDlg dlg(&f.tree, &f.market.list);
    dlg.SetChartLogicView(&view);
    ASSERT_TRUE(dlg.Create(CLayoutSetDlg::IDD, nullptr));
    for (UINT id : {CLayoutSetDlg::IDC_OFTEN, CLayoutSetDlg::IDC_IMPORT, CLayoutSetDlg::IDC_EXPORT}) {
        ASSERT_TRUE(dlg.GetDlgItem(id)) << id;
        EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
    }
    for (UINT id : {CLayoutSetDlg::IDC_UP, CLayoutSetDlg::IDC_DOWN, CLayoutSetDlg::IDC_RESTORE})
        EXPECT_TRUE(dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The command is sent straight to the dialog, which gets round the greyed state that would
    // stop a click, so this shows that no message answers it either way.
    ScriptedMessageBoxes boxes;
    for (UINT id : {CLayoutSetDlg::IDC_OFTEN, CLayoutSetDlg::IDC_IMPORT, CLayoutSetDlg::IDC_EXPORT})
        dlg.SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(LayoutSetDlg, TheIntervalReachesTheSettingOnlyWhenItIsAWholeNumberOfTwoToTenThousand)
{
    LayoutFolder f;
    CFakePagesView view;
    // Starts from a known value. The setting belongs to no object here and outlives the dialog, so
    // it is put back to 6 at the end.
    SetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC, 6);
    CLayoutSetDlg dlg(&f.tree, &f.market.list);
    dlg.SetChartLogicView(&view);
    ASSERT_TRUE(dlg.Create(CLayoutSetDlg::IDD, nullptr));
    // The cases share one dialog and build on each other: 30 is stored, the next four texts are
    // refused and leave 30 in place, then 2 and 10000 show that both ends of the range are
    // accepted.
    const struct {
        const char* text;
        int stored;
    } cases[] = {{"30", 30}, {"1", 30}, {"10001", 30}, {"abc", 30}, {"", 30}, {"2", 2}, {"10000", 10000}};
    for (const auto& c : cases) {
        SetEdit(dlg, CLayoutSetDlg::IDC_INTERVAL, c.text);
        EXPECT_EQ(GetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC), c.stored) << c.text;
    }
    // Typed a character at a time: each text that is valid is stored at once.
    SetEdit(dlg, CLayoutSetDlg::IDC_INTERVAL, "");
    // The empty text leaves the 10000 of the last case. Then "1" is below 2 and changes nothing,
    // "12" is stored, and "120" replaces it, which gives 10000, 12, 120.
    std::vector<int> seen;
    for (const char* typed : {"1", "12", "120"}) {
        SetEdit(dlg, CLayoutSetDlg::IDC_INTERVAL, typed);
        seen.push_back(static_cast<int>(GetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC)));
    }
    EXPECT_EQ(seen, (std::vector<int>{10000, 12, 120}));
    SetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC, 6);
}

TEST(LayoutSetDlg, NewAsksForThePageAndTheChartMakesIt)
{
    ListingOtherScheme f;
    f.dlg.SelectRow(f.Row("自选页"));
    // Has to be set up before OnNew, which does not return until its modal dialog is closed; this
    // callback fills that dialog in and accepts it.
    guitest::WhenDialogOpens([](QWidget*) {
        auto* dlg = dynamic_cast<CNewLayoutDlg*>(CWnd::FromHandlePermanent(QApplication::activeModalWidget()));
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetDlgItemText(CNewLayoutDlg::IDC_NAME), "自选页1");
        // Both buttons of each pair are set, so the result does not depend on one clearing the
        // other.
        dlg->CheckDlgButton(CNewLayoutDlg::IDC_BASED, 0);
        dlg->CheckDlgButton(CNewLayoutDlg::IDC_BLANK, 1);
        dlg->CheckDlgButton(CNewLayoutDlg::IDC_THIS_MARKET, 0);
        dlg->CheckDlgButton(CNewLayoutDlg::IDC_GLOBAL, 1);
        dlg->SetDlgItemText(CNewLayoutDlg::IDC_NAME, "  新页  ");
        dlg->OnOK();
    });
    f.dlg.OnNew();
    EXPECT_EQ(f.view.record.name, "新页");
    EXPECT_TRUE(f.view.record.global);
    EXPECT_TRUE(f.view.record.blank);
    // The log holds nothing but the rebuild: the dialog fills the record and leaves the making of
    // the page to the chart.
    EXPECT_EQ(f.view.log, std::vector<std::string>{"rebuild 新页"});
}

TEST(NewLayoutDlg, BlankHasNoBasePageAndBlanksAreNoName)
{
    guitest::EnsureQApplication();
    ScriptedMessageBoxes boxes;
    CNewLayoutDlg dlg;
    SNewPageRecord record;
    record.blank = true;
    dlg.SetDefaults(record, nullptr);
    ASSERT_TRUE(dlg.Create(CNewLayoutDlg::IDD, nullptr));
    // The suggestion is the base page's name with 1 added, as 自选页 gives 自选页1; without a base page
    // only the 1 is left.
    EXPECT_EQ(dlg.GetDlgItemText(CNewLayoutDlg::IDC_NAME), "1");
    EXPECT_FALSE(dlg.GetDlgItem(CNewLayoutDlg::IDC_BASE)->IsWindowEnabled());
    // The blanks are trimmed before the check, so three spaces count as an empty name.
    SetEdit(dlg, CNewLayoutDlg::IDC_NAME, "   ");
    dlg.OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入版面名称"});
}

TEST(NewSchemeDlg, RefusesAnExistingNameAndNoChosenPage)
{
    LayoutFolder f;
    ScriptedMessageBoxes boxes;
    CNewSchemeDlg dlg(&f.tree);
    dlg.SetScheme(f.tree.FindMarketScheme("默认方案", "SH"));
    // Set before Create, so the name box starts with a usable name and the first OK fails on the
    // missing page alone.
    dlg.m_strName = "自定义方案";
    ASSERT_TRUE(dlg.Create(CNewSchemeDlg::IDD, nullptr));
    EXPECT_EQ(dlg.GetWindowText(), "以'默认方案'方案为基础创建新方案");
    ASSERT_EQ(dlg.Pages()->topLevelItemCount(), 4);
    dlg.OnOK();
    SetEdit(dlg, CNewSchemeDlg::IDC_NAME, "看盘");
    dlg.Pages()->topLevelItem(3)->setCheckState(0, Qt::Checked);
    dlg.OnOK();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请选择至少一个布局文件", "已经存在同名方案,请重新设置方案名称"}));
    SetEdit(dlg, CNewSchemeDlg::IDC_NAME, "我的方案");
    // Row 3 is still ticked from the refused attempt, so two pages are chosen now. They come back
    // in list order, not in the order of ticking: row 1 first, then row 3.
    dlg.Pages()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strName, "我的方案");
    ASSERT_EQ(dlg.m_arrPages.size(), 2u);
    EXPECT_EQ(dlg.m_arrPages[0]->m_strName, "技术分析");
    EXPECT_EQ(dlg.m_arrPages[1]->m_strName, "基本资料");
}

TEST(SchemeSaveAsDlg, PreselectsTheShownPagesSchemeAndMarket)
{
    LayoutFolder f;
    // Looked up through SH, but the page is shared, so the dialog must preselect the global market
    // and hand back PUBLIC instead of SH.
    const CLayoutItemGroup* shared = f.tree.FindPage("看盘", "SH", "全屏");
    CSchemeSaveAsDlg dlg(&f.tree, &f.market.list, shared);
    ASSERT_TRUE(dlg.Create(CSchemeSaveAsDlg::IDD, nullptr));
    ASSERT_EQ(dlg.Schemes()->selectedItems().size(), 1);
    EXPECT_EQ(dlg.Schemes()->selectedItems()[0]->text(0).toStdString(), "看盘");
    ASSERT_EQ(dlg.Markets()->selectedItems().size(), 1);
    EXPECT_EQ(dlg.Markets()->selectedItems()[0]->text(0).toStdString(), "全局市场");
    EXPECT_EQ(dlg.GetDlgItemText(CSchemeSaveAsDlg::IDC_PAGE_NAME), "全屏");
    SetEdit(dlg, CSchemeSaveAsDlg::IDC_PAGE_NAME, " 大图 ");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strSchemeName, "看盘");
    EXPECT_EQ(dlg.m_strMarketCode, "PUBLIC");
    EXPECT_EQ(dlg.m_strPageName, "大图");
    // Nothing chosen: the scheme is asked for first.
    ScriptedMessageBoxes boxes;
    CSchemeSaveAsDlg none(&f.tree, &f.market.list, nullptr);
    ASSERT_TRUE(none.Create(CSchemeSaveAsDlg::IDD, nullptr));
    // Each OK meets the next missing item in turn: first the scheme, then the market once a scheme
    // is selected, then the page name once both are.
    none.OnOK();
    none.Schemes()->topLevelItem(0)->setSelected(true);
    none.OnOK();
    none.Markets()->topLevelItem(1)->setSelected(true);
    none.OnOK();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请选择方案", "请选择市场", "请设置页面名称"}));
}

TEST(DefaultLayoutSetDlg, PreselectsTheKeptSchemeWhenItIsThereElseTheCharts)
{
    LayoutFolder f;
    CFakePagesView view;
    // An empty or deleted kept scheme falls back to the one the chart shows. The kept page 全屏
    // exists in both schemes, so the page name stays the same in all three cases.
    const struct {
        const char* kept;
        const char* selected;
    } cases[] = {{"看盘", "看盘"}, {"", "默认方案"}, {"已删除", "默认方案"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        CLytSetParam start;
        start.m_strScheme = c.kept;
        start.m_strLayout = "全屏";
        start.m_bOpenLayout = 1;
        CDefaultLayoutSetDlg dlg(&f.tree, &f.market.list, start);
        dlg.SetChartLogicView(&view);
        ASSERT_TRUE(dlg.Create(CDefaultLayoutSetDlg::IDD, nullptr));
        EXPECT_EQ(dlg.GetDlgItemText(CDefaultLayoutSetDlg::IDC_SCHEME), c.selected);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CDefaultLayoutSetDlg::IDC_USE_CUSTOM));
        dlg.OnOK();
        EXPECT_EQ(dlg.m_strSchemeName, c.selected);
        EXPECT_EQ(dlg.m_strPageName, "全屏");
        EXPECT_TRUE(dlg.m_bUseCustom);
    }
    // Neither opening the dialog nor accepting it may move the chart to another page.
    EXPECT_TRUE(view.previewed.empty());
}

TEST(CreateWindowDlg, ADoubleClickGivesTheRowsKind)
{
    guitest::EnsureQApplication();
    CCreateWindowDlg dlg;
    ASSERT_TRUE(dlg.Create(CCreateWindowDlg::IDD, nullptr));
    ASSERT_EQ(dlg.Kinds()->topLevelItemCount(), 7);
    EXPECT_EQ(dlg.Kinds()->topLevelItem(3)->text(0).toStdString(), "星空图窗口");
    {
        ScriptedMessageBoxes boxes;
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择需要创建的窗口类型"});
        EXPECT_EQ(dlg.m_nKind, 0);
    }
    QTreeWidgetItem* star = dlg.Kinds()->topLevelItem(3);
    // Emitting the signal by hand selects nothing, so the row is selected first, as a real double
    // click would do.
    star->setSelected(true);
    emit dlg.Kinds()->itemDoubleClicked(star, 0);
    // The kind is the row's own value and not its index: row 3 gives kind 4.
    EXPECT_EQ(dlg.m_nKind, 4);
}

} // namespace

namespace {

// Page info: typing a name fills the hot key with its initials; OK refuses
// in order an empty name, an empty hot key, a hot key of other characters
// and a name another page of the scheme has.
TEST(LayoutDialogs, PageInfoFollowsTheNamesInitialsAndRefusesInOrder)
{
    LayoutFolder f;
    CMarketLayoutScheme* sh = f.tree.FindMarketScheme("默认方案", "SH");
    ASSERT_NE(sh, nullptr);
    CLayoutItemGroup* page = sh->FindIndexedLayout("全屏");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(sh->FindIndexedLayout("技术分析"), nullptr);

    CSetLytInfoDlg typed("", "");
    // The page supplies the name and hot key, so the empty strings of the constructor are not what
    // the boxes show.
    typed.SetPage(page, sh);
    ASSERT_TRUE(typed.Create(CSetLytInfoDlg::IDD, nullptr));
    EXPECT_EQ(typed.GetDlgItemText(CSetLytInfoDlg::IDC_NAME), "全屏");
    EXPECT_EQ(typed.GetDlgItemText(CSetLytInfoDlg::IDC_HOT_KEY), page->m_strShortName) << "shown as stored";
    // Each character gives the first letter of its pinyin: da, pan, zou, shi become DPZS.
    SetEdit(typed, CSetLytInfoDlg::IDC_NAME, "大盘走势");
    EXPECT_EQ(typed.GetDlgItemText(CSetLytInfoDlg::IDC_HOT_KEY), "DPZS");

    // Where both boxes are empty the name is reported first. A name counts as taken when another
    // page has it, so the page's own name passes, even with blanks around it.
    struct Case {
        const char* name;
        const char* hotKey;
        const char* told; // nullptr: accepted
    } cases[] = {
        {"  ", "QP", "请输入版面名称"},
        {"全屏", " ", "请输入版面快捷键"},
        {"", "", "请输入版面名称"},
        {"全屏", "QP-1", "快捷键只能由'0-9','a-z','A-Z'等字母组成"},
        {"技术分析", "JSFX", "该版面名称已经存在，请重新命名"},
        {" 全屏 ", "qp2", nullptr},  // its own name again
        {"新的页", " XDY ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("/") + c.hotKey);
        ScriptedMessageBoxes boxes;
        CSetLytInfoDlg dlg("", "");
        dlg.SetPage(page, sh);
        ASSERT_TRUE(dlg.Create(CSetLytInfoDlg::IDD, nullptr));
        SetEdit(dlg, CSetLytInfoDlg::IDC_NAME, c.name);
        // The hot key must be set after the name: typing a name refills this box with initials and
        // would overwrite the case's text.
        SetEdit(dlg, CSetLytInfoDlg::IDC_HOT_KEY, c.hotKey);
        dlg.OnOK();
        if (c.told) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.told});
            EXPECT_EQ(dlg.m_strName, "全屏") << "nothing taken";
        } else {
            EXPECT_TRUE(boxes.Texts().empty());
            // What is accepted is handed back trimmed but otherwise as typed: " XDY " becomes XDY,
            // and qp2 keeps its small letters.
            EXPECT_EQ(dlg.m_strName, QString::fromStdString(c.name).trimmed().toStdString());
            EXPECT_EQ(dlg.m_strHotKey, QString::fromStdString(c.hotKey).trimmed().toStdString());
        }
    }
}

} // namespace
