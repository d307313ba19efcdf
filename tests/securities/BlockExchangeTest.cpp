// Block text import and export, the data driver's block definitions, other
// programs' *.SBK and *.blk list files, and the block set archive.

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "securities/BlkSetGroup.h"
#include "securities/BlockExchange.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/securities/BlockListFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// Takes block definitions through their outside forms and back: section text, fixed-size code
// records and binary archives. The text tests export or import through a manager and look at the
// members, the block document or a manager started later on the same folder. The list file and
// archive tests write bytes by hand, so the layout is checked apart from the code that reads it.
// Temporary managers are hooked into the shared list in turn, and the fixture's own is put back
// afterwards.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends and zero bytes as they are, which the byte comparisons need.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file's content. The stream is a temporary closed at the end of the statement, so
// the file is complete on return.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds one fixed-size record: a longer code is cut, a shorter one filled with zero bytes, so
// "SH600000" is followed by four of them.
std::string Record(const std::string& code)
{
    std::string r = code.substr(0, kBlockCodeRecordSize);
    r.resize(kBlockCodeRecordSize, '\0');
    return r;
}

using BlockExchangeTest = BlockListTest;

TEST_F(BlockExchangeTest, BlockTextExportsAndImportsBack)
{
    CSecBlock* kind = manager->NewBlockKind("行业");
    CSecBlock* bank = manager->GetOrCreateBlock({0, "银行"}, 1);
    bank->AddSecurity(pf, true);
    bank->AddSecurity(pa, true);
    CSecBlock* estate = manager->GetOrCreateBlock({0, "地产"}, 1);
    estate->AddSecurity(vk, true);
    kind->AddChild(bank, 1);
    kind->AddChild(estate, 1);
    manager->FindBlock("自选股")->AddSecurity(pf, true);

    const std::string text = manager->BuildBlockIniText();
    // A blank follows the last code as well, and lines end with CR LF.
    EXPECT_NE(text.find("[行业]\r\n银行=SH600000 SZ000001 \r\n地产=SZ000002 \r\n"), std::string::npos);
    EXPECT_NE(text.find("[自选股]\r\n自选股=SH600000 \r\n"), std::string::npos);
    EXPECT_NE(text.find("[其它板块]\r\n"), std::string::npos); // a kind with no member lines
    const std::string path = dir.File("block.blk");
    manager->ExportBlockIniFile(path);
    // The text is UTF-8 in memory and GBK in the file.
    EXPECT_EQ(ReadFile(path), Utf8ToGbk(text));

    // Into a fresh tree: the blocks come in at the next start.
    TempDir other;
    {
        // Works on an empty folder of its own but on the same securities list, so the codes still
        // resolve to the same objects.
        CSecBlockManager second(&list, other.Path() + "/");
        list.SetBlockHooks(&second);
        second.Init();
        // Three blocks have members: two of the industry kind and the self-chosen list.
        EXPECT_EQ(second.ImportBlockIniFile(path), 3);
        EXPECT_EQ(second.FindBlock("银行"), nullptr); // memory untouched
    }
    // Started on the folder the second manager wrote to, so what it finds has come from disk.
    CSecBlockManager third(&list, other.Path() + "/");
    list.SetBlockHooks(&third);
    third.Init();
    ASSERT_NE(third.FindBlock("银行"), nullptr);
    // The members must come back in the order they were added, not just as a set.
    EXPECT_EQ(third.FindBlock("银行")->Members(), (std::vector<CSecurities*>{pf, pa}));
    EXPECT_EQ(third.GetBlocksOfKind("行业")->Children().size(), 2u);
    EXPECT_EQ(third.BuildBlockIniText().find("[行业]\r\n银行=SH600000 SZ000001 \r\n地产=SZ000002 \r\n") !=
                  std::string::npos,
              true);
    // The third manager ends with this function, so the list must not stay hooked to it.
    list.SetBlockHooks(manager.get());
}

TEST_F(BlockExchangeTest, ImportSkipsForeignSectionsIndexesAndUnsafeNames)
{
    // Only the last line may yield a block. The others fail on an entry before any section, a
    // foreign or index section, an index code, a name not allowed, a name of 70 characters or a
    // line without an equals sign. The last line itself has a double blank and two entries that
    // are not codes, which are dropped without losing the good ones.
    const std::string text = "孤儿=SH600000\r\n"
                             "[美股]\r\nAAPL=SH600000\r\n"
                             "[指数板块]\r\n某=SH600000\r\n"
                             "[概念]\r\n"
                             "上证综指=SH000001\r\n"
                             "大智慧精选=SH600000\r\n"
                             "../../etc=SH600000\r\n"
                             "a,b=SH600000\r\n"
                             + std::string(70, 'x') + "=SH600000\r\n"
                             "没有等号\r\n"
                             "新能源=SH600000  SZ000001 ../x SH60000012345 \r\n";
    EXPECT_EQ(manager->ImportBlockIniText(text), 1);
    const std::string xml = manager->GetBlockDocument().GetDoc();
    // The codes are separated by blanks in the text but by commas in the document.
    EXPECT_NE(xml.find("<Block N=\"新能源\" A=\"8\">SH600000,SZ000001</Block>"), std::string::npos);
    EXPECT_NE(xml.find("<BlockKind N=\"概念\" A=\"2\">新能源</BlockKind>"), std::string::npos);
    EXPECT_EQ(xml.find("孤儿"), std::string::npos);
    EXPECT_EQ(xml.find("AAPL"), std::string::npos);
    EXPECT_EQ(xml.find("etc"), std::string::npos);
    // Importing the same definition again keeps one kind entry.
    EXPECT_EQ(manager->ImportBlockIniText("[概念]\n新能源=SH600000\n"), 1);
    // The closing tag right after the single name shows that the second import did not list the
    // block twice.
    EXPECT_NE(manager->GetBlockDocument().GetDoc().find(">新能源</BlockKind>"), std::string::npos);
}

// Points TMPDIR at a folder of the test's own while it lives.
class PrivateTmpDir {
public:
    explicit PrivateTmpDir(const std::string& path)
    {
        // The value is copied into a string at once, since the setenv below may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none before.
    ~PrivateTmpDir()
    {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // A copy would restore the variable a second time, so copying is ruled out.
    PrivateTmpDir(const PrivateTmpDir&) = delete;
    PrivateTmpDir& operator=(const PrivateTmpDir&) = delete;

private:
    // Having no value means the variable was not set, which differs from being set to an empty
    // text.
    std::optional<std::string> old_;
};

TEST_F(BlockExchangeTest, DriverBlockTextReachesNewBlocksWithoutTempFiles)
{
    // The temporary folder the code sees is a private one, so other tests
    // running at the same time cannot change what is found in it.
    const std::string tmp = dir.File("tmp");
    ASSERT_TRUE(std::filesystem::create_directory(tmp));
    {
        PrivateTmpDir privateTmp(tmp);
        // Proves that the redirection works; otherwise the folder would be empty for the wrong
        // reason and the check below would show nothing.
        ASSERT_EQ(std::filesystem::temp_directory_path(), std::filesystem::path(tmp));
        // The packet arrives in GBK, like the exported file.
        manager->OnBlockDataPacket(Utf8ToGbk("[地域]\r\n深圳=SZ000001 SZ000002 \r\n"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    ASSERT_NE(manager->FindBlock("深圳"), nullptr);
    EXPECT_EQ(manager->FindBlock("深圳")->Members(), (std::vector<CSecurities*>{pa, vk}));
    // A block of the region kind also becomes the region of its members.
    EXPECT_EQ(pa->GetRegionBlock(), manager->FindBlock("深圳"));
}

TEST_F(BlockExchangeTest, BlkFileOfThePartsSize)
{
    const std::string path = dir.File("a.blk");
    // 4 + 12 * 3 + 5 bytes: three records, the trailing bytes ignored.
    WriteBytes(path, std::string(4, '\x7F') + Record("SH600000") + Record("XX000000") + Record("SZ000002") +
                         std::string(5, 'S'));
    CSecBlock block("tmp", BLOCK_FLAG_USER);
    // An unknown code such as XX000000 is passed over and does not make the import fail.
    EXPECT_TRUE(ImportBlockCodeFile(path, &block, &list));
    EXPECT_EQ(block.Members(), (std::vector<CSecurities*>{pf, vk}));
    // Filling a block from a file does not count as a change to it.
    EXPECT_FALSE(block.IsModified());

    // Three bytes are fewer than the four that come before the records, so the import fails.
    WriteBytes(path, "abc");
    CSecBlock empty("tmp");
    EXPECT_FALSE(ImportBlockCodeFile(path, &empty, &list));
    EXPECT_FALSE(ImportBlockCodeFile(dir.File("missing.blk"), &empty, &list));
    EXPECT_FALSE(ImportBlockCodeFile(path, nullptr, &list));

    // All 12 bytes are used and no zero ends the code, so the reader has to stop at the record
    // size.
    const char full[12] = {'S', 'H', '6', '0', '0', '0', '0', '0', '1', '2', '3', '4'};
    EXPECT_EQ(CodeOfRecord(full), "SH6000001234");
}

TEST_F(BlockExchangeTest, SelfListArchive)
{
    const std::string path = dir.File("a.SBK");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        ar << uint32_t(1) << uint32_t(2) << uint32_t(3);
        ar.WriteRawString("head");
        // Longer than 255 characters, more than a single length byte can state, so the reader must
        // skip a string of that size correctly.
        ar.WriteRawString(std::string(300, 'x'));
        ar << uint32_t(2);
        ar.Write(Record("SZ000001").data(), 12);
        ar.Write(Record("SH600000").data(), 12);
        // Closing the archive writes out what it has buffered, while the file is still open.
        ar.Close();
    }
    CSecBlock block("tmp");
    EXPECT_TRUE(ImportSelfListArchive(path, &block, &list));
    EXPECT_EQ(block.Members(), (std::vector<CSecurities*>{pa, pf}));

    // A count beyond the data: the records read stay, the result is FALSE.
    std::string bytes = ReadFile(path);
    // The file ends with the 4-byte count and two 12-byte records, so 28 bytes from the end is the
    // low byte of the count, which goes from 2 to 9.
    bytes[bytes.size() - 28] = 9;
    WriteBytes(path, bytes);
    CSecBlock partial("tmp");
    EXPECT_FALSE(ImportSelfListArchive(path, &partial, &list));
    EXPECT_EQ(partial.Members().size(), 2u);
}

TEST_F(BlockExchangeTest, BlockSetArchiveRoundTrip)
{
    // Serialize is given no manager, so the blocks named in the archive are looked up through the
    // global one.
    CSecBlockManager::SetGlobal(manager.get());
    const std::string path = dir.File("sets.bin");
    {
        CBlkSetGroup group;
        SBlockSetRecord r;
        r.block = manager->FindBlock("自选股");
        r.value = 77;
        SBlockSetItem item;
        item.w1 = 1, item.w2 = 2, item.w3 = 3, item.w4 = 4;
        item.block = CSecBlock("板块甲", BLOCK_FLAG_USER);
        item.block.AddSecurity(pf, false);
        r.items.push_back(item);
        group.Records().push_back(r);
        group.Records().push_back({}); // no block
        // The copy is what gets written, so the round trip covers Assign as well.
        CBlkSetGroup copy;
        copy.Assign(&group);
        // Assign carries the members over, whereas the archive does not: they are empty after
        // loading.
        EXPECT_EQ(copy.Records()[0].items[0].block.Members().size(), 1u);
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        copy.Serialize(ar);
        ar.Close();
    }
    const std::string bytes = ReadFile(path);
    // Marker, then the record count, 2, low byte first. The length is given because the literal
    // contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xFF\xFF\0\0\x02\0\0\0", 8));
    // The record without a block is written under this placeholder, preceded by its length, and
    // loads as null.
    EXPECT_NE(bytes.find("\x03N/A"), std::string::npos);
    // w2, w3, w1, w4 after the value and the item count.
    const std::string gbkName = Utf8ToGbk("自选股");
    // Skips the name and 8 bytes, 4 for the value and 4 for the item count, to reach the item's
    // four 16-bit numbers.
    const size_t at = bytes.find(gbkName) + gbkName.size() + 8;
    EXPECT_EQ(bytes.substr(at, 8), std::string("\x02\0\x03\0\x01\0\x04\0", 8));

    CBlkSetGroup back;
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    back.Serialize(ar);
    ASSERT_EQ(back.Records().size(), 2u);
    EXPECT_EQ(back.Records()[0].block, manager->FindBlock("自选股"));
    EXPECT_EQ(back.Records()[0].value, 77u);
    const SBlockSetItem& item = back.Records()[0].items.at(0);
    EXPECT_EQ((std::vector<int>{item.w1, item.w2, item.w3, item.w4}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(item.block.m_strName, "板块甲");
    EXPECT_EQ(item.block.m_wFlags, BLOCK_FLAG_USER);
    EXPECT_TRUE(item.block.Members().empty());
    EXPECT_EQ(back.Records()[1].block, nullptr);
    // The global pointer must not outlast the manager, which belongs to the fixture.
    CSecBlockManager::SetGlobal(nullptr);
}

TEST(BlockSetArchiveTest, EmptyGroupAndWrongMarker)
{
    TempDir dir;
    const std::string path = dir.File("e.bin");
    {
        CBlkSetGroup group;
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        group.Serialize(ar);
        ar.Close();
    }
    // An empty group still writes its marker and a count of 0.
    EXPECT_EQ(ReadFile(path), std::string("\xFF\xFF\0\0\0\0\0\0", 8));
    // The marker is wrong but a count of 5 follows, so a reader that ignored the marker would try
    // to read five records.
    WriteBytes(path, std::string("\x01\0\0\0\x05\0\0\0", 8));
    CBlkSetGroup group;
    // A record is put in beforehand to show that loading empties the group even when the marker is
    // refused.
    group.Records().push_back({});
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    group.Serialize(ar);
    EXPECT_TRUE(group.Records().empty());
}

} // namespace
