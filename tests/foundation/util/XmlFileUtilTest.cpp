#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/util/XmlFileUtil.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

namespace {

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
    const std::string text = Utf8ToGbk("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Settings a=\"板块\"/>\r\n");
    ASSERT_TRUE(WriteFileAtomically(dir.File("s.xml"), text));
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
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
    ASSERT_TRUE(WriteFileAtomically(dir.File("Settings.xml.bad"), "older"));
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    EXPECT_EQ(CreateXmlFileIfMissing(dir.File("Settings.xml"), doc, "用户设置", "Settings"), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取用户设置文件失败"});
    EXPECT_EQ(Bytes(dir.File("Settings.xml.bad")), "older");
    EXPECT_EQ(Bytes(dir.File("Settings.xml.1.bad")), damaged);
    EXPECT_EQ(Bytes(dir.File("Settings.xml")), kFresh);
    EXPECT_EQ(doc.GetDoc(), kFresh);
    EXPECT_TRUE(doc.IsWellFormed());
    EXPECT_TRUE(doc.FindElem("Settings"));
}

TEST(CreateXmlFileIfMissing, FileThatCannotBeReadIsLeftAlone)
{
    // A folder in the file's place opens but cannot be read, as a file
    // without read permission would be (tests may run as root, which reads those).
    TempDir dir;
    const std::string path = dir.File("Settings.xml");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ASSERT_TRUE(WriteFileAtomically(path + "/inside", "kept"));
    ScriptedMessageBoxes boxes;
    CXmlDoc doc;
    EXPECT_EQ(CreateXmlFileIfMissing(path, doc, "用户设置", "Settings"), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取用户设置文件失败"});
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(Bytes(path + "/inside"), "kept");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Settings.xml"}); // nothing moved aside or created
    EXPECT_EQ(doc.GetDoc(), kFresh);
    EXPECT_TRUE(doc.FindElem("Settings"));
}

} // namespace
