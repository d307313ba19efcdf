// The block manager page's import files: text block files (.TXT) and another
// program's block list files (.DEF with their .BLK code files), read from
// small hand-made files into Block.xml.

#include "platform/text/Gbk.h"
#include "securities/BlockExchange.h"
#include "securities/BlockFileImport.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/securities/BlockListFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

void WriteImportBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A code file of the other program: four unused bytes, then 12-byte records.
std::string CodeFile(const std::vector<std::string>& codes)
{
    std::string bytes(4, '\0');
    for (const std::string& code : codes) {
        std::string r = code;
        r.resize(kBlockCodeRecordSize, '\0');
        bytes += r;
    }
    return bytes;
}

std::vector<std::string> MemberCodes(const CSecBlock* block)
{
    std::vector<std::string> codes;
    if (block)
        for (CSecurities* s : block->Members())
            codes.push_back(s->GetFullCode());
    return codes;
}

std::vector<std::string> ChildNames(CSecBlockManager& manager, const std::string& kind)
{
    std::vector<std::string> names;
    if (CSecBlock* k = manager.GetBlocksOfKind(kind))
        for (CSecBlock* c : k->Children())
            names.push_back(c->GetName());
    return names;
}

using BlockFileImportTest = BlockListTest;

TEST_F(BlockFileImportTest, TextLinesFindTheirSecurityByCodeOrName)
{
    struct Case {
        const char* code;
        const char* name;
        const char* expected; // full code, or "" for none
    } cases[] = {
        {"600000.SH", "", "SH600000"},       // the two-letter side is the market
        {"SH#600000", "", "SH600000"},
        {"600000.sh", "", "SH600000"},       // upper-cased
        {"000001", "", "SZ000001"},          // no market: every market
        {"SZ000002", "", "SZ000002"},
        {"000001.XX", "", "SZ000001"},       // a market nobody has: the code side in every market
        {"999999", "万科A", "SZ000002"},     // the code finds nothing: the name decides
        {"000001", "万科A", "SZ000002"},     // the code finds another security: the name decides
        {"000001", "没有这个", "SZ000001"},  // a name nobody bears keeps the code's security
        {"999999", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CSecurities* s = FindTextBlockSecurity(c.code, c.name, list);
        EXPECT_EQ(s ? s->GetFullCode() : std::string(), c.expected) << c.code << " " << c.name;
    }
}

TEST_F(BlockFileImportTest, ATextFileBecomesABlockOfItsKind)
{
    // Tabs or spaces, line ends of both kinds, a security named twice, an unknown line, an empty line.
    const std::string path = dir.File("银行股.txt");
    WriteImportBytes(path, Utf8ToGbk("600000.SH\t浦发银行\r\nSH#600000\n  000001   平安银行 \n\n999999\nSZ000002\n"));
    EXPECT_EQ(ImportTextBlockFile(*manager, path, "全部板块"), 3);
    manager->Reload();
    // Under "全部板块" (or no kind) the block lands in "其它板块".
    EXPECT_EQ(ChildNames(*manager, "其它板块"), std::vector<std::string>{"银行股"});
    EXPECT_EQ(MemberCodes(manager->FindBlock("银行股")), (std::vector<std::string>{"SH600000", "SZ000001", "SZ000002"}));

    // Under a kind of its own the block joins that kind.
    manager->NewBlockKind("行业");
    const std::string estate = dir.File("地产.TXT");
    WriteImportBytes(estate, "SZ000002\n");
    EXPECT_EQ(ImportTextBlockFile(*manager, estate, "行业"), 1);
    manager->Reload();
    EXPECT_EQ(ChildNames(*manager, "行业"), std::vector<std::string>{"地产"});

    EXPECT_EQ(TextBlockKindFor(""), "其它板块");
    EXPECT_EQ(TextBlockKindFor("全部板块"), "其它板块");
    EXPECT_EQ(TextBlockKindFor("行业"), "行业");
}

TEST_F(BlockFileImportTest, ATextFileThatNamesNothingOrCannotBeReadStoresNothing)
{
    const std::string empty = dir.File("空.txt");
    WriteImportBytes(empty, "999999\nabc def\n");
    EXPECT_EQ(ImportTextBlockFile(*manager, empty, "全部板块"), 0);
    EXPECT_EQ(ImportTextBlockFile(*manager, dir.File("missing.txt"), "全部板块"), 0);
    // A file larger than the import limit is not read at all.
    const std::string huge = dir.File("大.txt");
    {
        std::ofstream out(huge, std::ios::binary);
        out << "SH600000\n";
        out.seekp(static_cast<std::streamoff>(kMaxBlockImportFileBytes) + 1);
        out << '\n';
    }
    EXPECT_EQ(ImportTextBlockFile(*manager, huge, "全部板块"), 0);
    manager->Reload();
    EXPECT_EQ(manager->FindBlock("空"), nullptr);
    EXPECT_EQ(manager->FindBlock("大"), nullptr);
}

TEST_F(BlockFileImportTest, ABlockListFileReadsTheCodeFilesBesideIt)
{
    const std::string folder = dir.Path() + "/other/";
    WriteImportBytes(folder + "银行.BLK", CodeFile({"SH600000", "SZ000001"}));
    WriteImportBytes(folder + "地产.BLK", CodeFile({"SZ000002", "SZ999999"}));
    WriteImportBytes(folder + "空板块.BLK", CodeFile({"SZ999999"}));
    // Lines before the first section are skipped; the section line may carry blanks around it.
    WriteImportBytes(folder + "block.def", Utf8ToGbk("注释\r\n  [行业]  \r\n银行\r\n地产\r\n空板块\r\n没有文件\r\n[概念]\r\n"));
    EXPECT_EQ(ImportDefBlockFile(*manager, folder + "block.def"), 2);
    manager->Reload();
    EXPECT_EQ(ChildNames(*manager, "行业"), (std::vector<std::string>{"银行", "地产"}));
    EXPECT_EQ(MemberCodes(manager->FindBlock("银行")), (std::vector<std::string>{"SH600000", "SZ000001"}));
    EXPECT_EQ(MemberCodes(manager->FindBlock("地产")), std::vector<std::string>{"SZ000002"});
    EXPECT_EQ(manager->FindBlock("空板块"), nullptr);
}

TEST_F(BlockFileImportTest, ABlockListFileNamesNoFileOutsideItsFolder)
{
    // A code file one folder up, which "../x" would reach.
    WriteImportBytes(dir.Path() + "/x.BLK", CodeFile({"SH600000"}));
    WriteImportBytes(dir.Path() + "/list/sub/y.BLK", CodeFile({"SZ000001"}));
    WriteImportBytes(dir.Path() + "/list/z.BLK", CodeFile({"SZ000002"}));
    WriteImportBytes(dir.Path() + "/list/block.def", Utf8ToGbk("[行业]\n../x\n..\\x\nsub/y\n..\nz\n[../kind]\nz\n"));
    EXPECT_EQ(ImportDefBlockFile(*manager, dir.Path() + "/list/block.def"), 1);
    manager->Reload();
    EXPECT_EQ(ChildNames(*manager, "行业"), std::vector<std::string>{"z"});
    EXPECT_EQ(manager->FindBlock("../x"), nullptr);
    EXPECT_EQ(manager->FindBlock("x"), nullptr);
    EXPECT_EQ(manager->GetBlocksOfKind("../kind"), nullptr);

    for (const char* bad : {"../x", "..\\x", "sub/y", "..", "a..b", "", "a,b"})
        EXPECT_FALSE(IsAcceptableDefBlockName(bad)) << bad;
    EXPECT_TRUE(IsAcceptableDefBlockName("银行"));
}

TEST_F(BlockFileImportTest, BlockListSectionsFollowTheFile)
{
    const std::vector<SDefBlockSection> sections = ParseDefBlockList("x\n[a]\nb1\n b2 \n[c]\n\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].kind, "a");
    // After the first section, names are taken as read (only the line end goes).
    EXPECT_EQ(sections[0].blocks, (std::vector<std::string>{"b1", " b2 "}));
    EXPECT_EQ(sections[1].kind, "c");
    EXPECT_EQ(sections[1].blocks, std::vector<std::string>{""});
    EXPECT_TRUE(ParseDefBlockList("no sections\n").empty());

    // The names are bounded whatever the file holds.
    std::string many = "[a]\n";
    for (size_t i = 0; i < kMaxDefBlockNames + 10; ++i)
        many += "n\n";
    EXPECT_EQ(ParseDefBlockList(many)[0].blocks.size(), kMaxDefBlockNames);
}

TEST_F(BlockFileImportTest, ExportedBlocksImportBackTheSame)
{
    CSecBlock* kind = manager->NewBlockKind("行业");
    CSecBlock* bank = manager->GetOrCreateBlock({0, "银行"}, 1);
    bank->AddSecurity(pa, true);
    bank->AddSecurity(pf, true);
    kind->AddChild(bank, 1);
    manager->SaveAll();
    const std::string path = dir.File("block.blk");
    manager->ExportBlockIniFile(path);

    // Another installation reads the file.
    CSecBlockManager other(&list, dir.Path() + "/other-block/");
    list.SetBlockHooks(&other);
    other.Init();
    EXPECT_GT(other.ImportBlockIniFile(path), 0);
    other.Reload();
    EXPECT_EQ(MemberCodes(other.FindBlock("银行")), (std::vector<std::string>{"SZ000001", "SH600000"}));
    EXPECT_EQ(ChildNames(other, "行业"), std::vector<std::string>{"银行"});
    list.SetBlockHooks(manager.get());
}

} // namespace
