// Exporting a list control: the text read by Python's csv module, the
// workbook read by a zipfile/ElementTree reader, the save dialog's choice,
// lists without rows, failures that keep the old file, and the clipboard.

#include "foundation/util/ui/Clipboard.h"
#include "foundation/util/ui/ListExport.h"
#include "foundation/util/ui/OpenFileOrDirDlg.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/WebUrlOpener.h"
#include "platform/text/Gbk.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

const std::vector<std::vector<std::string>> kRows = {
    {"代码", "名称(简称)", "备注\\说明"},
    {"600000", "浦发银行", "it's"},
    {"000001", "甲\t乙", "第一行\r\n第二行"},
};

class ListExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        SetOpenFileOrDirShower([this](const std::string& caption, const std::string& message, const std::string& path) {
            m_shown.push_back(caption + "|" + message + "|" + path);
        });
        // The owner window has to exist first, because the list is created as its child.
        ASSERT_TRUE(m_owner.Create("owner", WS_POPUP | WS_CAPTION, CRect(0, 0, 400, 300), nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_owner, 100));
        // SetUp adds the column headings and no rows. A test that wants data calls AddRows itself,
        // and the test of a list without rows uses the list as it stands here.
        for (size_t c = 0; c < kRows[0].size(); ++c)
            m_list.InsertColumn(static_cast<int>(c), kRows[0][c], LVCFMT_LEFT, 80);
    }
    // Row r of kRows becomes list row r - 1, because row 0 holds the headings: "600000" goes to
    // list row 0. InsertItem fills column 0, so the inner loop starts at column 1.
    void AddRows()
    {
        for (size_t r = 1; r < kRows.size(); ++r) {
            const int row = m_list.InsertItem(static_cast<int>(r - 1), kRows[r][0]);
            for (size_t c = 1; c < kRows[r].size(); ++c)
                m_list.SetItemText(row, static_cast<int>(c), kRows[r][c]);
        }
    }
    // A failed read is not reported. The extension test relies on this when it reads files that
    // were not written and expects no "PK" at their start.
    std::string Read(const std::string& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }

    // The recorder holds a pointer to this fixture, so it must not outlive it.
    void TearDown() override { SetOpenFileOrDirShower(nullptr); }

    // The open-result dialogs shown: caption|message|path.
    std::vector<std::string> m_shown;
    TempDir m_dir;
    CWnd m_owner;
    // Declared after its owner, so it is destroyed before it: members go in reverse order.
    CListCtrl m_list;
};

TEST_F(ListExportTest, TheTextExportIsReadBackByPythonCsv)
{
    AddRows();
    ScriptedMessageBoxes boxes;
    const std::string path = m_dir.File("list.txt");
    ASSERT_TRUE(ExportListCtrlText(m_list, path));
    // Success is announced through the open-result dialog, recorded in m_shown, and not through a
    // message box.
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(m_shown, std::vector<std::string>{"导出数据成功|导出数据成功|" + path});
    std::vector<std::vector<std::string>> expected = kRows;
    for (auto& row : expected)
        row.push_back(""); // after the tab that ends every line
    // The script does the comparison and answers with its exit code. Its output is attached to the
    // failure, since the code alone would not say which cell differs.
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_list_text.py", path, pycheck::JsonRows(expected));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The clipboard text is the same text.
    std::string text;
    ListCtrlToText(m_list, text);
    // ListCtrlToText gives UTF-8 while the exported file is GBK, so the text is converted before
    // the bytes are compared.
    EXPECT_EQ(Utf8ToGbk(text), Read(path));
}

TEST_F(ListExportTest, TheWorkbookNamesItsColumnsWithoutBracketsAndBackslashes)
{
    AddRows();
    ScriptedMessageBoxes boxes;
    const std::string path = m_dir.File("list.xlsx");
    ASSERT_TRUE(ExportListCtrlToExcel(m_list, "报表", path));
    EXPECT_EQ(m_shown, std::vector<std::string>{"导出数据成功|导出数据成功|" + path});
    std::vector<std::vector<std::string>> expected = kRows;
    // Headings lose brackets and backslashes, so "名称(简称)" becomes "名称简称". The data rows are
    // expected unchanged, including the tab and the line break inside cells. Unlike the text
    // export, there is no empty cell at the end of a row.
    expected[0] = {"代码", "名称简称", "备注说明"};
    const pycheck::Result check =
        pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_xlsx.py", path,
                     "{\"sheet\":\"报表\",\"rows\":" + pycheck::JsonRows(expected) + "}");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(ListExportTest, TheChosenExtensionDecidesTheExport)
{
    AddRows();
    struct Case {
        const char* name;
        bool written;
        bool workbook;
    } cases[] = {{"a.xlsx", true, true}, {"b.TXT", true, false}, {"c.csv", false, false}, {"d", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so entries of the previous case have to go
        // before this one is counted.
        m_shown.clear();
        ScriptedFileDialogs dialogs;
        ScriptedMessageBoxes boxes;
        const std::string path = m_dir.File(c.name);
        // The answer must be in place before the export asks for a path.
        dialogs.Answer(path);
        ExportListCtrl(m_list, "结果", "表");
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        // False here means a save dialog. The name given to ExportListCtrl is what it offers at
        // first.
        EXPECT_FALSE(dialogs.Shown()[0].open);
        EXPECT_EQ(dialogs.Shown()[0].initialPath, "结果");
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        // A workbook is a zip archive, and those begin with "PK". Calling rfind with position 0
        // tests for that prefix without searching further.
        EXPECT_EQ(Read(path).rfind("PK", 0) == 0, c.workbook);
        EXPECT_EQ(m_shown.size(), c.written ? 1u : 0u);
    }
}

TEST_F(ListExportTest, AListWithoutRowsExportsAndShowsNothing)
{
    ScriptedMessageBoxes boxes;
    const std::string text = m_dir.File("old.txt");
    const std::string book = m_dir.File("old.xlsx");
    // Both files exist beforehand, so a refused export that had already emptied or replaced its
    // target would be noticed.
    ASSERT_TRUE(WriteFileAtomically(text, "old text"));
    ASSERT_TRUE(WriteFileAtomically(book, "old book"));
    EXPECT_FALSE(ExportListCtrlText(m_list, text));
    EXPECT_FALSE(ExportListCtrlToExcel(m_list, "t", book));
    EXPECT_EQ(Read(text), "old text");
    EXPECT_EQ(Read(book), "old book");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ListExportTest, AFailedExportKeepsTheOldFileAndSaysSo)
{
    AddRows();
    const std::string folder = m_dir.File("ro");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string text = folder + "/list.txt";
    const std::string book = folder + "/list.xlsx";
    ASSERT_TRUE(WriteFileAtomically(text, "old text"));
    ASSERT_TRUE(WriteFileAtomically(book, "old book"));
    // Old files have to be written before the folder loses its write permission. From then on no
    // file can be created, renamed or deleted in it, though the files themselves still have their
    // own permissions.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ScriptedMessageBoxes boxes;
    {
        // Permission bits do not stop a process with root's override rights, so both exports run
        // inside the scope of this guard.
        NoAccessOverride asUser;
        EXPECT_FALSE(ExportListCtrlText(m_list, text));
        EXPECT_FALSE(ExportListCtrlToExcel(m_list, "t", book));
    }
    // Write permission returns before the checks, because files in a read-only folder could not be
    // deleted during cleanup.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(Read(text), "old text");
    EXPECT_EQ(Read(book), "old book");
    // One box per failed export, in the order of the calls, with the path in front of the message.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{text + "[写文件失败！]", book + "[写文件失败！]"}));
}

TEST(CopyTextToClipboard, SaysWhetherTheTextGotThere)
{
    guitest::EnsureQApplication();
    {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(CopyTextToClipboard("代码\t名称\t\r\n"), 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "代码\t名称\t\r\n");
        // An empty text is put there too.
        EXPECT_EQ(CopyTextToClipboard(""), 1);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"数据已拷贝到剪贴板", "数据已拷贝到剪贴板"}));
    }
    struct Case {
        ClipboardResult result;
        const char* message;
    } failures[] = {{ClipboardResult::CannotOpen, "打开剪贴板失败"}, {ClipboardResult::NotHeld, "数据拷贝到剪贴板失败"}};
    for (const Case& c : failures) {
        // The replacement refers to the loop variable c, so the previous writer is put back before
        // the pass ends.
        ClipboardWriter previous = SetClipboardWriter([&c](const std::string&) { return c.result; });
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(CopyTextToClipboard("x"), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        SetClipboardWriter(std::move(previous));
    }
}

// The open-result dialog itself: the message, then the folder (or the file)
// handed to the desktop's opener.
TEST_F(ListExportTest, TheOpenResultDialogOpensTheFolderOrTheFile)
{
    // SetUp installed the recorder; taking it out lets the real dialog run.
    SetOpenFileOrDirShower(nullptr);
    const std::string path = m_dir.File("list.txt");
    std::ofstream(path) << "x";
    std::vector<std::string> opened;
    // The launcher records the path and reports success, so no desktop program starts. It refers
    // to a local vector and must be replaced again before the test returns.
    const WebUrlLauncher before = SetWebUrlLauncher([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    });
    for (const char* button : {"打开目录", "打开文件", "关闭"}) {
        std::string message, caption;
        // ShowOpenFileOrDir blocks until the dialog closes, so the click is scheduled beforehand.
        // The timer fires inside the dialog's own event loop, while the locals captured by
        // reference are still alive.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            caption = dialog->windowTitle().toStdString();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                message += label->text().toStdString();
            // The picture is taken before the click, which closes the dialog.
            guitest::SaveTestImage(dialog->grab().toImage(), "open-file-or-folder");
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(button))
                    b->click();
        });
        ShowOpenFileOrDir("导出数据成功", "导出数据成功", path, &m_owner);
        EXPECT_EQ(caption, "导出数据成功");
        EXPECT_NE(message.find("导出数据成功"), std::string::npos);
    }
    // Three buttons give two entries: the folder with a slash at its end, then the file. The close
    // button opens nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{m_dir.Path() + "/", path}));
    // Nothing that is not there opens.
    EXPECT_FALSE(OpenLocalPath(m_dir.File("missing.txt")));
    EXPECT_FALSE(OpenLocalPath("relative/path"));
    SetWebUrlLauncher(before);
}

} // namespace
