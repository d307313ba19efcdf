/*
 * Registers one formula file type in a temporary data folder and checks the two files that result,
 * a desktop entry and a MIME package, by their text, by external checkers and by inode. The tests
 * build the same object through a helper, then change a field and look at what the next
 * registration writes. An inode stands for a file's identity: a file left alone keeps it, a file
 * replaced by a new one does not.
 */
#include "platform/core/File.h"
#include "shell/startup/FileTypeAccess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

CGCFileTypeAccess FormulaType(const TempDir& dir)
{
    CGCFileTypeAccess access;
    access.SetExtension("fml");
    access.SetTypeName("MORAINEAPP");
    access.SetTypeDescription("Moraine");
    // The space in the program path and the percent sign in the last argument force both rules of
    // the Exec line: quoting, and % doubled to %%.
    access.SetOpenCommand({"/opt/my programs/terminal", "--home", "/home/u/100% data"});
    access.SetDataFolder(dir.File("share"));
    return access;
}

ino_t Inode(const std::string& path)
{
    struct stat st {};
    // 0 means that stat failed, so comparing with 0 tests for a missing file.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(FileTypeAccess, TheTypeAndTheEntryPassTheDesktopsCheckers)
{
    TempDir dir;
    CGCFileTypeAccess access = FormulaType(dir);
    EXPECT_EQ(access.RegisterAll(), 1);
    const std::string desktop = dir.File("share/applications/moraineapp.desktop");
    const std::string mime = dir.File("share/mime/packages/moraineapp.xml");
    std::string text;
    ASSERT_TRUE(ReadWholeFile(desktop, text));
    EXPECT_NE(text.find("Exec=\"/opt/my programs/terminal\" --home \"/home/u/100%% data\" %f\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("MimeType=application/x-moraineapp;\n"), std::string::npos) << text;
    ASSERT_TRUE(ReadWholeFile(mime, text));
    EXPECT_NE(text.find("<glob pattern=\"*.fml\" case-sensitive=\"true\"/>"), std::string::npos) << text;
    EXPECT_EQ(std::system(("desktop-file-validate '" + desktop + "'").c_str()), 0);
    EXPECT_EQ(std::system(("xmllint --noout '" + mime + "'").c_str()), 0);
    // One backslash becomes four: it is escaped once for the quoted argument and once more for the
    // string value of the entry.
    EXPECT_EQ(CGCFileTypeAccess::QuoteExecArgument("a\\b$c"), "\"a\\\\\\\\b\\$c\"");
    EXPECT_EQ(CGCFileTypeAccess::QuoteExecArgument("plain"), "plain");

    // Registering again leaves both files as they were.
    const ino_t desktopInode = Inode(desktop), mimeInode = Inode(mime);
    EXPECT_EQ(access.RegisterAll(), 1);
    EXPECT_EQ(Inode(desktop), desktopInode);
    EXPECT_EQ(Inode(mime), mimeInode);
    // A changed command is written anew.
    access.SetOpenCommand({"/usr/bin/terminal"});
    access.RegisterAll();
    EXPECT_NE(Inode(desktop), desktopInode);
    // The MIME package does not contain the command, so a new command must leave it alone.
    EXPECT_EQ(Inode(mime), mimeInode);
}

TEST(FileTypeAccess, EmptyFieldsLeaveTheirPartOut)
{
    TempDir dir;
    CGCFileTypeAccess access = FormulaType(dir);
    access.SetExtension("");
    access.RegisterAll();
    // Without an extension there is no glob to declare, so no MIME package is written.
    EXPECT_EQ(Inode(dir.File("share/mime/packages/moraineapp.xml")), 0u);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir.File("share/applications/moraineapp.desktop"), text));
    EXPECT_EQ(text.find("MimeType="), std::string::npos);

    TempDir other;
    CGCFileTypeAccess unnamed = FormulaType(other);
    unnamed.SetTypeName("");
    unnamed.RegisterAll();
    // Both files take their names from the type name in lower case, so without one nothing may be
    // created.
    EXPECT_EQ(other.List(), std::vector<std::string>{});
}
