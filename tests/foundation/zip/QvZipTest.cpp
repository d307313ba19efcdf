/*
 * Packs files and folders with CQvZip::Zip and unpacks them with CQvZip::Unzip, all inside a
 * temporary folder. The names in an archive are checked with the unzip command, so that a mistake
 * shared by packer and unpacker would still show. Unzip returns the number of entries it unpacked,
 * folders included, and can list the names it left out.
 */
#include "foundation/zip/QvZip.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/File.h"
#include "tests/foundation/zip/ZipTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ziptest;

TEST(QvZip, PacksFilesAtTheRootAndUnpacksThemOverOldCopies)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryTree(dir.File("src/deep")));
    WriteFileAtomically(dir.File("src/one.dat"), Bytes(20000, 1));
    WriteFileAtomically(dir.File("src/deep/two.ini"), "[a]\nb=1\n");
    WriteFileAtomically(dir.File("src/three.xml"), "<x/>");
    const std::string archive = dir.File("b.zip");
    // A plain list of paths stores each file under its last name part, so two.ini loses its folder
    // "deep". Entries keep the order of the list.
    ASSERT_TRUE(CQvZip::Zip(archive, std::vector<std::string>{dir.File("src/one.dat"), dir.File("src/deep/two.ini"),
                                                              dir.File("src/three.xml")}));
    std::string out;
    EXPECT_EQ(RunCommand("unzip -Z1 '" + archive + "'", out), 0);
    EXPECT_EQ(out, "one.dat\ntwo.ini\nthree.xml\n");

    ASSERT_TRUE(CreateDirectoryTree(dir.File("dest")));
    WriteFileAtomically(dir.File("dest/one.dat"), "old");
    // The destination is given with a trailing slash here and without one in the next test; both
    // forms must work.
    EXPECT_EQ(CQvZip::Unzip(archive, dir.File("dest/")), 3);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir.File("dest/one.dat"), bytes));
    EXPECT_EQ(bytes, Bytes(20000, 1));
    ASSERT_TRUE(ReadWholeFile(dir.File("dest/two.ini"), bytes));
    EXPECT_EQ(bytes, "[a]\nb=1\n");
}

TEST(QvZip, AFolderItemBringsItsTreeAlong)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryTree(dir.File("layout/sub")));
    WriteFileAtomically(dir.File("layout/sub/a.lyt"), "a");
    WriteFileAtomically(dir.File("layout/b.lyt"), "b");
    // An item pairs a path on disk with the name it gets in the archive, and a folder's contents
    // are stored below that name.
    ASSERT_TRUE(CQvZip::Zip(dir.File("l.zip"), std::vector<CQvZip::SItem>{{dir.File("layout"), "layout"}}));
    std::string out;
    EXPECT_EQ(RunCommand("unzip -Z1 '" + dir.File("l.zip") + "'", out), 0);
    // A folder's own entry comes before its contents. The file b.lyt precedes sub although it was
    // created later, so the order does not follow creation.
    EXPECT_EQ(out, "layout/\nlayout/b.lyt\nlayout/sub/\nlayout/sub/a.lyt\n");
    // Two folders and two files make four. The folder "out" does not exist yet, so Unzip has to
    // create it.
    EXPECT_EQ(CQvZip::Unzip(dir.File("l.zip"), dir.File("out")), 4);
    EXPECT_EQ(FileExists(dir.File("out/layout/sub/a.lyt")), 1);
}

TEST(QvZip, AListWithAFileThatCannotBeReadWritesNoArchive)
{
    TempDir dir;
    WriteFileAtomically(dir.File("there.txt"), "x");
    const std::string archive = dir.File("b.zip");
    EXPECT_FALSE(CQvZip::Zip(archive, std::vector<std::string>{dir.File("there.txt"), dir.File("missing.txt")}));
    EXPECT_FALSE(CQvZip::Zip(archive, std::vector<std::string>{}));
    EXPECT_FALSE(CQvZip::Zip("", std::vector<std::string>{dir.File("there.txt")}));
    // After the refused calls the listing must show only the input: neither an archive nor a
    // temporary file may remain.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"there.txt"});
}

TEST(QvZip, HostileNamesAndLinksOutOfTheFolderAreLeftOut)
{
    ASSERT_TRUE(HavePython()) << "python3 is missing (scripts/install-deps installs it)";
    TempDir dir;
    // The name is assigned after the ZipInfo is built, so the changes its constructor can make to
    // a name do not apply and the archive holds these names as written.
    const char* program = R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
for name in ['../x', '/a', 'C:x', 'a\\..\\b', 'link/evil', 'ok.txt']:
    i = zipfile.ZipInfo('t')
    i.filename = name
    z.writestr(i, b'payload')
z.close()
)";
    std::string out;
    ASSERT_EQ(RunPython(dir.File("make.py"), program, "'" + dir.File("h.zip") + "'", out), 0) << out;
    ASSERT_TRUE(CreateDirectoryTree(dir.File("dest")));
    ASSERT_TRUE(CreateDirectoryTree(dir.File("outside")));
    // The name "link/evil" looks harmless by itself; only the link on disk would carry the file
    // into "outside". The check therefore has to look at the destination and not just at the name.
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("dest/link").c_str()), 0);
    std::vector<std::string> skipped;
    EXPECT_EQ(CQvZip::Unzip(dir.File("h.zip"), dir.File("dest"), &skipped), 1);
    // Names are reported as stored, in archive order, and one refused entry does not stop the
    // later ok.txt from being unpacked.
    EXPECT_EQ(skipped, (std::vector<std::string>{"../x", "/a", "C:x", "a\\..\\b", "link/evil"}));
    EXPECT_EQ(FileExists(dir.File("dest/ok.txt")), 1);
    // The files checked from here on sit where the refused names would have landed: "../x" seen
    // from dest is x in the temporary folder, and the backslash name would resolve to dest/b.
    EXPECT_EQ(FileExists(dir.File("x")), 0);
    EXPECT_EQ(FileExists(dir.File("outside/evil")), 0);
    EXPECT_EQ(FileExists(dir.File("dest/b")), 0);
    EXPECT_EQ(FileExists(dir.File("dest/C:x")), 0);
}
