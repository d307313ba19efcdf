/*
 * Tests loading XML files into a document and saving them again, with the encoding converted on
 * the way. Inside, the text is UTF-8; on disk it is in the encoding its declaration names. Tests
 * write bytes into a temporary folder, load them, sometimes edit, save, and compare the bytes or
 * have xmllint judge them. After a load or save, GetError holds either a byte count, perhaps with
 * a parse message, or the reason of the failure. Failed loads must leave the document alone, and
 * failed saves the old file.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdlib>
#include <string>

#include "XmlDocTestUtil.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

namespace {

// A failed read is not reported here; the comparison with the expected bytes has to show it.
std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

bool XmllintAccepts(const std::string& path)
{
    // Single quotes keep spaces in the path from splitting the command; a path with a single quote
    // in it would break it. Exit code 0 means the file was accepted.
    std::string cmd = "xmllint --noout '" + path + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

bool HaveXmllint()
{
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

TEST(XmlFile, Gb2312FileSurvivesLoadAndSaveByteForByte)
{
    TempDir dir;
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                             "<Settings>\r\n\t<Item id=\"1\" name=\"行情刷新\">沪深 A股</Item>\r\n</Settings>\r\n";
    const std::string gbk = Utf8ToGbk(utf8);
    // If the conversion changed nothing, the rest of the test would prove nothing.
    ASSERT_NE(gbk, utf8);
    ASSERT_TRUE(WriteFileAtomically(dir.File("s.xml"), gbk));

    CXmlDoc doc;
    ASSERT_TRUE(doc.Load(dir.File("s.xml")));
    // A successful load leaves a byte count here, and it counts the GBK bytes of the file, not the
    // longer UTF-8 text.
    EXPECT_EQ(doc.GetError(), std::to_string(gbk.size()) + " bytes");
    EXPECT_EQ(doc.GetDoc(), utf8); // UTF-8 inside
    ASSERT_TRUE(doc.FindElem("Settings") && doc.FindChildElem("Item"));
    EXPECT_EQ(doc.GetChildData(), "沪深 A股");
    ASSERT_TRUE(doc.Save(dir.File("out.xml")));
    EXPECT_EQ(doc.GetError(), std::to_string(gbk.size()) + " bytes");
    EXPECT_EQ(ReadBytes(dir.File("out.xml")), gbk);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.xml", "s.xml"})); // no temporary file left
}

TEST(XmlFile, Gb2312FileHoldingEveryCodeSavesByteIdentical)
{
    // Every two-byte code, the single byte 0x80, and bytes that are no GBK at
    // all, in an element's text and in an attribute.
    std::string codes = "\x80";
    // Lead bytes give 126 values and trail bytes 190, leaving out 0x7F, so this makes 23,940 codes
    // or 47,880 bytes.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                codes += {char(lead), char(trail)};
    // Here 0xFF starts no code, 0x81 is followed by a space, and 0xFE stands right before the
    // closing quote of the attribute. Taking that quote as a trail byte would lose the end of the
    // value.
    const std::string odd = "\xFF\x81 \xFE";
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Block n=\"" + odd + "\">" + codes +
                            "</Block>\r\n";
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("Block.xml"), gbk));
    CXmlDoc doc;
    ASSERT_TRUE(doc.Load(dir.File("Block.xml"))) << doc.GetError();
    ASSERT_TRUE(doc.FindElem("Block"));
    EXPECT_EQ(doc.GetData(), GbkToUtf8(codes));
    EXPECT_EQ(doc.GetAttrib("n"), GbkToUtf8(odd));
    ASSERT_TRUE(doc.Save(dir.File("out.xml")));
    EXPECT_TRUE(ReadBytes(dir.File("out.xml")) == gbk); // not printed: 48 KB
}

// Files whose bytes are not what their declaration says: the saved file is in
// one encoding, the one its declaration names (UTF-8 when it names none).
TEST(XmlFile, FilesNotInTheirDeclaredEncodingAreSavedInOneEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;    // the file as found
        std::string expected; // the document text after loading (UTF-8)
    } cases[] = {
        {"undeclared GBK", Utf8ToGbk("<a>行情</a>"), "<a>行情</a>"},
        {"damaged declaration", Utf8ToGbk("<?xml version=\"1.0\" encodng=\"gb2312\"?><a>行情</a>"),
         "<?xml version=\"1.0\" encodng=\"gb2312\"?><a>行情</a>"},
        {"UTF-8 with a stray byte", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>行\xFF情</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>行\xEE\xBF\xBF情</a>"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("x.xml");
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        CXmlDoc doc;
        ASSERT_TRUE(doc.Load(path)) << c.name << ": " << doc.GetError();
        EXPECT_EQ(doc.GetDoc(), c.expected) << c.name;
        // An edit adds UTF-8 text; the old bytes must not stay beside it in another encoding.
        ASSERT_TRUE(doc.FindElem("a"));
        ASSERT_TRUE(doc.SetAttrib("名", "板块"));
        ASSERT_TRUE(doc.Save(path));
        const std::string saved = ReadBytes(path);
        EXPECT_TRUE(IsValidUtf8(saved)) << c.name;
        // As the files are saved in UTF-8, the bytes on disk must equal the text in memory.
        EXPECT_EQ(saved, doc.GetDoc()) << c.name;
    }
}

TEST(XmlFile, SavedFilesPassXmllintWhateverTheyWereRead)
{
    ASSERT_TRUE(HaveXmllint()) << "xmllint (libxml2-utils, from scripts/install-deps) is needed";
    TempDir dir;
    const std::string path = dir.File("x.xml");
    // Readers take a file without a declaration as UTF-8, so xmllint would reject these GBK bytes
    // if they were saved unchanged.
    ASSERT_TRUE(WriteFileAtomically(path, Utf8ToGbk("<a n='行情'>数据</a>")));
    CXmlDoc doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_TRUE(doc.FindElem("a") && doc.SetAttrib("m", "板块"));
    ASSERT_TRUE(doc.Save(path));
    EXPECT_TRUE(XmllintAccepts(path)) << ReadBytes(path);
}

TEST(XmlFile, FileLongerThanTheOffsetsHoldIsNotRead)
{
    TempDir dir;
    const std::string path = dir.File("huge.xml");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        // One byte past the limit is enough. The block ends before the load, so the file object is
        // gone by then.
        f.SetLength(uint64_t(CXmlDoc::kMaxDocLength) + 1); // sparse: nothing is written
    }
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDoc("<keep/>"));
    EXPECT_FALSE(doc.Load(path));
    EXPECT_EQ(doc.GetError(), "File too large");
    EXPECT_EQ(doc.GetDoc(), "<keep/>");
}

TEST(XmlFile, Utf8AndUndeclaredFilesKeepTheirBytes)
{
    TempDir dir;
    // The three texts differ in quotes, line breaks and declaration, none of which a plain load
    // and save may normalise.
    for (std::string text : {std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>中文</a>\n"),
                             std::string("<?xml version='1.0' encoding='utf-8'?><a b='é'/>"),
                             std::string("<a>中文</a>")}) {
        ASSERT_TRUE(WriteFileAtomically(dir.File("u.xml"), text));
        CXmlDoc doc;
        ASSERT_TRUE(doc.Load(dir.File("u.xml"))) << text;
        EXPECT_EQ(doc.GetDoc(), text);
        ASSERT_TRUE(doc.Save(dir.File("u2.xml")));
        EXPECT_EQ(ReadBytes(dir.File("u2.xml")), text);
    }
}

TEST(XmlFile, DeclaredEncoding)
{
    EXPECT_EQ(CXmlDoc::GetDeclaredEncoding("<?xml version=\"1.0\" encoding=\"gb2312\"?><a/>"), "gb2312");
    EXPECT_EQ(CXmlDoc::GetDeclaredEncoding("\n<?xml encoding='GBK' ?>"), "GBK");
    // An encoding counts when it stands in a complete declaration at the start, where a line break
    // may precede it. One in an element, after an element, or in a declaration without its end
    // gives an empty name.
    EXPECT_EQ(CXmlDoc::GetDeclaredEncoding("<?xml version=\"1.0\"?><a encoding='gbk'/>"), "");
    EXPECT_EQ(CXmlDoc::GetDeclaredEncoding("<a/><?xml encoding='gbk'?>"), "");
    EXPECT_EQ(CXmlDoc::GetDeclaredEncoding("<?xml encoding='gbk'"), "");
}

TEST(XmlFile, EmptyFileAndMissingFile)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("e.xml"), ""));
    CXmlDoc doc;
    EXPECT_FALSE(doc.Load(dir.File("e.xml")));
    // Reading an empty file succeeds, so the byte count comes first and the parse error follows
    // it.
    EXPECT_EQ(doc.GetError(), "0 bytes, Empty document");

    doc.SetDoc("<keep/>");
    ASSERT_TRUE(doc.FindElem());
    EXPECT_FALSE(doc.Load(dir.File("missing.xml")));
    EXPECT_EQ(doc.GetError(), "No such file or directory");
    EXPECT_EQ(doc.GetDoc(), "<keep/>"); // unchanged, cursor too
    // This edit works only if the cursor is still on keep after the failed load.
    EXPECT_TRUE(doc.SetAttrib("a", 1));

    EXPECT_FALSE(doc.Load(dir.Path())); // a folder opens but cannot be read
    EXPECT_EQ(doc.GetError(), "Is a directory");
}

TEST(XmlFile, ParseMessageFollowsByteCount)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("b.xml"), "<a><b></a>"));
    CXmlDoc doc;
    EXPECT_FALSE(doc.Load(dir.File("b.xml")));
    // The ten bytes place <b> at offset 3 and </a> at 6. The start tag is reported by its bracket,
    // the end tag by the slash after it, hence 7.
    EXPECT_EQ(doc.GetError(), "10 bytes, End tag 'a' at offset 7 does not match start tag 'b' at offset 3");
}

TEST(XmlFile, SaveErrorsGiveSystemText)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("plain"), "x"));
    std::string result;
    // "plain" is a file, so it cannot serve as a folder. Missing folders, as in the next case, are
    // not created.
    EXPECT_FALSE(CXmlDoc::WriteTextFile(dir.File("plain/x.xml"), "<a/>", &result));
    EXPECT_EQ(result, "Not a directory");
    EXPECT_FALSE(CXmlDoc::WriteTextFile(dir.File("no/such/x.xml"), "<a/>", &result));
    EXPECT_EQ(result, "No such file or directory");
    // Empty text is no error: it gives an empty file.
    EXPECT_TRUE(CXmlDoc::WriteTextFile(dir.File("empty.xml"), "", &result));
    EXPECT_EQ(ReadBytes(dir.File("empty.xml")), "");
}

TEST(XmlFile, FailedSaveLeavesOldFileWhole)
{
    // A file-size limit makes the write fail half way, as a full disk would.
    TempDir dir;
    const std::string path = dir.File("s.xml");
    ASSERT_TRUE(WriteFileAtomically(path, "<old/>"));
    CXmlDoc doc;
    doc.SetDoc("<new>" + std::string(200, 'x') + "</new>");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowering just the soft limit allows it to be raised again. The text has 211 bytes, so it
    // cannot fit in 64.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = doc.Save(path);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // could otherwise fail.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(doc.GetError(), "File too large");
    EXPECT_EQ(ReadBytes(path), "<old/>");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"s.xml"});
}

TEST(XmlFile, OutputPassesXmllint)
{
    ASSERT_TRUE(HaveXmllint()) << "xmllint (libxml2-utils, from scripts/install-deps) is needed";
    TempDir dir;
    struct {
        const char* name;
        const char* decl;
    } files[] = {{"g.xml", "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"},
                 {"u.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"}};
    for (const auto& f : files) {
        CXmlDoc doc;
        doc.SetDoc(f.decl);
        ASSERT_TRUE(doc.AddElem("root"));
        // Both kinds of quote, the ampersand and the angle brackets meet in one value, so a missed
        // escape would make xmllint reject the file or change the value read back.
        ASSERT_TRUE(doc.SetAttrib("title", "引号\"与'撇号 & <尖括号>"));
        ASSERT_TRUE(doc.AddChildElem("empty"));
        // The cursor is now on <empty>, so item and first become its children and OutOfElem
        // returns to root.
        ASSERT_TRUE(doc.IntoElem());
        ASSERT_TRUE(doc.AddChildElem("item", "文本 a<b & c>d"));
        ASSERT_TRUE(doc.SetAttrib("n", 3)); // on <empty>, now with a child
        ASSERT_TRUE(doc.InsertChildElem("first"));
        ASSERT_TRUE(doc.OutOfElem());
        ASSERT_TRUE(doc.AddChildElem("data"));
        ASSERT_TRUE(doc.IntoElem()); // onto <data/>
        ASSERT_TRUE(doc.SetData("x>y"));
        ASSERT_TRUE(doc.IsWellFormed()) << doc.GetError();
        ASSERT_TRUE(TableMatchesFreshParse(doc));
        ASSERT_TRUE(doc.Save(dir.File(f.name)));
        EXPECT_TRUE(XmllintAccepts(dir.File(f.name))) << doc.GetDoc();

        // Loading the saved file into a second document shows that neither the GBK nor the UTF-8
        // form lost anything.
        CXmlDoc back;
        ASSERT_TRUE(back.Load(dir.File(f.name)));
        EXPECT_EQ(back.GetDoc(), doc.GetDoc());
        ASSERT_TRUE(back.FindElem("root"));
        EXPECT_EQ(back.GetAttrib("title"), "引号\"与'撇号 & <尖括号>");
    }
}

} // namespace
