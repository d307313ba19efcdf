/*
 * Exercises the path, folder and file helpers against real files in a temporary folder. The path
 * tests work on plain strings, except the inside-folder test, which also needs a symbolic link on
 * disk. Helpers that show message boxes run under ScriptedMessageBoxes, which supplies the answers
 * and records the texts, so nothing waits for a user. The folder tests build a small tree first
 * and then check both the return code and what is left on disk.
 */
#include "foundation/util/FileErrors.h"
#include "foundation/util/FileUtil.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(PathParts, Table)
{
    // The title ends at the first dot of the name while the extension starts after the last, so
    // "x.y.z" gives "x" and "z". A dot in a folder name, as in "/a/b.c/file", counts for neither.
    struct Case {
        std::string path, directory, directoryPart, fileName, title, extension, last;
    } cases[] = {
        {"", "", "", "", "", "", ""},
        {"name.tar.gz", "name.tar.gz", "", "", "name", "gz", "name.tar.gz"},
        {"/a/b.c/file", "/a/b.c", "/a/b.c/", "file", "file", "", "file"},
        {"/a/b/x.y.z", "/a/b", "/a/b/", "x.y.z", "x", "z", "x.y.z"},
        {"/a/b/", "/a/b", "/a/b/", "", "", "", "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(GetDirectoryPart(c.path), c.directoryPart) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path), c.fileName) << c.path;
        EXPECT_EQ(GetFileTitlePart(c.path), c.title) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetPathLastComponent(c.path), c.last) << c.path;
    }
    std::string p = "/x";
    EnsureTrailingBackslash(p);
    EXPECT_EQ(p, "/x/");
    std::string empty;
    EnsureTrailingBackslash(empty);
    // An empty path stays empty. With a slash added it would mean the root folder.
    EXPECT_EQ(empty, "");
}

TEST(PathParts, ValidFileNames)
{
    // A leading space or tab and a trailing dot are refused, as are the separator characters. A
    // space inside the name and Chinese characters are accepted.
    struct Case {
        const char* name;
        int valid;
    } cases[] = {
        {nullptr, 0}, {"", 0}, {" a", 0}, {"a.", 0}, {"\ta", 0}, {"a|b", 0}, {"a:b", 0}, {"a/b", 0},
        {"a\"b", 0}, {"a b", 1}, {"自选股", 1}, {"Day.Dat", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << (c.name ? c.name : "(null)");
}

TEST(PathParts, InsideFolder)
{
    TempDir dir;
    EXPECT_TRUE(IsPathInside(dir.Path(), dir.File("a/b.txt")));
    EXPECT_FALSE(IsPathInside(dir.Path(), dir.File("../x")));
    EXPECT_FALSE(IsPathInside(dir.Path(), dir.File("a/../../x")));
    // "ab" begins with the text "a" but is a sibling folder, so comparing plain string prefixes
    // would give the wrong answer.
    EXPECT_FALSE(IsPathInside(dir.Path() + "/a", dir.File("ab/x")));
    std::filesystem::create_symlink("/etc", dir.File("link"));
    // The text of this path lies inside the folder, but the link leads to /etc, so links have to
    // be resolved before comparing.
    EXPECT_FALSE(IsPathInside(dir.Path(), dir.File("link/passwd")));
}

TEST(Folders, CreateTreeAndTests)
{
    TempDir dir;
    std::string deep = dir.File("one/two/three/");
    EXPECT_NE(CreateFolderOfPath(deep), 0);
    EXPECT_EQ(DirectoryExists(dir.File("one/two/three")), 1);
    // A folder that already exists counts as success here, unlike CreateDirectoryTree below, which
    // returns 0 for it.
    EXPECT_EQ(CreateFolderOfPath(deep), 1);
    EXPECT_EQ(CreateDirectoryTree(dir.File("one")), 0); // exists: nothing created
    EXPECT_EQ(CreateDirectoryTree("relative"), 0);
    EXPECT_EQ(GetPathType(dir.File("one")), PATH_FOLDER);
    EXPECT_EQ(GetPathType(dir.File("nothing")), PATH_MISSING);
    ASSERT_TRUE(WriteStringToFile("a\nb", dir.File("f.txt")));
    EXPECT_EQ(GetPathType(dir.File("f.txt")), PATH_FILE);
    EXPECT_EQ(FileExists(dir.File("f.txt")), 1);
    EXPECT_EQ(DirectoryExists(dir.File("f.txt")), 0);
    // Line feeds come back as CR LF, so the returned text can be longer than the file.
    EXPECT_EQ(ReadWholeTextFile(dir.File("f.txt")), "a\r\nb");
    EXPECT_EQ(ReadWholeTextFile(dir.File("none.txt")), "");
}

TEST(Folders, AskCreateDirectory)
{
    TempDir dir;
    {
        // The user answers No: the call returns 0, the question was shown once, and no folder
        // appears.
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(AskCreateDirectory(dir.File("new"), true), 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, dir.File("new") + "文件目录不存在，是否创建");
        EXPECT_EQ(DirectoryExists(dir.File("new")), 0);
    }
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(AskCreateDirectory(dir.File("new"), false), 1);
    EXPECT_EQ(DirectoryExists(dir.File("new")), 1);
    // A name ending in a dot is refused before anything is created, and no message box is shown.
    EXPECT_EQ(AskCreateDirectory(dir.File("bad."), false), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(Folders, DeleteTreeLeavesHiddenFoldersAlone)
{
    TempDir dir;
    CreateFolderOfPath(dir.File("plain/sub/"));
    WriteStringToFile("x", dir.File("plain/sub/f.txt"));
    CreateFolderOfPath(dir.File(".hidden/"));
    // The link sits inside the tree to be deleted and points at a folder outside it. Deletion has
    // to remove the link and leave its target.
    std::filesystem::create_symlink(dir.File(".hidden"), dir.File("plain/link"));
    EXPECT_EQ(DeleteDirectoryTree(dir.File(".hidden")), 0);
    EXPECT_EQ(DeleteDirectoryTree(dir.File("plain")), 1);
    EXPECT_EQ(DirectoryExists(dir.File("plain")), 0);
    EXPECT_EQ(DirectoryExists(dir.File(".hidden")), 1); // the link was not followed
}

TEST(Folders, SearchFindsFoldersToTheDepthLimit)
{
    TempDir dir;
    for (const char* p : {"a/Block/", "a/b/block2/", "a/b/c/blockdeep/", ".block/"})
        CreateFolderOfPath(dir.File(p));
    std::vector<std::string> found;
    // A negative starting depth is taken as 0. If -3 were counted from, "a/b/c/blockdeep" at depth
    // 3 would come within the limit of 2 and be found.
    int depth = -3;
    EXPECT_EQ(SearchFilesRecursive("BLOCK", found, true, depth, 2, dir.Path()), 0);
    // Folders are listed in whatever order the file system gives, so both lists are compared
    // sorted.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expect{dir.File(".block"), dir.File("a/Block"), dir.File("a/b/block2")};
    EXPECT_EQ(found, expect);
    EXPECT_EQ(depth, 0);
    // A starting folder that does not exist gives -1, which tells it apart from a search that ran.
    EXPECT_EQ(SearchFilesRecursive("x", found, true, depth, 2, dir.File("none")), -1);
}

TEST(FileTimes, ConversionAndFormat)
{
    int64_t s = 0;
    FileTime ft = FileTimeFromUnix(1700000000);
    // The seconds come back twice, as the return value and through the second argument.
    EXPECT_EQ(FileTimeToTime(ft, s), 1700000000);
    EXPECT_EQ(s, 1700000000);
    // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 in China.
    EXPECT_EQ(FormatFileTime(ft, true), "2023-11-15 06:13:20\n");
    // The date alone has no line feed at its end, unlike the form with the time.
    EXPECT_EQ(FormatFileTime(ft, false), "2023-11-15");
}

TEST(Shell, OnlyDocumentsAreOpened)
{
    TempDir dir;
    // Both the extension and the execute permission decide: report.txt is refused once it is
    // executable. Extensions are matched without regard to case.
    struct Case {
        const char* name;
        bool executable;
        bool openable;
    } cases[] = {
        {"lib.DLL", false, false}, {"noext", false, false}, {"run.sh", false, false},
        {"app.desktop", false, false}, {"report.txt", true, false}, {"report.TXT", false, true},
        {"chart.png", false, true},
    };
    for (const auto& c : cases) {
        std::string p = dir.File(c.name);
        WriteStringToFile("x", p);
        // The mode is set outright so that the process's umask has no say in the result.
        chmod(p.c_str(), c.executable ? 0755 : 0644);
        EXPECT_EQ(IsOpenableDocument(p), c.openable) << c.name;
    }
    EXPECT_FALSE(OpenFileWithShell(""));
    EXPECT_FALSE(OpenFileWithShell(dir.File("lib.DLL")));
}

TEST(Guid, FormAndUniqueness)
{
    std::string a = NewGuidString(), b = NewGuidString();
    // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with four hyphens between them.
    // Letters must be upper case.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    for (size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(a[i], '-');
    for (char c : a)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << a;
}

TEST(FileErrors, FixedWordings)
{
    ScriptedMessageBoxes boxes;
    ReportFileAccessFailure("/x/a.dat", true);
    ReportFileAccessFailure("/x/a.dat", false);
    ReportNewerFileVersion("a.dat");
    ReportFileException(CFileException(CFileException::diskFull, 28, "a.dat"), "a.dat");
    auto t = boxes.Texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "/x/a.dat[读文件失败！]");
    EXPECT_EQ(t[1], "/x/a.dat[写文件失败！]");
    EXPECT_EQ(t[2], "a.dat[软件无法读取高版本文件,请升级软件！]");
    // The detail after the prefix is not fixed here. The test asks only that the text starts with
    // the prefix and that something follows it.
    EXPECT_EQ(t[3].rfind("a.dat 文件操作错误:", 0), 0u);
    EXPECT_GT(t[3].size(), std::string("a.dat 文件操作错误:").size());
}
