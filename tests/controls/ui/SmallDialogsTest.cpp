// The common small dialogs: confirmations and their answers, the input box's
// checks as the user meets them, the text viewer's copy, the find box, the
// calculating box and the two file dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "controls/ui/CalculatingDlg.h"
#include "controls/ui/ConfirmDlg.h"
#include "controls/ui/FolderDialog.h"
#include "controls/ui/SearchDlg.h"
#include "controls/ui/SelectMultiFileDialog.h"
#include "controls/ui/ShowTextDlg.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using uitest::Button;
using uitest::RunModal;

// Gives the dialog tests an owner window and scripted message boxes. The boxes member supplies the
// answers and keeps the texts, so a complaint raised by a dialog can be checked without anybody
// there to dismiss it.
class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr));
    }
    uitest::OwnerWnd owner;
    ScriptedMessageBoxes boxes;
};

// Must be called while the dialog is up, because a Qt widget counts as visible only while its
// window is shown. The result follows the order of ids, so the expected lists are written in that
// order too; an id with no button is left out.
std::vector<UINT> ShownButtons(CWnd& dlg, std::initializer_list<UINT> ids)
{
    std::vector<UINT> shown;
    for (UINT id : ids)
        if (Button(dlg, id) && Button(dlg, id)->isVisible())
            shown.push_back(id);
    return shown;
}

TEST_F(SmallDialogsTest, TheConfirmationShowsItsMaskAndAnswersByButton)
{
    // The answer is the id of the button pressed. Mask 30 is mask 20 with 8 and 2 added, and with
    // it buttons 10 and 7 join 6 and 2.
    struct Case {
        const char* name;
        UINT mask;
        std::vector<UINT> shown;
        std::function<void(CConfirmDlg&)> act;
        int answer;
    };
    // Enter, Escape and the close box give 2, the cancel answer. A stray key therefore cannot
    // agree to replacing a file; that takes a click on the button itself.
    const Case cases[] = {
        {"mask 20, 是", 20, {6, 2}, [](CConfirmDlg& d) { Button(d, 6)->click(); }, 6},
        {"mask 20, Enter", 20, {6, 2}, [](CConfirmDlg& d) { guitest::SendKey(d.GetWidget(), Qt::Key_Return); }, 2},
        {"mask 20, Escape", 20, {6, 2}, [](CConfirmDlg& d) { guitest::SendKey(d.GetWidget(), Qt::Key_Escape); }, 2},
        {"all, 全都是", 30, {10, 6, 7, 2}, [](CConfirmDlg& d) { Button(d, 10)->click(); }, 10},
        {"all, 否", 30, {10, 6, 7, 2}, [](CConfirmDlg& d) { Button(d, 7)->click(); }, 7},
        {"all, close box", 30, {10, 6, 7, 2}, [](CConfirmDlg& d) { d.GetWidget()->close(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row, so no mask or answer is carried over from the row before.
        CConfirmDlg dlg(&owner);
        dlg.SetMessage("文件已经存在，是否替换?");
        dlg.m_nButtonMask = c.mask;
        std::vector<UINT> shown;
        // The callback runs while the dialog is modal. The buttons are listed first and the act
        // comes last, since the act closes the dialog and hides them.
        const int answer = RunModal(dlg, [&] {
            shown = ShownButtons(dlg, {10, 6, 7, 2});
            if (c.mask == 20 && c.answer == 6)
                uitest::Picture(dlg, "confirm-mask-20");
            c.act(dlg);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(SmallDialogsTest, TheConfirmationTakesCustomCaptions)
{
    CConfirmDlg dlg(&owner);
    dlg.SetMessage("覆盖公式?");
    // This flag makes the three caption strings count. The cancel button has no string here and
    // keeps its usual "取消".
    dlg.m_bCustomCaptions = TRUE;
    dlg.m_strYesToAllCaption = "全部覆盖";
    dlg.m_strYesCaption = "覆盖";
    dlg.m_strNoCaption = "跳过";
    std::vector<std::string> captions;
    RunModal(dlg, [&] {
        for (UINT id : {10u, 6u, 7u, 2u})
            captions.push_back(dlg.GetDlgItemText(id));
        uitest::Picture(dlg, "confirm-custom");
        // Something in the callback must close the dialog, otherwise the modal loop would go on.
        Button(dlg, 2)->click();
    });
    EXPECT_EQ(captions, (std::vector<std::string>{"全部覆盖", "覆盖", "跳过", "取消"}));
}

TEST_F(SmallDialogsTest, TheOperationConfirmationKeepsItsNoMoreQuestionsBox)
{
    struct Case {
        BOOL single;
        UINT press;
        bool tick;
        int answer;
        int noMore;
    };
    // The tick counts together with a yes: pressing 6 with the box ticked gives 1, while
    // cancelling with it ticked gives 0. The third row is the single form, which has no button 7.
    const Case cases[] = {{FALSE, 6, true, 6, 1}, {FALSE, 7, false, 7, 0}, {TRUE, 6, true, 6, 1}, {FALSE, 2, true, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        CQVConfirmDlg dlg("删除所选的3个板块?", c.single, &owner);
        std::vector<UINT> shown;
        std::string yesText;
        // The texts and buttons are read inside the callback, while the window exists; the answer
        // and the no-more flag are read afterwards from the dialog object, which outlives its
        // window.
        const int answer = RunModal(dlg, [&] {
            shown = ShownButtons(dlg, {6, 7, 2});
            yesText = dlg.GetDlgItemText(6);
            if (c.tick)
                qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(IDC_CONFIRM_NO_MORE))->setChecked(true);
            if (!c.single && c.press == 6)
                uitest::Picture(dlg, "qvconfirm");
            Button(dlg, c.press)->click();
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dlg.m_bNoMoreQuestions, c.noMore);
        EXPECT_EQ(shown, (c.single ? std::vector<UINT>{6, 2} : std::vector<UINT>{6, 7, 2}));
        // Without a no button the question becomes a plain acknowledgement, so button 6 reads "确定"
        // in place of "是".
        EXPECT_EQ(yesText, c.single ? "确定" : "是");
    }
}

// Types text into the input box's edit and presses OK; the box's messages so far.
std::vector<std::string> TypeAndOk(CTextInputDlg& dlg, ScriptedMessageBoxes& boxes, UINT edit, const std::string& text)
{
    // Clearing first means that the returned texts belong to this one press. The click runs the
    // dialog's handler before it returns, so the messages are complete on the last line.
    boxes.Clear();
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(edit))->setText(QString::fromStdString(text));
    Button(dlg, IDOK)->click();
    return boxes.Texts();
}

TEST_F(SmallDialogsTest, TheInputBoxStaysOpenOnEachComplaintWithTheFocusOnTheEdit)
{
    CTextInputDlg dlg(&owner);
    dlg.m_strCaption = "修改参数";
    dlg.m_strLabel = "请输入参数值:";
    dlg.m_strValue = "12";
    dlg.m_bNumeric = TRUE;
    // The maximum comes first and the minimum second. The maximum is the largest float, so in
    // practice just the lower end of 0 can refuse a number here.
    dlg.SetRange(3.402823466e+38F, 0);
    struct Step {
        std::string typed;
        std::vector<std::string> messages;
    };
    // The checks run in order: empty, then not a number, then out of range, and the first that
    // fails gives the one message. "1e5" is refused as a number, so exponent form is not accepted,
    // while "-1" is a number and fails on the range.
    const Step steps[] = {
        {"", {"请输入内容"}},
        {"1e5", {"请输入数字"}},
        {"-1", {"请输入0至3.402823466e+38F之间的值"}},
        {"abc", {"请输入数字"}},
    };
    std::vector<std::vector<std::string>> seen;
    std::vector<bool> openAfter, focusOnEdit;
    std::string selected;
    // Both flags start at the opposite of what is expected, so the test fails if the callback does
    // not run.
    bool plainShown = false, maskedShown = true;
    const int answer = RunModal(dlg, [&] {
        auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(IDC_TEXTINPUT_VALUE));
        // Read before any typing, because setText below replaces the text and its selection.
        selected = edit->selectedText().toStdString();
        plainShown = edit->isVisible();
        maskedShown = dlg.GetDlgItemWidget(IDC_TEXTINPUT_PASSWORD)->isVisible();
        uitest::Picture(dlg, "text-input");
        // State is gathered while the box is open and compared after it closes, when visibility
        // and focus could no longer be asked for.
        for (const Step& s : steps) {
            seen.push_back(TypeAndOk(dlg, boxes, IDC_TEXTINPUT_VALUE, s.typed));
            openAfter.push_back(dlg.IsWindowVisible());
            focusOnEdit.push_back(dlg.GetWidget()->focusWidget() == edit);
        }
        // The one valid entry, which closes the box and so ends the modal loop. The spaces check
        // that the text is trimmed before it is tested and stored.
        TypeAndOk(dlg, boxes, IDC_TEXTINPUT_VALUE, " 0 ");
    });
    EXPECT_EQ(selected, "12"); // the text starts selected
    EXPECT_TRUE(plainShown);
    EXPECT_FALSE(maskedShown);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].typed);
        EXPECT_EQ(seen[i], steps[i].messages);
        EXPECT_TRUE(openAfter[i]);
        EXPECT_TRUE(focusOnEdit[i]);
    }
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(dlg.m_strValue, "0"); // the minimum itself passes, trimmed
    // The caption was set to "修改参数", yet the window text reads empty once the box has closed.
    EXPECT_EQ(dlg.GetWindowText(), "");
}

TEST_F(SmallDialogsTest, TheInputBoxAcceptsBothEndsOfItsRange)
{
    // Both ends belong to the range. 2.25 and 10.5 are exact in binary, so float rounding cannot
    // push either of them across its limit.
    for (const char* value : {"2.25", "10.5"}) {
        SCOPED_TRACE(value);
        CTextInputDlg dlg(&owner);
        dlg.m_bNumeric = TRUE;
        dlg.SetRange(10.5f, 2.25f);
        EXPECT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, boxes, IDC_TEXTINPUT_VALUE, value); }), IDOK);
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

TEST_F(SmallDialogsTest, CancelAskingToQuitStaysOpenOnNo)
{
    CTextInputDlg dlg(&owner);
    // Switches the box to its masked edit, so the starting focus must be there and not on the
    // plain one.
    dlg.m_bPasswordEdit = TRUE;
    dlg.m_bExitOnCancel = TRUE;
    bool openAfterNo = false, maskedFocused = false;
    const int answer = RunModal(dlg, [&] {
        maskedFocused = dlg.GetWidget()->focusWidget() == dlg.GetDlgItemWidget(IDC_TEXTINPUT_PASSWORD);
        // The answer must be in place before the click, because the question is asked and answered
        // inside it.
        boxes.Answer(IDNO);
        Button(dlg, IDCANCEL)->click();
        openAfterNo = dlg.IsWindowVisible();
        boxes.Answer(IDYES);
        // Escape takes the same way out as the cancel button and asks again, which accounts for
        // the second of the two texts below. This time yes lets the box close.
        guitest::SendKey(dlg.GetWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(maskedFocused);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确定退出系统吗?", "确定退出系统吗?"}));
}

TEST_F(SmallDialogsTest, TheStartupPasswordIsCheckedByTheRulesGiven)
{
    // The shell's rules are tried where they live; here a stand-in shows the box's part.
    SStartupPasswordRules rules;
    // The prefix marks the form a password is stored in. "old:MiMa" and "new:MiMa" both match the
    // typed "MiMa"; the comparison is exact, so "mima" matches neither.
    rules.matches = [](const std::string& typed, const std::string& stored) { return stored == "old:" + typed || stored == "new:" + typed; };
    rules.isOldForm = [](const std::string& stored) { return stored.rfind("old:", 0) == 0; };
    rules.makeStoredForm = [](const std::string& typed) { return "new:" + typed; };
    std::string stored = "old:MiMa", typed;
    std::vector<std::string> afterWrong;
    CTextInputDlg* shown = nullptr;
    // AskStartupPassword creates its dialog itself and blocks until it closes. The steps are
    // queued beforehand so that they run inside its modal loop.
    QTimer::singleShot(0, [&] {
        guitest::WaitUntil([&] { return QApplication::activeModalWidget() != nullptr; });
        QWidget* box = QApplication::activeModalWidget();
        shown = dynamic_cast<CTextInputDlg*>(CWnd::FromHandlePermanent(box));
        // The second edit is a first guess, and value gives null if there is none. The loop then
        // takes the edit whose echo mode is Password, so the order of the child widgets does not
        // matter.
        auto* edit = box->findChildren<QLineEdit*>().value(1);
        for (QLineEdit* e : box->findChildren<QLineEdit*>())
            if (e->echoMode() == QLineEdit::Password)
                edit = e;
        // Wrong in letter case alone, which must be enough to be refused with the box left open
        // for a second try.
        edit->setText("mima");
        Button(*shown, IDOK)->click();
        // Copied before the second press, so the list shows what the wrong password alone caused.
        afterWrong = boxes.Texts();
        edit->setText("MiMa");
        Button(*shown, IDOK)->click();
    });
    EXPECT_TRUE(CTextInputDlg::AskStartupPassword(stored, rules, typed, &owner));
    EXPECT_EQ(afterWrong, std::vector<std::string>{"启动密码错误"});
    // A password that matches in its old form is written back in the new one: "old:MiMa" goes in
    // and "new:MiMa" comes out, through the same string. The typed text is handed back separately.
    EXPECT_EQ(stored, "new:MiMa");
    EXPECT_EQ(typed, "MiMa");
}

TEST_F(SmallDialogsTest, TheTextViewerCopiesAndSaysWhenTheCopyFailed)
{
    {
        CShowTextDlg dlg(&owner);
        dlg.m_strCaption = "公式说明";
        dlg.m_strText = "MA(CLOSE,5)\r\n五日均线";
        dlg.m_bEditable = FALSE;
        bool readOnly = false;
        RunModal(dlg, [&] {
            readOnly = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_SHOWTEXT_EDIT))->isReadOnly();
            uitest::Picture(dlg, "show-text");
            // Copying reports its result but leaves the viewer open, so OK is still needed to
            // close it.
            Button(dlg, IDC_SHOWTEXT_COPY)->click();
            Button(dlg, IDOK)->click();
        });
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据已拷贝到剪贴板"});
        // The text went in with "\r\n" and is read back from the clipboard with a plain "\n".
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "MA(CLOSE,5)\n五日均线");
    }
    boxes.Clear();
    {
        // A clipboard that does not keep the text.
        ClipboardWriter previous = SetClipboardWriter([](const std::string&) { return ClipboardResult::NotHeld; });
        CShowTextDlg dlg(&owner);
        dlg.m_strText = "数据";
        RunModal(dlg, [&] {
            Button(dlg, IDC_SHOWTEXT_COPY)->click();
            Button(dlg, IDCANCEL)->click();
        });
        // The writer is shared beyond this dialog, so the former one goes back at once; a later
        // copy would otherwise still be told that it failed.
        SetClipboardWriter(std::move(previous));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据拷贝到剪贴板失败"});
    }
    boxes.Clear();
    {
        CShowTextDlg dlg(&owner);
        // With text required, OK refuses a text of nothing but spaces and line breaks and keeps
        // the viewer open. Cancel is not held back by the rule.
        dlg.m_bRequireText = TRUE;
        dlg.m_bShowOK = TRUE;
        bool openAfterOk = false;
        const int answer = RunModal(dlg, [&] {
            Button(dlg, IDC_SHOWTEXT_COPY)->click(); // an empty text: nothing, no box
            qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_SHOWTEXT_EDIT))->setPlainText("  \n ");
            Button(dlg, IDOK)->click();
            openAfterOk = dlg.IsWindowVisible();
            Button(dlg, IDCANCEL)->click();
        });
        EXPECT_EQ(answer, IDCANCEL);
        EXPECT_TRUE(openAfterOk);
        // A single message, from OK: the copy of the empty text before it raised none, neither of
        // success nor of failure.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入文字"});
    }
}

TEST_F(SmallDialogsTest, TheTextViewerLoadsAFileAndKeepsItsTextWhenItCannot)
{
    TempDir dir;
    {
        // The inner block closes the stream, which writes the bytes out before the file is loaded.
        // Binary mode keeps them exactly as given.
        std::ofstream out(dir.File("说明.txt"), std::ios::binary);
        out << "\xc8\xd5\xcf\xdf"; // "日线" in GBK
    }
    CShowTextDlg dlg(&owner);
    EXPECT_TRUE(dlg.LoadTextFile(dir.File("说明.txt")));
    EXPECT_EQ(dlg.m_strText, "日线");
    // A load that fails returns FALSE and leaves the text of the earlier load in place, not an
    // empty viewer.
    EXPECT_FALSE(dlg.LoadTextFile(dir.File("none.txt")));
    EXPECT_EQ(dlg.m_strText, "日线");
}

// Is both the window behind the find box and the receiver of its searches. It notes the text and
// direction of each call in order.
class FindTarget : public CWnd, public ISearchTarget {
public:
    void FindFromSearchBox(const std::string& text, int direction) override { asked.emplace_back(text, direction); }
    std::vector<std::pair<std::string, int>> asked;
};

TEST_F(SmallDialogsTest, TheFindBoxHandsItsTextToTheTargetAndStaysOpen)
{
    FindTarget target;
    ASSERT_TRUE(target.Create("公式树", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr));
    CSearchDlg dlg(&target);
    // The box is modeless, so this call returns and the test drives it directly, without a
    // callback inside a modal loop.
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    QPushButton* find = Button(dlg, IDOK);
    // The find button follows the edit: off while it is empty, on once there is text, and off
    // again after clearing.
    EXPECT_FALSE(find->isEnabled());
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(IDC_SEARCH_TEXT));
    edit->setText("abc");
    EXPECT_TRUE(find->isEnabled());
    uitest::Picture(dlg, "search");
    find->click();
    qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(IDC_SEARCH_MATCH_CASE))->setChecked(true);
    qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(IDC_SEARCH_UP))->setChecked(true);
    find->click();
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Without match case the text is handed over in capitals, "ABC"; with it, "abc" goes as typed.
    // The direction is 1 as the box opens and 0 once up is chosen.
    EXPECT_EQ(target.asked, (std::vector<std::pair<std::string, int>>{{"ABC", 1}, {"abc", 0}}));
    edit->clear();
    EXPECT_FALSE(find->isEnabled());
    // Cancel destroys the window, whereas a search leaves it open for the next one.
    Button(dlg, IDCANCEL)->click();
    EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(SmallDialogsTest, TheCalculatingBoxOnlyClearsTheFlagAndRelaysTheWorkersMessages)
{
    CCalculatingDlg dlg(IDD_CALCULATING, 0, &owner);
    // The flag is set from construction on, before there is a window, so a worker started early
    // does not take it for a stop.
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetText("正在计算指标: MACD");
    dlg.SetPos(40);
    uitest::Picture(dlg, "calculating");
    // Neither key may stop the calculation or close the box. The short pump after them lets
    // anything they posted take effect before the check.
    guitest::SendKey(dlg.GetWidget(), Qt::Key_Escape);
    guitest::SendKey(dlg.GetWidget(), Qt::Key_Return);
    guitest::PumpFor(10);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
    // Stop just clears the flag that the worker is meant to look at. The box stays up, because the
    // worker may still be busy and posting to it.
    Button(dlg, IDC_CALC_STOP)->click();
    EXPECT_EQ(dlg.m_bRunning.load(), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());

    // What the worker posts to the box reaches the owner later, unchanged.
    std::thread worker([&] {
        // Posting queues the message and returns without waiting for the dialog's thread. That is
        // why the worker can be joined before anything is delivered; a send would wait for a
        // thread that is itself waiting in join.
        dlg.GetHandle().PostMessage(WM_WORKER_ITEM_DONE, 3, 30);
        dlg.GetHandle().PostMessage(WM_WORKER_DONE, 1, 2);
    });
    worker.join();
    // The relay happens while this wait handles events. Both messages must arrive in the order
    // they were posted, the finished item before the end of the work.
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.messages.size() == 2; }));
    EXPECT_EQ(owner.messages[0], std::make_tuple(UINT(WM_WORKER_ITEM_DONE), WPARAM(3), LPARAM(30)));
    EXPECT_EQ(owner.messages[1], std::make_tuple(UINT(WM_WORKER_DONE), WPARAM(1), LPARAM(2)));
    EXPECT_EQ(dlg.SendMessage(WM_WORKER_DONE, 0, 0), 1);
    guitest::PumpFor(10);

    CCalculatingDlg closing(IDD_CALCULATING, 0, &owner);
    ASSERT_TRUE(closing.Create(FALSE));
    closing.ShowWindow(SW_SHOW);
    // Closing the window clears the flag as the stop button does, but also destroys the box.
    closing.GetWidget()->close();
    EXPECT_EQ(closing.m_bRunning.load(), 0);
    EXPECT_FALSE(closing.IsWindow());
}

// The file dialog up now, once its folder is listed.
QFileDialog* OpenFileDialog()
{
    QFileDialog* dialog = nullptr;
    // The lambda assigns as it tests, so the dialog is kept from the successful try; it stays null
    // if the wait gives up or another kind of modal window is up. The wait covers the dialog
    // itself, and callers that need its rows wait for them separately.
    guitest::WaitUntil([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; });
    return dialog;
}

// "listView" is the object name inside Qt's own file dialog. A native system dialog would have no
// such child, and the result would be null.
QAbstractItemView* ListOf(QFileDialog* dialog) { return dialog->findChild<QAbstractItemView*>("listView"); }

TEST_F(SmallDialogsTest, TheFolderDialogOpensInItsStartFolderAndGivesTheChoice)
{
    TempDir dir;
    // Creates the start folder and one folder inside it, so the list has a row to wait for.
    std::filesystem::create_directories(dir.File("备份/2024"));
    {
        CFolderDialog dlg("选择备份目录", dir.File("备份").c_str(), &owner);
        std::string opened;
        // Queued before DoModal, which blocks; the steps then run inside its event loop.
        QTimer::singleShot(0, [&] {
            QFileDialog* d = OpenFileDialog();
            // Noted before setDirectory below moves the dialog elsewhere.
            opened = d->directory().absolutePath().toStdString();
            // Qt's file model fills in the background, so the rows appear some time after the
            // dialog does. Without the wait the saved picture could show an empty list.
            guitest::WaitUntil([&] { return ListOf(d) && ListOf(d)->model()->rowCount(ListOf(d)->rootIndex()) > 0; });
            guitest::SaveTestImage(d->grab().toImage(), "folder-dialog");
            d->setDirectory(QString::fromStdString(dir.File("备份/2024")));
            // QFileDialog makes accept protected, so the call goes through QDialog, where it is
            // public. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(d)->accept();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(opened, dir.File("备份"));
        EXPECT_EQ(dlg.GetFolderPath(), dir.File("备份/2024"));
    }
    {
        CFolderDialog dlg("选择目录", nullptr, &owner);
        // A null start folder is allowed, and rejecting the dialog must come back as IDCANCEL.
        QTimer::singleShot(0, [&] { OpenFileDialog()->reject(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(SmallDialogsTest, TheMultiFileDialogDropsAnItemDeletedMeanwhile)
{
    TempDir dir;
    // Each stream is a temporary that is closed at the end of its statement, so both files are on
    // disk before the dialog lists them.
    for (const char* name : {"day.dat", "min5.dat"})
        std::ofstream(dir.File(name)) << "x";
    std::filesystem::create_directories(dir.File("SH"));
    CSelectMultiFileDialog dlg(TRUE, nullptr, nullptr, nullptr, &owner);
    dlg.SetFolder(dir.Path());
    bool editHidden = false;
    QString okText;
    QTimer::singleShot(0, [&] {
        QFileDialog* d = OpenFileDialog();
        QAbstractItemView* list = ListOf(d);
        // Three rows are the two files and the folder SH. Selecting before the model has them all
        // would miss some.
        guitest::WaitUntil([&] { return list->model()->rowCount(list->rootIndex()) == 3; });
        editHidden = d->findChild<QLineEdit*>("fileNameEdit")->isHidden();
        okText = d->labelText(QFileDialog::Accept);
        // Nothing selected: "选择" keeps the dialog open.
        static_cast<QDialog*>(d)->accept();
        // A fatal failure inside a lambda leaves the lambda alone. If the dialog had closed by
        // mistake, DoModal would return and the checks after it would still run.
        ASSERT_TRUE(d->isVisible());
        for (int row = 0; row < 3; ++row) {
            // Rows are picked by name, since their order depends on how the dialog sorts. The
            // Select flag adds to the selection without clearing it, so both files end up chosen
            // and the folder does not.
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            if (index.data().toString() != "SH")
                list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        guitest::SaveTestImage(d->grab().toImage(), "multi-file-dialog");
        // The file goes after it was selected and before the choice is accepted, so the dialog has
        // to look at the disk again when it collects the paths.
        std::filesystem::remove(dir.File("min5.dat"));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(editHidden);
    EXPECT_EQ(okText.toStdString(), "选择");
    // The result is left in two globals. Of the two files chosen, the one still on disk remains,
    // and the dialog ends with IDOK in spite of the dropped one.
    EXPECT_EQ(g_arrSelectedFilePaths, std::vector<std::string>{dir.File("day.dat")});
    EXPECT_EQ(g_strSelectFileFolder, dir.Path());
}

} // namespace
