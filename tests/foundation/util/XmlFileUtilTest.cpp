/*
 * Runs CreateXmlFileIfMissing against a missing, an intact, a damaged and an unreadable file. Each
 * test puts the file into its state in a temporary directory, sets up scripted message boxes,
 * makes the call, and then compares the return value, the boxes, the files on disk and the loaded
 * document. A result of 1 goes with no box, 0 with exactly one, and the document is usable either
 * way.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/util/XmlFileUtil.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

namespace {

// The exact bytes of a newly created file, with CRLF line ends and the root element named by the
// call's last argument. The damage helpers also take it as their base text.
const std::string kFresh = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Settings/>\r\n";

std::string Bytes(const std::string& path)
{
    std::string b;
    ReadWholeFile(path, b);
    return b;
}

TEST(CreateXmlFileIfMissing, CreatesMissingFileAndLoadsIt)
{
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    EXPECT_EQ(CreateXmlFileIfMissing(dir.File("Settings.xml"), doc, "Settings", "Settings"), 1);
    EXPECT_EQ(Bytes(dir.File("Settings.xml")), kFresh);
    EXPECT_EQ(doc.GetDoc(), kFresh);
    EXPECT_TRUE(doc.FindElem("Settings"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(CreateXmlFileIfMissing, LoadsExistingFileUnchanged)
{
    TempDir dir;
    // The file is stored in GBK. Reading the attribute back as the plain literal shows that
    // loading converts it, and the byte comparison shows that the file itself was not rewritten.
    const std::string text = Utf8ToGbk("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Settings a=\"板块\"/>\r\n");
    ASSERT_TRUE(WriteFileAtomically(dir.File("s.xml"), text));
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    // The document starts with other content and a moved cursor, so the load has to replace the
    // one and reset the other.
    ASSERT_TRUE(doc.SetDoc("<other/>") && doc.FindElem());
    EXPECT_EQ(CreateXmlFileIfMissing(dir.File("s.xml"), doc, "Settings", "Settings"), 1);
    ASSERT_TRUE(doc.FindElem("Settings")); // cursor back at the top
    EXPECT_EQ(doc.GetAttrib("a"), "板块");
    EXPECT_EQ(Bytes(dir.File("s.xml")), text);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(CreateXmlFileIfMissing, DamagedFileIsMovedAsideAndReported)
{
    TempDir dir;
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Settings><a></Settings";
    ASSERT_TRUE(WriteFileAtomically(dir.File("Settings.xml"), damaged));
    // The first backup name is already taken, so the damaged file must go to ".1.bad" and leave
    // the older backup as it was.
    ASSERT_TRUE(WriteFileAtomically(dir.File("Settings.xml.bad"), "older"));
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    // The third argument is the name shown in the message, the fourth the root element of the
    // fresh file.
    EXPECT_EQ(CreateXmlFileIfMissing(dir.File("Settings.xml"), doc, "用户设置", "Settings"), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取用户设置文件失败"});
    EXPECT_EQ(Bytes(dir.File("Settings.xml.bad")), "older");
    EXPECT_EQ(Bytes(dir.File("Settings.xml.1.bad")), damaged);
    EXPECT_EQ(Bytes(dir.File("Settings.xml")), kFresh);
    // Even with a result of 0 the document holds the fresh content, so a caller can carry on with
    // defaults.
    EXPECT_EQ(doc.GetDoc(), kFresh);
    EXPECT_TRUE(doc.IsWellFormed());
    EXPECT_TRUE(doc.FindElem("Settings"));
}

// Damage of every kind is told once, kept aside, and a fresh file is written
// and loaded in its place. The deep nesting is well-formed, but XML of
// another kind (<a> at the top), damage too.
TEST(CreateXmlFileIfMissing, EveryKindOfDamageIsToldKeptAsideAndAFreshFileWritten)
{
    for (const SDamage& d : kTextDamages) {
        SCOPED_TRACE(d.what);
        // A new directory and a new box recorder for each kind keep earlier backups and messages
        // out of the comparison.
        TempDir dir;
        const std::string path = dir.File("Settings.xml");
        ASSERT_TRUE(MakeDamage(path, d.kind, kFresh, 0));
        ScriptedMessageBoxes boxes;
        CXmlDoc doc;
        EXPECT_EQ(CreateXmlFileIfMissing(path, doc, "用户设置", "Settings"), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取用户设置文件失败"});
        EXPECT_TRUE(IsSetAside(path, d.kind, kFresh, 0));
        EXPECT_EQ(Bytes(path), kFresh);
        EXPECT_TRUE(doc.FindElem("Settings"));
    }
}

TEST(CreateXmlFileIfMissing, FileThatMayNotBeReadIsLeftAlone)
{
    TempDir dir;
    const std::string path = dir.File("Settings.xml");
    // This text is not XML either, but because it cannot be read it must not be treated as damage
    // and replaced.
    ASSERT_TRUE(WriteFileAtomically(path, "kept"));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    NoAccessOverride asUser;
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    EXPECT_EQ(CreateXmlFileIfMissing(path, doc, "用户设置", "Settings"), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取用户设置文件失败"});
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Settings.xml"}); // nothing moved aside or created
    // Reading must be allowed again before the bytes can be compared. The document got the fresh
    // content only in memory; the file keeps its own.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(Bytes(path), "kept");
    EXPECT_EQ(doc.GetDoc(), kFresh);
    EXPECT_TRUE(doc.FindElem("Settings"));
}

} // namespace
