// The quote list's menus in the program's main frame, used as a user does:
// a right click on a row opens the row menu ("加入板块" into the block
// dialog, "批量操作" into the batch dialog, whose marks reach the
// securities), a right click on the header opens the field menu whose pick
// changes the column, "定制表头栏目" rebuilds the page's columns from the
// list-column dialog, "复制数据" copies the whole list as tab-separated text
// that Python reads back from GBK, and "大事要闻" builds a percent-encoded
// address with at most 101 codes and opens nothing but http(s).

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "foundation/util/ui/Clipboard.h"
#include "platform/core/File.h"
#include "platform/core/Registry.h"
#include "platform/gui/WebUrlOpener.h"
#include "platform/text/Gbk.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ui/CustomColHeadDlg.h"
#include "quotelists/ui/NewsPageUrl.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/BatchOperaDlg.h"
#include "securities/ui/BlockManagerDlg.h"
#include "foundation/util/SettingMirror.h"
#include "quotelists/CustomIndexMenu.h"
#include "tests/support/PythonCheck.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <deque>
#include <functional>

namespace {

// A picture of a menu as Qt would show it.
void AddToQMenu(QMenu* q, const CMenu& m)
{
    for (const MenuItem& it : m.Items()) {
        if (it.flags & MF_SEPARATOR) {
            q->addSeparator();
        } else if (it.flags & MF_POPUP) {
            QMenu* sub = q->addMenu(QString::fromStdString(it.text));
            if (it.popup)
                AddToQMenu(sub, *it.popup);
        } else {
            QAction* a = q->addAction(QString::fromStdString(it.text));
            a->setEnabled(!(it.flags & MF_GRAYED));
            a->setCheckable(it.flags & MF_CHECKED);
            a->setChecked(it.flags & MF_CHECKED);
        }
    }
}

void SaveMenuPicture(const CMenu& menu, const std::string& name)
{
    QMenu q;
    AddToQMenu(&q, menu);
    q.adjustSize();
    QImage image(q.sizeHint(), QImage::Format_RGB32);
    image.fill(Qt::white);
    q.resize(q.sizeHint());
    q.render(&image);
    guitest::SaveTestImage(image, name);
}

std::vector<std::string> TopTexts(const CMenu& menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        texts.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
    return texts;
}

class QuoteListCommandsTest : public QuoteListFrameTest {
protected:
    void TearDown() override
    {
        SetClipboardWriter({});
        SetWebUrlLauncher({});
        QuoteListFrameTest::TearDown();
    }

    // The centre of a grid cell, in the grid's client coordinates.
    QPoint CellCentre(int row, int col)
    {
        CRect r;
        EXPECT_TRUE(Grid()->GetCellRect(row, col, &r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A right click on the grid cell; the menu it opened answered with
    // pick, the menus opened after it by laterMenus.
    std::shared_ptr<CMenu> RightClick(int row, int col, UINT pick)
    {
        std::shared_ptr<CMenu> shown;
        SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
            if (shown)
                return laterMenus ? laterMenus(menu) : 0;
            shown = std::make_shared<CMenu>(menu);
            return pick;
        });
        QWidget* grid = Grid()->GetWidget();
        const QPoint at = CellCentre(row, col);
        guitest::SendMouse(grid, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(grid, QEvent::MouseButtonRelease, at, Qt::RightButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
        QApplication::sendEvent(grid, &event);
        guitest::PumpFor(50);
        SetMenuTrackHandler({});
        return shown;
    }
    // The next dialogs that open, one action each, in order.
    void WhenDialogsOpen(std::deque<std::function<void(QWidget*)>> actions)
    {
        pending = std::move(actions);
        auto* poll = new QTimer(view->GetWidget());
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == handled.value(pending.size()))
                return;
            if (pending.empty()) {
                poll->stop();
                poll->deleteLater();
                return;
            }
            handled[pending.size()] = modal;
            std::function<void(QWidget*)> act = std::move(pending.front());
            pending.pop_front();
            act(modal);
        });
        poll->start(10);
    }
    template <class T>
    static T* DialogOf(QWidget* modal)
    {
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(modal));
    }
    CSecBlockManager& Blocks() { return *app->Globals().blocks; }

    std::function<UINT(const CMenu&)> laterMenus;
    std::deque<std::function<void(QWidget*)>> pending;
    // Guarded: a later dialog may be made at the address of one that is gone.
    QMap<size_t, QPointer<QWidget>> handled;
};

TEST_F(QuoteListCommandsTest, AddToBlockFromTheRowMenuPutsTheRowInTheChosenBlock)
{
    CSecurities* row3 = Grid()->GetRowSecurity(3);
    ASSERT_NE(row3, nullptr);
    CSecBlock* self = Blocks().GetOrCreateBlock({BLOCK_FLAG_USER, "我的板块"}, 1);
    ASSERT_NE(self, nullptr);
    ASSERT_FALSE(self->Contains(row3));
    std::string caption;
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBlockManagerDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = modal->windowTitle().toStdString();
        dialog->BlockPage()->SelectBlock(self);
        guitest::SaveTestImage(guitest::RenderWidget(modal), "quotelist_add_to_block_dialog");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    const std::shared_ptr<CMenu> menu = RightClick(3, 3, ID_GRID_ADD_TO_BLOCK);
    ASSERT_TRUE(menu);
    SaveMenuPicture(*menu, "quotelist_row_menu");
    EXPECT_EQ(TopTexts(*menu).front(), "打开");
    EXPECT_EQ(menu->GetMenuString(ID_GRID_ADD_TO_BLOCK, MF_BYCOMMAND), "加入板块");
    EXPECT_EQ(menu->GetMenuString(ID_MARK_FIRST + 2, MF_BYCOMMAND), "标记③");
    EXPECT_EQ(Grid()->ClickedSecurity(), row3);
    ASSERT_TRUE(guitest::WaitUntil([&] { return self->Contains(row3); }));
    EXPECT_EQ(caption, "加入板块");
    // The list goes to the block the security joined.
    guitest::PumpFor(50);
    EXPECT_EQ(region->CurrentBlock(), self);
    EXPECT_TRUE(boxes.Texts().empty());
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_after_add_to_block");

    // Again from the block's own list: the dialog opens on that block.
    CSecBlock* preset = nullptr;
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBlockManagerDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        preset = dialog->m_state.chosen;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    RightClick(1, 3, ID_GRID_ADD_TO_BLOCK);
    ASSERT_TRUE(guitest::WaitUntil([&] { return preset != nullptr; }));
    EXPECT_EQ(preset, self);
    EXPECT_EQ(self->GetSecurityCount(), 1);
}

TEST_F(QuoteListCommandsTest, BatchOperationMarksTheCheckedSecuritiesOfTheScreen)
{
    CSecBlock* block = region->CurrentBlock();
    ASSERT_NE(block, nullptr);
    const bool generated = block->HasFlags(BLOCK_FLAG_GENERATED);
    size_t listed = 0;
    bool removeEnabled = true;
    std::vector<CSecurities*> marked;
    std::vector<std::string> menuTexts;
    boxes.Answer(IDNO); // the rows on screen only
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBatchOperaDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        listed = static_cast<size_t>(dialog->List()->topLevelItemCount());
        removeEnabled = dialog->GetDlgItem(CBatchOperaDlg::IDC_REMOVE)->IsWindowEnabled();
        // Nothing checked: the user is told, nothing changes.
        dialog->SendMessage(WM_COMMAND, CBatchOperaDlg::IDC_MARK, 0);
        dialog->List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog->List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        marked = dialog->CollectChecked();
        guitest::SaveTestImage(guitest::RenderWidget(modal), "quotelist_batch_dialog");
        laterMenus = [&](const CMenu& menu) -> UINT {
            menuTexts = TopTexts(menu);
            return ID_MARK_FIRST + 2;
        };
        dialog->SendMessage(WM_COMMAND, CBatchOperaDlg::IDC_MARK, 0);
        guitest::PumpFor(30);
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    // Nothing checked when the first mark is chosen from the button.
    laterMenus = [](const CMenu&) -> UINT { return ID_MARK_FIRST; };
    const std::shared_ptr<CMenu> menu = RightClick(2, 3, ID_GRID_BATCH);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuString(ID_GRID_BATCH, MF_BYCOMMAND), "批量操作");
    ASSERT_TRUE(guitest::WaitUntil([&] { return !marked.empty() && !QApplication::activeModalWidget(); }));

    size_t loaded = 0;
    for (int row = 1; row < Grid()->GetRowCount(); ++row)
        loaded += Grid()->GetRowSecurity(row) != nullptr;
    EXPECT_GT(listed, 2u);
    EXPECT_EQ(listed, loaded);
    EXPECT_EQ(removeEnabled, !generated);
    ASSERT_EQ(marked.size(), 2u);
    for (CSecurities* s : marked)
        EXPECT_EQ(s->GetMark() & kSecurityMarkBits, 0x4u) << s->GetCode();
    ASSERT_GE(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts().front(), "选择批量操作方式\n\n选择[是]操作本报表所有品种,选择[否]仅操作本屏品种");
    EXPECT_EQ(menuTexts.back(), "删除标记");
}

TEST_F(QuoteListCommandsTest, TheBatchDialogOverAWholeUserBlockCanRemoveFromIt)
{
    CSecBlock* self = Blocks().FindBlock("自选股");
    const std::vector<CSecurities*> all = Grid()->GetData()->ListSecurities();
    ASSERT_GE(all.size(), 5u);
    const std::vector<CSecurities*> members(all.begin(), all.begin() + 5);
    AddSecuritiesToBlock(self, members);
    ASSERT_TRUE(region->ShowBlock(self));
    ASSERT_TRUE(Grid()->FillGrid());
    bool removeEnabled = false;
    int rows = 0;
    boxes.Answer(IDYES); // every security of the block
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBatchOperaDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        rows = dialog->List()->topLevelItemCount();
        removeEnabled = dialog->GetDlgItem(CBatchOperaDlg::IDC_REMOVE)->IsWindowEnabled();
        dialog->List()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        dialog->SendMessage(WM_COMMAND, CBatchOperaDlg::IDC_REMOVE, 0);
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_BATCH));
    EXPECT_EQ(rows, 5);
    EXPECT_TRUE(removeEnabled);
    EXPECT_FALSE(self->Contains(members[1]));
    EXPECT_EQ(self->GetSecurityCount(), 4);
}

TEST_F(QuoteListCommandsTest, TheHeaderMenuPicksTheFieldOfItsColumn)
{
    const std::shared_ptr<CMenu> menu = RightClick(0, 3, 6603);
    ASSERT_TRUE(menu);
    const std::vector<std::string> texts = TopTexts(*menu);
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"基本行情", "股本数据", "财务数据", "其它数据"}));
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
              (std::vector<std::string>{"恢复默认表头栏目", "过滤条件..."}));
    CMenu* basic = menu->GetSubMenu(0);
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetMenuItemCount(), 57);
    EXPECT_TRUE(basic->GetMenuState(6636, MF_BYCOMMAND) & MF_MENUBARBREAK); // field 45
    EXPECT_EQ(basic->GetMenuString(6636, MF_BYCOMMAND), FindFieldDef(45)->caption);
    SaveMenuPicture(*menu, "quotelist_header_menu");
    SaveMenuPicture(*menu->GetSubMenu(1), "quotelist_header_menu_capital");
    EXPECT_EQ(Grid()->CurrentColumn(), 2);
    ASSERT_TRUE(guitest::WaitUntil([&] { return Grid()->GetData()->ColumnFields().at(2) == 12; }));
    guitest::PumpFor(30);
    EXPECT_EQ(Grid()->GetItemText(0, 3).substr(0, 6), "前收");
}

TEST_F(QuoteListCommandsTest, TheColumnDialogRebuildsThePagesColumns)
{
    std::vector<std::string> told;
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CCustomColHeadDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        guitest::SaveTestImage(guitest::RenderWidget(modal), "quotelist_column_dialog");
        // Every current column back: OK is refused while the list is empty.
        dialog->Current()->selectAll();
        dialog->SendMessage(WM_COMMAND, CCustomColHeadDlg::IDC_REMOVE, 0);
        EXPECT_EQ(dialog->Current()->count(), 0);
        EXPECT_FALSE(dialog->GetDlgItem(CCustomColHeadDlg::IDC_REMOVE)->IsWindowEnabled());
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
        told = boxes.Texts();
        EXPECT_TRUE(modal->isVisible());
        // Name, previous close and the update date, in offer order, at the top.
        QListWidget* available = dialog->Available();
        available->clearSelection();
        for (int i = 0; i < available->count(); ++i) {
            const uint32_t id = available->item(i)->data(Qt::UserRole).toUInt();
            if (id == 411 || id == 12 || id == 2)
                available->item(i)->setSelected(true);
        }
        dialog->SendMessage(WM_COMMAND, CCustomColHeadDlg::IDC_ADD, 0);
        EXPECT_EQ(dialog->Current()->count(), 3);
        EXPECT_EQ(dialog->Current()->item(0)->text().toStdString(), "名称");
        guitest::SaveTestImage(guitest::RenderWidget(modal), "quotelist_column_dialog_chosen");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    // The last press was in a column that will not be left: nothing is sorted after.
    QWidget* grid = Grid()->GetWidget();
    guitest::SendMouse(grid, QEvent::MouseButtonPress, CellCentre(2, 8), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid, QEvent::MouseButtonRelease, CellCentre(2, 8), Qt::LeftButton);
    ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_CUSTOM_COLUMNS));
    EXPECT_EQ(Grid()->GetData()->SortColumn(), 0);
    EXPECT_EQ(told, std::vector<std::string>{"至少选择一列"});
    EXPECT_EQ(Grid()->GetData()->ColumnFields(), (std::vector<uint32_t>{2, 12, 411}));
    ASSERT_TRUE(Grid()->FillGrid());
    const std::vector<SReportGridColumn>& columns = Grid()->GetData()->Columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].width, 85);
    EXPECT_EQ(columns[1].width, 60);
    EXPECT_EQ(columns[2].width, 85);
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_three_columns");
}

TEST_F(QuoteListCommandsTest, CopiedDataIsTheWholeListInTabSeparatedRows)
{
    std::string copied;
    SetClipboardWriter([&](const std::string& text) {
        copied = text;
        return ClipboardResult::Copied;
    });
    ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_COPY));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据已拷贝到剪贴板"});
    IReportGridData* data = Grid()->GetData();
    ASSERT_GT(data->RowCount(), 20);
    // What the list holds, loaded whole, cell by cell.
    ASSERT_TRUE(data->LoadRows(1, data->RowCount(), data->RowCount()));
    std::vector<std::vector<std::string>> expected(1, std::vector<std::string>{"序号"});
    for (const SReportGridColumn& c : data->Columns())
        expected[0].push_back(c.caption);
    for (const SReportGridRow& row : data->Rows()) {
        expected.push_back({std::to_string(row.position)});
        for (const SReportGridCell& cell : row.cells)
            expected.back().push_back(cell.text);
    }
    EXPECT_EQ(expected.size(), static_cast<size_t>(data->RowCount()) + 1);
    const std::string gbk = Utf8ToGbk(copied);
    EXPECT_EQ(GbkToUtf8(gbk), copied) << "every character has a GBK code";
    size_t lines = 0;
    for (size_t at = gbk.find("\r\n"); at != std::string::npos; at = gbk.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, expected.size());
    const std::string path = dir.File("copied.txt");
    ASSERT_TRUE(WriteFileAtomically(path, gbk));
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_list_text.py", path, pycheck::JsonRows(expected));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(QuoteListCommandsTest, TheNewsPageAddressIsEncodedAndCappedAndOnlyWebAddressesOpen)
{
    // A user block with more members than the address carries, and a name full of URL delimiters.
    marketgen::PopulateSecurities(*app->Globals().securities, 99, 150);
    const std::string name = "大&盘=蓝+筹 #1/?%";
    CSecBlock* block = Blocks().GetOrCreateBlock({BLOCK_FLAG_USER, name}, 1);
    ASSERT_NE(block, nullptr);
    for (const CSecurities& s : app->Globals().securities->GetSecurities())
        block->AddSecurity(const_cast<CSecurities*>(&s), true);
    ASSERT_GT(block->GetSecurityCount(), 101);
    ASSERT_TRUE(region->ShowBlock(block));

    std::vector<std::string> opened;
    SetWebUrlLauncher([&](const QUrl& url) {
        opened.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        return true;
    });
    // No base address, or one that is not a web address: nothing opens.
    for (const char* base : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://news.example.com",
                             "http://", "https://user:secret@news.example.com", "news.example.com"}) {
        boxes.Clear();
        ASSERT_TRUE(RegSetString(kNewsPageRegistryKey, kNewsPageRegistryValue, base));
        ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_NEWS));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"尚未设置「大事要闻」的网页地址"}) << base;
    }
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(RegSetString(kNewsPageRegistryKey, kNewsPageRegistryValue, "https://news.example.com/old?x=1#top"));
    ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_NEWS));
    ASSERT_EQ(opened.size(), 1u);
    std::vector<std::string> codes;
    for (CSecurities* s : block->Members())
        if (codes.size() < kNewsPageMaxCodes)
            codes.push_back(s->GetCode() + "." + s->GetMarket()->GetCode());
    std::string codeList;
    for (const std::string& code : codes)
        codeList += (codeList.empty() ? "" : ",") + pycheck::JsonString(code);
    const std::string json = "{\"scheme\":\"https\",\"host\":\"news.example.com\",\"path\":\"/corpeventsweb/tab.aspx\","
                             "\"fragment\":\"\",\"keys\":[\"sectorname\",\"tabid\",\"windcode\"],\"tabid\":[\"0\"],"
                             "\"sectorname\":[" + pycheck::JsonString(name) + "],\"codes\":[" + codeList +
                             "],\"trailing_comma\":true}";
    const std::string path = dir.File("news-url.txt");
    ASSERT_TRUE(WriteFileAtomically(path, opened.front()));
    const pycheck::Result check =
        pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/quotelists/wiring/check_news_url.py", path, json);
    EXPECT_EQ(check.exitCode, 0) << check.output << "\n" << opened.front();
}

} // namespace

namespace {

TEST_F(QuoteListCommandsTest, TheFramesAddToSelfSelectedPutsTheRowStraightIntoTheList)
{
    CSecBlock* self = Blocks().FindBlock("自选股");
    ASSERT_NE(self, nullptr);
    Grid()->SetFocusRow(2);
    CSecurities* row2 = Grid()->GetFocusSecurity();
    ASSERT_NE(row2, nullptr);
    ASSERT_FALSE(self->Contains(row2));
    EXPECT_TRUE(session->Frame()->RouteCommand(ID_GRID_ADD_TO_SELF));
    EXPECT_TRUE(self->Contains(row2));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // "加入板块" from the frame opens the block dialog over the list; cancelled, nothing changes.
    std::string caption;
    WhenDialogsOpen({[&](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        DialogOf<CBlockManagerDlg>(modal)->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    const int members = self->GetSecurityCount();
    EXPECT_TRUE(session->Frame()->RouteCommand(ID_GRID_ADD_TO_BLOCK));
    EXPECT_EQ(caption, "加入板块");
    EXPECT_EQ(self->GetSecurityCount(), members);
}

} // namespace

namespace {

// The list of a block named as the index lists are (a user may name a block
// so in the block manager) shows the custom-index menu instead of the row
// menu; its index commands say they are not there yet, its grid-line item
// works as the row menu's.
TEST_F(QuoteListCommandsTest, AnIndexListsMenuCarriesTheIndexCommands)
{
    const struct {
        const char* block;
        std::vector<std::string> texts;
    } cases[] = {
        {"板块指数",
         {"打开", "打开新窗口", "切换至板块", "", "新建板块指数", "删除板块指数", "重置板块成分股", "", "刷新板块指数",
          "刷新所有", "动态刷新", "", "显示网格线"}},
        {"自定义指数",
         {"打开", "打开新窗口", "", "新建自定义指数", "修改指数定义", "删除自定义指数", "", "刷新自定义指数", "刷新所有",
          "动态刷新", "", "显示网格线"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        CSecBlock* block = Blocks().GetOrCreateBlock({BLOCK_FLAG_USER, c.block}, 1);
        ASSERT_NE(block, nullptr);
        auto member = app->Globals().securities->GetSecurities().begin();
        for (int i = 0; i < 3; ++i, ++member)
            block->AddSecurity(&*member, true);
        ASSERT_TRUE(region->ShowBlock(block));
        ASSERT_TRUE(Grid()->FillGrid());
        boxes.Clear();
        // "动态刷新" turns the index lists' refresh over and is checked by it.
        const float refresh = GetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX);
        const std::shared_ptr<CMenu> menu = RightClick(1, 1, kCmdIndexDynamicRefresh);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(TopTexts(*menu), c.texts);
        EXPECT_EQ((menu->GetMenuState(kCmdIndexDynamicRefresh, MF_BYCOMMAND) & MF_CHECKED) != 0, refresh != 0);
        SaveMenuPicture(*menu, std::string("quotelist-index-menu-") + (std::string(c.block) == "板块指数" ? "block" : "self"));
        EXPECT_EQ(GetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX) != 0, refresh == 0);
        EXPECT_TRUE(boxes.Texts().empty());

        const BOOL lines = Grid()->GetShowGridLines();
        RightClick(1, 1, ID_GRID_GRID_LINES);
        EXPECT_NE(Grid()->GetShowGridLines(), lines);
        const std::shared_ptr<CMenu> again = RightClick(1, 1, 0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ((again->GetMenuState(ID_GRID_GRID_LINES, MF_BYCOMMAND) & MF_CHECKED) != 0, !lines);
    }
}

} // namespace
