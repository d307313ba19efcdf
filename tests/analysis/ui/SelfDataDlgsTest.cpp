// The self-defined data manager and its dialogs on a catalogue of the test's
// own, the questions answered through the message-box layer and the nested
// dialogs driven as they open: the name checks, imports into the wrong type
// and as texts, the refresh questions, unlinking, the batch import's
// question, the value checks of a new value, and the value editor's writes.

#include "analysis/ui/SelfDataEditDlgs.h"
#include "analysis/ui/SelfDataImportDlgs.h"
#include "analysis/ui/SelfDataItemDlgs.h"
#include "analysis/ui/SelfDataManDlg.h"
#include "controls/ConfirmButtons.h"
#include "controls/ui/ConfirmDlg.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "foundation/util/ui/OpenFileOrDirDlg.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Gbk.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>

namespace {

// The fixture keeps one catalogue in a temporary folder over a market of two securities, and the
// tests open the manager or a single dialog on it. Values go into an item in memory and reach the
// disk through SaveData, which takes a security for a per-security series and null for the other
// types. The service callbacks record what would be calculated or redrawn. A nested dialog blocks
// the call that opens it, so the actions for it, the message answers and the chosen files are all
// queued beforehand.
uint32_t Day(int y, int m, int d) { return uint32_t(FromChinaTime(y, m, d)); }

class SelfDataDlgsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 800, 520), nullptr));
        // The market owns the securities; a and b are only used while it lives.
        a = market.Add("SH600000", "浦发银行");
        b = market.Add("SZ000001", "平安银行");
        folder = dir.Path() + "/User/selfdata/";
        std::filesystem::create_directories(folder);
        group.SetFolder(folder);
        // Paths and securities are set before an item is added, since items of this group are
        // saved and loaded by folder and security.
        group.SetSecurities(&market.list);
        services.group = &group;
        // Stands in for the formula run: it writes no values and only notes the item's name. Each
        // of the three buttons found enabled adds one to the tally, so a total of 0 means that all
        // were greyed during every run.
        services.calculate = [this](CSelfDefineData* item, uint32_t) {
            calculated.push_back(item->m_strName);
            // Nothing can start a second action while the calculation pumps messages.
            if (openManager)
                for (UINT id : {CSelfDataManDlg::IDC_NEW, CSelfDataManDlg::IDC_REFRESH, CSelfDataManDlg::IDC_IMPORT})
                    enabledWhileCalculating += openManager->GetDlgItemWidget(id)->isEnabled();
            return 1;
        };
        services.notifyViews = [this] { ++notified; };
    }
    // A linked item gets just a formula name, which is enough to count as computed from an
    // indicator. The source is derived after the name is set, or it would still describe an
    // unlinked item. Once added, the item belongs to the group's list, and RemoveAndDelete is the
    // way to be rid of it.
    CSelfDefineData* Item(const std::string& name, int type, bool linked = false)
    {
        auto* item = new CSelfDefineData;
        item->m_strName = name;
        item->SetType(type);
        if (linked)
            item->m_strFormulaName = "MACD";
        item->UpdateSourceFromFormula();
        EXPECT_GE(group.AddItem(item), 0);
        return item;
    }
    // Import files are written in GBK, while the texts in this source are UTF-8. The name matters
    // as well: the imports take the item's name from the file's title.
    std::string TextFile(const std::string& name, const std::string& utf8)
    {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(WriteFileAtomically(path, Utf8ToGbk(utf8)));
        return path;
    }
    std::unique_ptr<CSelfDataManDlg> OpenManager()
    {
        auto manager = std::make_unique<CSelfDataManDlg>(services, &owner);
        EXPECT_TRUE(manager->Create(CSelfDataManDlg::IDD, &owner));
        // The calculate callback looks at this manager's buttons, so a calculation may only be
        // started while the manager opened last is alive.
        openManager = manager.get();
        return manager;
    }
    // Adds the rows to the current selection; rows selected earlier stay selected.
    static void Select(CSelfDataManDlg& manager, std::initializer_list<int> rows)
    {
        for (int r : rows)
            manager.List()->topLevelItem(r)->setSelected(true);
    }
    // The next modal dialogs, one action each, in the order they open.
    void WhenDialogsOpen(std::deque<std::function<void(QWidget*)>> actions)
    {
        // Replaces whatever was still queued. The actions run later, from inside the dialogs, so
        // locals they refer to must outlive the call that opens those dialogs.
        pending = std::move(actions);
        Arm();
    }
    // Polls for one dialog at a time and arms itself again for the next action, until the queue is
    // empty.
    void Arm()
    {
        if (pending.empty())
            return;
        auto* poll = new QTimer(owner.GetWidget());
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog already handled may still be the active one at the next tick, while its own
            // action runs or before it closes. Without this test the next action would be used up
            // on it.
            if (!modal || std::find(seen.begin(), seen.end(), modal) != seen.end())
                return;
            poll->stop();
            poll->deleteLater();
            seen.push_back(modal);
            // Taken out of the queue before anything runs, so an action that processes events
            // cannot be found there a second time.
            auto act = std::move(pending.front());
            pending.pop_front();
            // Armed before the action, because the action itself may open the next dialog and not
            // return until that one is closed.
            Arm();
            act(modal);
        });
        poll->start(20);
    }
    template <class T>
    static T* DialogOf(QWidget* modal)
    {
        // Gives null when another kind of dialog is open, so the actions check the result before
        // they use it.
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(modal));
    }
    // Sends the dialog the command that a click would cause. No Qt button is pressed, so the mark
    // of a check box has to be set with CheckDlgButton.
    static void Click(CWnd* dialog, UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    TempDir dir;
    uitest::OwnerWnd owner;
    marketgen::CTestMarket market;
    CSecurities* a = nullptr;
    CSecurities* b = nullptr;
    std::string folder;
    CSelfDefDataGroup group;
    SSelfDataManServices services;
    std::vector<std::string> calculated;
    CSelfDataManDlg* openManager = nullptr;
    int enabledWhileCalculating = 0;
    int notified = 0;
    std::deque<std::function<void(QWidget*)>> pending;
    // Guarded: a later dialog may be made at the address of one that is gone.
    std::vector<QPointer<QWidget>> seen;
};

TEST_F(SelfDataDlgsTest, ANewItemsNameMustBeAFileNameNoItemHas)
{
    // A text item, while the new one below is a number: a name is taken whatever the type of the
    // item that has it.
    Item("已有", SELFDATA_STRING);
    // Blanks alone count as no name. The name also becomes a file name, which rules out \"..\" and
    // a name with a slash. Both these and a duplicate give the same message.
    const struct {
        const char* name;
        const char* message; // "" when taken
    } cases[] = {
        {"", "请输入名称"},
        {"  ", "请输入名称"},
        {"..", "名称非法或已存在，请重新设置"},
        {"a/b", "名称非法或已存在，请重新设置"},
        {"已有", "名称非法或已存在，请重新设置"},
        {"新数据", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSelfDefineData item;
        CSelfDataNewDlg dialog(&item, &group, &owner);
        ASSERT_TRUE(dialog.Create(CSelfDataNewDlg::IDD, &owner));
        dialog.SetDlgItemText(CSelfDataNewDlg::IDC_NAME, c.name);
        qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(CSelfDataNewDlg::IDC_TYPE))->setCurrentIndex(0);
        ScriptedMessageBoxes boxes;
        Click(&dialog, IDOK);
        const std::vector<std::string> expected =
            *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(boxes.Texts(), expected);
        // A refused name must not reach the item, which keeps its empty one.
        EXPECT_EQ(item.m_strName, *c.message ? "" : c.name);
    }
}

TEST_F(SelfDataDlgsTest, TheNewItemsTypeDecidesTheLinkCaption)
{
    CSelfDefineData item;
    CSelfDataNewDlg dialog(&item, &group, &owner);
    ASSERT_TRUE(dialog.Create(CSelfDataNewDlg::IDD, &owner));
    dialog.ShowWindow(SW_SHOW);
    auto* types = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(CSelfDataNewDlg::IDC_TYPE));
    const struct {
        int type;
        const char* caption; // "" hidden
        const char* description;
    } cases[] = {
        {0, "与指标最新值关联", "每只证券只有一个固定的数值"},
        {1, "", "每只证券只有一个固定的字符串"},
        {2, "与指标相关联", "每只证券有一组与时间相关的数据"},
        {3, "与指标横向统计关联", "与证券无关与时间相关的一组数据"},
    };
    for (const auto& c : cases) {
        types->setCurrentIndex(c.type);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog react.
        emit types->activated(c.type); // as the user's choice
        QWidget* link = dialog.GetDlgItemWidget(CSelfDataNewDlg::IDC_LINK);
        // Row 1, the single text, offers no link to an indicator, so the check box is hidden
        // there; the other rows reword its caption.
        EXPECT_EQ(link->isVisibleTo(dialog.GetWidget()), *c.caption != 0) << c.type;
        EXPECT_EQ(dialog.GetDlgItemText(CSelfDataNewDlg::IDC_TYPE_TEXT), c.description);
        if (*c.caption)
            EXPECT_EQ(dialog.GetDlgItemText(CSelfDataNewDlg::IDC_LINK), c.caption);
    }
    // A linked item needs its indicator.
    types->setCurrentIndex(2);
    emit types->activated(2);
    dialog.CheckDlgButton(CSelfDataNewDlg::IDC_LINK, 1);
    // A valid and unused name, so that the missing indicator is the only reason left to refuse.
    dialog.SetDlgItemText(CSelfDataNewDlg::IDC_NAME, "序列");
    ScriptedMessageBoxes boxes;
    Click(&dialog, IDOK);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择指标"});
}

TEST_F(SelfDataDlgsTest, ImportsCountWhatTheItemsTypeTakes)
{
    Item("价格", SELFDATA_STRING);
    // The trailing zero of 1.50 tells the two readings apart: a text keeps \"1.50\" as written,
    // while a number would lose it.
    const std::string numbers = "SH600000,1.50\nSZ000001,2\n";
    const struct {
        const char* file;
        int typeChoice; // the type combo's row
        std::vector<int> answers;
        std::vector<std::string> texts;
        int strings; // texts of the item "文本" afterwards, -1 none made
    } cases[] = {
        // An existing item of another type takes nothing.
        {"价格.txt", 0, {}, {"共导入0项数据"}, -1},
        // A number file taken as texts keeps the fields as written.
        {"文本.txt", 1, {IDYES}, {"文本这项自定义数据不存在,是否创建", "共导入2项数据"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto manager = OpenManager();
        ScriptedFileDialogs files;
        files.Answer(TextFile(c.file, numbers));
        ScriptedMessageBoxes boxes(c.answers);
        int choice = c.typeChoice;
        // The action refers to locals of this round, which is sound because it runs inside
        // OnImport, before they end.
        WhenDialogsOpen({[&](QWidget* modal) {
            auto* import = DialogOf<CSelfDataImportDlg>(modal);
            ASSERT_NE(import, nullptr);
            EXPECT_EQ(import->Preview()->count(), 2);
            auto* types = qobject_cast<QComboBox*>(import->GetDlgItemWidget(CSelfDataImportDlg::IDC_TYPE));
            EXPECT_EQ(types->count(), 2) << "numbers may be taken as texts";
            types->setCurrentIndex(choice);
            Click(import, IDOK);
        }});
        manager->OnImport();
        EXPECT_EQ(boxes.Texts(), c.texts);
        CSelfDefineData* text = group.FindItem("文本", SELFDATA_STRING);
        // The number case must not have created a text item on the way.
        if (c.strings < 0) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(int(text->m_arrStrings.size()), c.strings);
        EXPECT_EQ(text->m_arrStrings[0].text, "1.50");
        EXPECT_EQ(text->m_arrStrings[1].text, "2");
        EXPECT_TRUE(manager->Changed());
        // Takes the created item out again, so a later case would start from the same catalogue.
        group.RemoveAndDelete(text);
    }
}

TEST_F(SelfDataDlgsTest, NamesThatAreNoFileNamesAreRefusedInTheImport)
{
    // This file lies one level above the data folder, where an item named \"..\" could reach.
    const std::string outside = dir.Path() + "/User/keep.dat";
    ASSERT_TRUE(WriteFileAtomically(outside, "x"));
    for (const char* name : {"..", "a/b", "."}) {
        SCOPED_TRACE(name);
        auto manager = OpenManager();
        ScriptedFileDialogs files;
        files.Answer(TextFile("n.txt", "SH600000\t1\n"));
        // Yes is ready in case the question about creating the item came up; it must not, because
        // the name is checked first.
        ScriptedMessageBoxes boxes({IDYES});
        std::string stayed;
        WhenDialogsOpen({[&](QWidget* modal) {
            auto* import = DialogOf<CSelfDataImportDlg>(modal);
            ASSERT_NE(import, nullptr);
            qobject_cast<QComboBox*>(import->GetDlgItemWidget(CSelfDataImportDlg::IDC_NAME))
                ->setEditText(QString::fromUtf8(name));
            Click(import, IDOK);
            // Noted while the dialog still decides for itself. It has to be ended by hand
            // afterwards, since a refused OK leaves it open and OnImport would not return.
            stayed = modal->isVisible() ? "open" : "closed";
            import->EndDialog(IDCANCEL);
        }});
        manager->OnImport();
        EXPECT_EQ(stayed, "open");
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"名称非法或已存在，请重新设置"});
        EXPECT_EQ(group.GetCount(), 0);
    }
    // A batch file titled ".." is skipped the same way.
    const std::string dots = TextFile("...txt", "SH600000\t1\n");
    auto manager = OpenManager();
    CBatchImpSelfDataDlg batch(manager.get(), manager.get());
    ASSERT_TRUE(batch.Create(CBatchImpSelfDataDlg::IDD, manager.get()));
    batch.AddFile(dots);
    ScriptedMessageBoxes boxes;
    Click(&batch, IDOK);
    // A refused file does not end the batch, so the closing total still appears, with 0.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"名称非法或已存在，请重新设置", "共导入0项数据"}));
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_TRUE(FileExists(outside));
}

TEST_F(SelfDataDlgsTest, ABatchImportWithoutCreationAsksOnlyForTheMissingItem)
{
    Item("有", SELFDATA_NUMBER);
    auto manager = OpenManager();
    CBatchImpSelfDataDlg batch(manager.get(), manager.get());
    ASSERT_TRUE(batch.Create(CBatchImpSelfDataDlg::IDD, manager.get()));
    const std::string present = TextFile("有.txt", "SH600000\t1\nSZ000001\t2\n");
    // The extension in capitals has to be removed as well: the question below names the item 无,
    // not 无.TXT.
    const std::string missing = TextFile("无.TXT", "SH600000\t3\n");
    ScriptedFileDialogs files;
    files.Answer(present + "\n" + present + "\n" + missing); // no path twice
    Click(&batch, CBatchImpSelfDataDlg::IDC_ADD);
    ASSERT_EQ(batch.Paths().size(), 2u);
    EXPECT_EQ(batch.Files()->item(1)->text().toStdString(), "无.TXT");
    // With creation switched off the batch asks before it makes an item, and the existing item 有
    // needs no question.
    batch.CheckDlgButton(CBatchImpSelfDataDlg::IDC_CREATE, 0);
    ScriptedMessageBoxes boxes({IDNO});
    Click(&batch, IDOK);
    // No skips the one file. The two values counted are those of 有.txt, whose path was given twice
    // but is read once.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"无这项自定义数据不存在,是否创建", "共导入2项数据"}));
    EXPECT_EQ(group.FindItem("无", -1), nullptr);
    // The views are told once for the batch, not once for each file.
    EXPECT_EQ(notified, 1);
}

TEST_F(SelfDataDlgsTest, RefreshingOneItemAsksWithCancelAndSeveralWithYesToAll)
{
    CSelfDefineData* first = Item("序列一", SELFDATA_SECURITY_SERIES, true);
    CSelfDefineData* second = Item("序列二", SELFDATA_SECURITY_SERIES, true);
    for (CSelfDefineData* item : {first, second}) {
        // Both items get a file on disk, because clearing the old values is judged below by the
        // file being gone.
        ASSERT_GE(item->SetRecord(Day(2024, 1, 5), 1, true), 0);
        item->m_pCurrent = a;
        ASSERT_TRUE(item->SaveData(a));
    }
    const std::string secondFile = second->GetFilePath(a);
    ASSERT_TRUE(FileExists(secondFile));
    auto manager = OpenManager();
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        Select(*manager, {0});
        Click(manager.get(), CSelfDataManDlg::IDC_REFRESH);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The low four bits of a message box's type hold its set of buttons; the mask leaves out
        // the icon.
        EXPECT_EQ(boxes.Shown()[0].type & 0xF, unsigned(MB_YESNOCANCEL));
        EXPECT_EQ(boxes.Texts()[0], "更新自定义数据'序列一',是否将原有数据清除后再更新?\r\n"
                                    "若选择'是'则清空原有数据,'否'则保留原有数据");
        EXPECT_TRUE(calculated.empty()) << "Cancel ends the refresh";
        EXPECT_EQ(notified, 0);
    }
    int confirms = 0;
    std::string message;
    // With several items selected the question comes in a CConfirmDlg instead of a message box, as
    // it needs a button that answers for all of them.
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* confirm = DialogOf<CConfirmDlg>(modal);
        ASSERT_NE(confirm, nullptr);
        ++confirms;
        message = confirm->m_strMessage;
        Click(confirm, CONFIRM_YES_TO_ALL);
    }});
    Select(*manager, {0, 1});
    ScriptedMessageBoxes boxes;
    Click(manager.get(), CSelfDataManDlg::IDC_REFRESH);
    // Two items and one confirmation: the answer given for 序列一 also covers 序列二.
    EXPECT_EQ(confirms, 1);
    EXPECT_NE(message.find("序列一"), std::string::npos);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(calculated, (std::vector<std::string>{"序列一", "序列二"}));
    EXPECT_EQ(enabledWhileCalculating, 0);
    // The calculate callback writes nothing, so a missing file can only be the work of the
    // clearing.
    EXPECT_FALSE(FileExists(secondFile)) << "the second item cleared without a question";
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_REFRESH)->isEnabled()) << "enabled again";
}

TEST_F(SelfDataDlgsTest, OnlyLinkedItemsAreRefreshed)
{
    Item("手工", SELFDATA_NUMBER);
    Item("指标", SELFDATA_NUMBER, true);
    auto manager = OpenManager();
    const struct {
        UINT command;
        std::vector<std::string> texts;
        std::vector<std::string> calculated;
    } cases[] = {
        {CSelfDataManDlg::IDC_REFRESH_ALL, {}, {"指标"}},
        {CSelfDataManDlg::IDC_REFRESH, {"只有由指标计算的自定义数据才能刷新"}, {}},
    };
    // Selects 手工, which has no indicator. Refreshing the selection has to say so, while refreshing
    // all passes over it silently and calculates just 指标.
    Select(*manager, {0});
    for (const auto& c : cases) {
        // Emptied for each round, so that names left from one command cannot satisfy the other.
        calculated.clear();
        ScriptedMessageBoxes boxes;
        Click(manager.get(), c.command);
        EXPECT_EQ(boxes.Texts(), c.texts) << c.command;
        EXPECT_EQ(calculated, c.calculated) << c.command;
    }
}

TEST_F(SelfDataDlgsTest, UnlinkingDeletesTheComputedValuesAfterTheManagersOK)
{
    CSelfDefineData* item = Item("指标值", SELFDATA_NUMBER, true);
    // Set beforehand so that its reset to 0 by the unlinking can be seen.
    item->m_dwIntraday = 1;
    ASSERT_GE(item->SetNumber(a, 3, true, true), 0);
    ASSERT_TRUE(item->SaveData(nullptr));
    const std::string file = item->GetFilePath(nullptr);
    ASSERT_TRUE(FileExists(file));
    auto manager = OpenManager();
    Select(*manager, {0});
    // The properties dialog is gone once the command returns, so the action copies out what is
    // checked afterwards.
    std::string caption, link;
    bool distributionShown = true;
    ScriptedMessageBoxes boxes({IDYES});
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* properties = DialogOf<CSelfDataModDlg>(modal);
        ASSERT_NE(properties, nullptr);
        caption = modal->windowTitle().toStdString();
        link = properties->GetDlgItemText(CSelfDataModDlg::IDC_LINK_TEXT);
        distributionShown = properties->GetDlgItemWidget(CSelfDataModDlg::IDC_DISTRIBUTION)->isVisibleTo(modal);
        // No further button is pressed: after Yes the unlinking has to close the properties dialog
        // itself, or the command below would not return.
        Click(properties, CSelfDataModDlg::IDC_UNLINK);
    }});
    Click(manager.get(), CSelfDataManDlg::IDC_PROPERTIES);
    EXPECT_EQ(caption, "自定义数据属性-指标值");
    EXPECT_EQ(link, "MACD 日线");
    EXPECT_FALSE(distributionShown) << "only for a statistic item";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "确定要去除此项自定义数据的指标关联？\r\n系统将清除此项自定义数据的数值，是否继续?"});
    EXPECT_FALSE(item->HasFormula());
    EXPECT_EQ(item->m_wSource, SELFSOURCE_OTHER);
    EXPECT_EQ(item->m_dwIntraday, 0u);
    EXPECT_FALSE(FileExists(file));
    // The manager's row is refreshed as well, its third column now showing the source as 其它.
    EXPECT_EQ(manager->List()->topLevelItem(0)->text(2).toStdString(), "其它");
}

TEST_F(SelfDataDlgsTest, TextItemsHaveNoPropertiesAndDeletionTakesTheirFiles)
{
    CSelfDefineData* text = Item("文字", SELFDATA_STRING);
    ASSERT_GE(text->SetString(a, "好", true, true), 0);
    ASSERT_TRUE(text->SaveData(nullptr));
    const std::string file = text->GetFilePath(nullptr);
    auto manager = OpenManager();
    // The first column joins the row's number, counted from one, with the item's name.
    EXPECT_EQ(manager->List()->topLevelItem(0)->text(0).toStdString(), "1 文字");
    EXPECT_EQ(manager->List()->topLevelItem(0)->text(1).toStdString(), "单值字符串");
    Select(*manager, {0});
    EXPECT_FALSE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_AUTO_UPDATE)->isEnabled());
    ScriptedMessageBoxes boxes({IDYES});
    // For a text item this ends in a message and opens no dialog, so no action is queued.
    manager->OnProperties();
    Click(manager.get(), CSelfDataManDlg::IDC_DELETE);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"只有连续值的自定义数据才能设置数据属性", "确定删除所选项吗"}));
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_CLEAR)->isEnabled()) << "no action: greyed";
    // The deletion removed the value file at once, but the list of items is read back from disk
    // only after closing, which writes it.
    manager->OnClose();
    CSelfDefDataGroup reloaded;
    reloaded.SetFolder(folder);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetCount(), 0) << "the catalogue written on close";
}

TEST_F(SelfDataDlgsTest, ANewValueMustBeANumberForNumberItems)
{
    // The checks run in order: empty value, number format, then security. A number item with \"2\"
    // passes the first two and lacks the security. A text item skips the format check, so
    // \"1.2.3\" gets just as far. A series has a time in place of a security, so \"-0.5\" is
    // taken.
    const struct {
        int type;
        const char* value;
        const char* message; // "" taken
    } cases[] = {
        {SELFDATA_SERIES, "", "数据不能为空"},
        {SELFDATA_SERIES, "  ", "数据不能为空"},
        {SELFDATA_SERIES, "1.2.3", "数据必须是浮点型"},
        {SELFDATA_SERIES, "-0.5", ""},
        {SELFDATA_NUMBER, "2", "请选择证券"},
        {SELFDATA_STRING, "1.2.3", "请选择证券"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CNewSelfDataDlg dialog(c.type, &owner);
        ASSERT_TRUE(dialog.Create(CNewSelfDataDlg::IDD, &owner));
        // Types from 2 up are series whose values are keyed by time; the two below hold one value
        // per security.
        EXPECT_EQ(dialog.GetDlgItemText(CNewSelfDataDlg::IDC_LABEL), c.type >= 2 ? "时间" : "证券");
        dialog.SetDlgItemText(CNewSelfDataDlg::IDC_VALUE, c.value);
        ScriptedMessageBoxes boxes;
        Click(&dialog, IDOK);
        const std::vector<std::string> expected =
            *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(boxes.Texts(), expected);
        // The value is handed out only by an accepted OK.
        EXPECT_EQ(dialog.m_strValue, *c.message ? "" : c.value);
    }
}

TEST_F(SelfDataDlgsTest, TheEditorWritesOnCloseAndEscapeWritesNothing)
{
    CSelfDefineData* item = Item("序列", SELFDATA_SERIES);
    ASSERT_GE(item->SetRecord(Day(2024, 1, 5), 1, true), 0);
    ASSERT_GE(item->SetRecord(Day(2024, 1, 8), 2, true), 0);
    ASSERT_TRUE(item->SaveData(nullptr));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(item->GetFilePath(nullptr), before));
    // Escape comes first: it must leave the two stored values as they are, and the second round
    // starts from them with two rows again. Closing then keeps the edited 7.5, the untouched 2 and
    // the added 4.
    const struct {
        bool close; // "关闭", else Escape
        std::vector<float> stored;
    } cases[] = {{false, {1, 2}}, {true, {7.5f, 2, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close);
        CSelfDataEditDlg editor(item, services.notifyViews, nullptr, &owner);
        ASSERT_TRUE(editor.Create(CSelfDataEditDlg::IDD, &owner));
        editor.ShowWindow(SW_SHOW);
        editor.GetWidget()->activateWindow();
        // Qt gives the keyboard focus within the active window, and the in-place editor below is
        // driven by a key.
        QApplication::setActiveWindow(editor.GetWidget());
        EXPECT_EQ(editor.GetWindowText(), "自定义数据-序列");
        ASSERT_EQ(editor.List().GetItemCount(), 2);
        EXPECT_EQ(editor.List().GetItemText(0, 1), "2024-01-05");
        EXPECT_EQ(editor.List().GetItemText(0, 2), "1.0000");
        EXPECT_FALSE(editor.GetDlgItemWidget(CSelfDataEditDlg::IDC_IMPORT)->isVisibleTo(editor.GetWidget()));
        // A cell edit through the in-place editor.
        editor.EditValue(0);
        ASSERT_NE(editor.Editor(), nullptr);
        editor.Editor()->SetWindowText("7.5");
        // Return takes the text over and removes the in-place editor. The cell then shows four
        // decimals, 7.5 becoming 7.5000.
        guitest::SendKey(editor.Editor()->GetWidget(), Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(editor.Editor(), nullptr);
        EXPECT_EQ(editor.List().GetItemText(0, 2), "7.5000");
        // "新增" a value of 2024-01-09, then "删除" it and add it again.
        ScriptedMessageBoxes boxes({IDYES});
        // The first round adds a row and deletes it, the second adds it again and keeps it, so a
        // deleted time must be free for use again.
        for (int round = 0; round < 2; ++round) {
            WhenDialogsOpen({[](QWidget* modal) {
                auto* add = DialogOf<CNewSelfDataDlg>(modal);
                ASSERT_NE(add, nullptr);
                add->SetDlgItemText(CNewSelfDataDlg::IDC_VALUE, "4");
                // Confirmed with the time the dialog proposes; only the value is filled in.
                add->OnOK();
            }});
            Click(&editor, CSelfDataEditDlg::IDC_ADD);
            ASSERT_EQ(editor.List().GetItemCount(), 3);
            // Starting at -1 finds the first selected row. The new value is the latest in time, so
            // it stands last, at row 2.
            const int added = editor.List().GetNextItem(-1, LVNI_SELECTED);
            ASSERT_EQ(added, 2) << "the new row selected";
            if (round == 0) {
                Click(&editor, CSelfDataEditDlg::IDC_DELETE);
                EXPECT_EQ(editor.List().GetItemCount(), 2);
            }
        }
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定删除所选项吗"});
        if (c.close)
            Click(&editor, IDOK);
        else
            editor.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        CSelfDefDataGroup reloaded;
        reloaded.SetFolder(folder);
        reloaded.SetSecurities(&market.list);
        // The reading group finds the item through the catalogue file, so that is written here;
        // the values come from whatever the editor did or did not save.
        ASSERT_EQ(group.Save(), 1);
        ASSERT_EQ(reloaded.Load(), 1);
        CSelfDefineData* stored = reloaded.FindItem("序列", SELFDATA_SERIES);
        ASSERT_NE(stored, nullptr);
        ASSERT_TRUE(stored->LoadData(nullptr, true));
        std::vector<float> values;
        for (int i = 0; i < stored->m_arrRecords.GetCount(); ++i) {
            float v = 0;
            // The value is a four-byte float that starts four bytes into the record. Copying it
            // avoids reading a float from an address that may not be aligned.
            std::memcpy(&v, stored->m_arrRecords.GetAt(i) + 4, 4);
            values.push_back(v);
        }
        EXPECT_EQ(values, c.stored);
    }
}

// A per-security series shows one security at a time: its values are
// written before another is shown, which a typed character picks through the
// keyboard wizard.
TEST_F(SelfDataDlgsTest, APerSecuritySeriesIsWrittenBeforeAnotherSecurityIsShown)
{
    std::vector<char> typedKeys;
    // Takes the place of the keyboard wizard: it notes the character and always picks b. It refers
    // to locals, so it is removed at the end of the test.
    SetKeyboardWizards(nullptr, [&](char typed, CWnd*) {
        typedKeys.push_back(typed);
        return b;
    });
    CSelfDefineData* item = Item("序列", SELFDATA_SECURITY_SERIES);
    ASSERT_GE(item->SetRecord(Day(2024, 1, 5), 1, true), 0);
    ASSERT_TRUE(item->SaveData(a));
    // Decides which security the editor opens on, as its title shows below.
    item->m_pLastAsked = a;
    {
        CSelfDataEditDlg editor(item, nullptr, nullptr, &owner);
        ASSERT_TRUE(editor.Create(CSelfDataEditDlg::IDD, &owner));
        EXPECT_EQ(editor.GetWindowText(), "自定义数据-序列 [SH600000-浦发银行]");
        EXPECT_EQ(editor.List().GetColumnText(1), "时间");
        ASSERT_EQ(editor.List().GetItemCount(), 1);
        // The blanks around the number are dropped, so \" 6 \" is shown as 6.0000.
        editor.EndEdit(0, " 6 ");
        EXPECT_TRUE(editor.Modified());
        // This replaces the values held in the item, so the row still showing 6.0000 proves that
        // the editor works on its own copy.
        item->LoadData(b, true); // a formula reads another security meanwhile
        EXPECT_EQ(editor.List().GetItemText(0, 2), "6.0000");
        guitest::SendKey(editor.List().GetWidget(), Qt::Key_P, Qt::NoModifier, "p");
        EXPECT_EQ(typedKeys, std::vector<char>{'p'});
        EXPECT_EQ(editor.Security(), b);
        EXPECT_EQ(editor.GetWindowText(), "自定义数据-序列 [SZ000001-平安银行]");
        EXPECT_EQ(editor.List().GetItemCount(), 0);
        EXPECT_FALSE(editor.Modified()) << "written for the first security";
        // Cancel writes nothing, so the 6 found in the file below must have been saved when b was
        // chosen.
        editor.OnCancel();
    }
    // An item with the same name, type and folder arrives at the same file without the catalogue,
    // and holds nothing left in memory by the editor.
    CSelfDefineData reread;
    reread.m_strName = "序列";
    reread.SetType(SELFDATA_SECURITY_SERIES);
    reread.SetFolder(folder);
    ASSERT_TRUE(reread.LoadData(a, true));
    ASSERT_EQ(reread.m_arrRecords.GetCount(), 1);
    float v = 0;
    std::memcpy(&v, reread.m_arrRecords.GetAt(0) + 4, 4);
    EXPECT_EQ(v, 6.0f);
    SetKeyboardWizards(nullptr, nullptr);
}

// The code of a new value takes only a picked security: a typed character
// opens the wizard and its choice replaces the text; anything else is undone.
TEST_F(SelfDataDlgsTest, TheNewValuesCodeIsOnlyAPickedSecurity)
{
    // Only '6' leads to a security. For every other character the wizard returns null, as it would
    // when nothing is picked.
    SetKeyboardWizards(nullptr, [&](char typed, CWnd*) { return typed == '6' ? a : nullptr; });
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"6", "SH600000"}, {"-", ""}, {"x", ""}};
    for (const auto& c : cases) {
        CNewSelfDataDlg dialog(SELFDATA_NUMBER, &owner);
        ASSERT_TRUE(dialog.Create(CNewSelfDataDlg::IDD, &owner));
        dialog.SetDlgItemText(CNewSelfDataDlg::IDC_CODE, c.typed); // as typed: the edit tells its change
        EXPECT_EQ(dialog.GetDlgItemText(CNewSelfDataDlg::IDC_CODE), c.shown) << c.typed;
        // The pointer has to follow the text: where the text was undone, no security may be left
        // chosen.
        EXPECT_EQ(dialog.m_pSecurity, *c.shown ? a : nullptr) << c.typed;
    }
    SetKeyboardWizards(nullptr, nullptr);
}

TEST_F(SelfDataDlgsTest, TheStatisticPropertiesOpenTheDistributionOfALinkedItem)
{
    const struct {
        bool linked;
        bool enabled;
        int opened;
    } cases[] = {{true, true, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linked);
        CSelfDefineData item;
        item.m_strName = "统计";
        item.SetType(SELFDATA_SERIES);
        if (c.linked)
            item.m_strFormulaName = "MACD";
        int opened = 0;
        // Counts a call only if it passes on this very item.
        CSelfDataModDlg dialog(&item, [&](CSelfDefineData* shown) { opened += shown == &item; }, &owner);
        ASSERT_TRUE(dialog.Create(CSelfDataModDlg::IDD, &owner));
        EXPECT_EQ(dialog.GetWindowText(), "自定义横向统计数据属性-统计");
        QWidget* button = dialog.GetDlgItemWidget(CSelfDataModDlg::IDC_DISTRIBUTION);
        EXPECT_TRUE(button->isVisibleTo(dialog.GetWidget()));
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.GetDlgItemWidget(CSelfDataModDlg::IDC_UNLINK)->isEnabled(), c.linked);
        ScriptedMessageBoxes boxes;
        // Called directly because the button is greyed for the unlinked item; the handler has to
        // check the link itself and answer with the message.
        dialog.OnDistribution();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(boxes.Texts(), c.linked ? std::vector<std::string>{} : std::vector<std::string>{"请选择指标"});
        // OK keeps the description and the default value.
        dialog.SetDlgItemText(CSelfDataModDlg::IDC_DESCRIPTION, "说明");
        dialog.SetDlgItemText(CSelfDataModDlg::IDC_DEFAULT, "2.5");
        Click(&dialog, IDOK);
        EXPECT_EQ(item.m_strDescription, "说明");
        // 2.5 has an exact binary form, so the float can be compared without a tolerance.
        EXPECT_EQ(item.m_fDefault, 2.5f);
    }
}

TEST_F(SelfDataDlgsTest, AnExportOverThePeriodTakesOnlyItsDays)
{
    CSelfDefineData* item = Item("序列", SELFDATA_SERIES);
    // Each value equals its day, which makes the lines of the exported text easy to tell apart.
    for (int day : {5, 8, 9})
        ASSERT_GE(item->SetRecord(Day(2024, 1, day), float(day), true), 0);
    ASSERT_TRUE(item->SaveData(nullptr));
    auto manager = OpenManager();
    manager->ShowWindow(SW_SHOW);
    EXPECT_FALSE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_PERIOD)->isVisibleTo(manager->GetWidget()));
    EXPECT_FALSE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_SET_PERIOD)->isEnabled());
    qobject_cast<QAbstractButton*>(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_PERIOD_EXPORT))->click();
    EXPECT_TRUE(manager->GetDlgItemWidget(CSelfDataManDlg::IDC_SET_PERIOD)->isEnabled());
    manager->m_tStart = Day(2024, 1, 8);
    // Both ends belong to the period: the records of 8 and 9 January are exported and that of 5
    // January is left out, giving two lines of three.
    manager->m_tEnd = Day(2024, 1, 9);
    std::vector<std::string> results;
    // Takes the place of the window shown after an export and refers to the local results, so it
    // is removed again below.
    SetOpenFileOrDirShower([&](const std::string& caption, const std::string& message, const std::string&) {
        results.push_back(caption + "|" + message);
    });
    const struct {
        bool period;
        int lines;
    } cases[] = {{true, 2}, {false, 3}};
    for (const auto& c : cases) {
        manager->CheckDlgButton(CSelfDataManDlg::IDC_PERIOD_EXPORT, c.period ? 1 : 0);
        const std::string path = dir.Path() + (c.period ? "/period.txt" : "/all.txt");
        ScriptedFileDialogs files;
        files.Answer(path);
        Select(*manager, {0});
        Click(manager.get(), CSelfDataManDlg::IDC_EXPORT);
        ASSERT_EQ(files.Shown().size(), 1u);
        // The proposed file name is the item's name, and the dialog is one for saving, not for
        // opening.
        EXPECT_EQ(files.Shown()[0].initialPath, "序列.txt");
        EXPECT_FALSE(files.Shown()[0].open);
        std::string text;
        ASSERT_TRUE(ReadWholeFile(path, text));
        // Every exported record ends in a newline, so counting those counts the records.
        EXPECT_EQ(int(std::count(text.begin(), text.end(), '\n')), c.lines) << text;
        EXPECT_EQ(text.find("2024-01-05") == std::string::npos, c.period) << text;
    }
    SetOpenFileOrDirShower({});
    EXPECT_EQ(results, (std::vector<std::string>{"导出自定义数据-序列|自定义数据序列导出完成，共导出2项数据",
                                                 "导出自定义数据-序列|自定义数据序列导出完成，共导出3项数据"}));
}

TEST_F(SelfDataDlgsTest, ABatchImportMayAskToLinkANewItem)
{
    auto manager = OpenManager();
    CBatchImpSelfDataDlg batch(manager.get(), manager.get());
    ASSERT_TRUE(batch.Create(CBatchImpSelfDataDlg::IDD, manager.get()));
    EXPECT_FALSE(batch.GetDlgItemWidget(CBatchImpSelfDataDlg::IDC_NAME_FROM_FILE)->isEnabled());
    EXPECT_FALSE(batch.GetDlgItemWidget(CBatchImpSelfDataDlg::IDC_TYPE)->isEnabled());
    batch.AddFile(TextFile("新.txt", "SH600000\t1\n"));
    // With this mark cleared the batch asks for a new item whether it is computed from an
    // indicator.
    batch.CheckDlgButton(CBatchImpSelfDataDlg::IDC_NO_LINK, 0);
    ScriptedMessageBoxes boxes({IDNO});
    {
        // This inner list receives the messages while its block lasts: 请选择文件 goes here and does
        // not show up in the outer list checked below.
        ScriptedMessageBoxes empty;
        CBatchImpSelfDataDlg none(manager.get(), manager.get());
        ASSERT_TRUE(none.Create(CBatchImpSelfDataDlg::IDD, manager.get()));
        Click(&none, IDOK);
        EXPECT_EQ(empty.Texts(), std::vector<std::string>{"请选择文件"});
    }
    Click(&batch, IDOK);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"此自定义数据是否由指标计算得出", "共导入1项数据"}));
    CSelfDefineData* made = group.FindItem("新", SELFDATA_NUMBER);
    ASSERT_NE(made, nullptr);
    // An item made by the batch takes the file's title as its description as well as its name.
    EXPECT_EQ(made->m_strDescription, "新");
    EXPECT_EQ(made->m_wSource, SELFSOURCE_OTHER);
}

TEST_F(SelfDataDlgsTest, TheImportShowsTheFilesFirstLinesAndTheTypesItMayTake)
{
    std::string many;
    // Fifteen values, each followed by an empty line, make thirty lines, far more than the preview
    // shows.
    for (int i = 0; i < 15; ++i)
        many += "SH600000\t" + std::to_string(i) + "\n\n";
    // The columns decide the type. A code and a value may be a number or a text, so there is a
    // choice. A code, a date and a value, or a date and a value, allow one type each and the list
    // is greyed. A line that fits none of these leaves OK disabled.
    const struct {
        const char* text;
        int lines;
        std::vector<std::string> types;
        bool typeEnabled;
        bool importEnabled;
    } cases[] = {
        {many.c_str(), 11, {"单值数值", "单值字符串"}, true, true},
        {"SH600000\t2024-01-05\t3.5\n", 1, {"证券相关序列值"}, false, true},
        {"2024-01-05,3.5\n", 1, {"证券无关序列值"}, false, true},
        {"just words\n", 1, {"错误的自定义数据导入格式"}, false, false},
    };
    auto manager = OpenManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The file is written anew under the same name in each round, so the proposed item name
        // stays 预览 whatever the content.
        CSelfDataImportDlg dialog(manager.get(), TextFile("预览.txt", c.text), manager.get());
        ASSERT_TRUE(dialog.Create(CSelfDataImportDlg::IDD, manager.get()));
        EXPECT_EQ(dialog.Preview()->count(), c.lines);
        auto* types = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(CSelfDataImportDlg::IDC_TYPE));
        std::vector<std::string> offered;
        for (int i = 0; i < types->count(); ++i)
            offered.push_back(types->itemText(i).toStdString());
        EXPECT_EQ(offered, c.types);
        EXPECT_EQ(types->isEnabled(), c.typeEnabled);
        EXPECT_EQ(dialog.GetDlgItemWidget(IDOK)->isEnabled(), c.importEnabled);
        auto* modes = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(CSelfDataImportDlg::IDC_MODE));
        ASSERT_EQ(modes->count(), 3);
        EXPECT_EQ(modes->itemText(2).toStdString(), "清空方式");
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(CSelfDataImportDlg::IDC_NAME))
                      ->currentText()
                      .toStdString(),
                  "预览");
    }
}

} // namespace
