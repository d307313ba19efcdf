// Other programs' folders, built by hand in each of the six layouts: the
// self-selected securities and order programs each gives, and the pieces of
// the layouts (list lines, user name, list items, integer lists).

#include "platform/text/Gbk.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SoftFolderScan.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// The other programs write their texts in GBK.
std::string Gbk(const char* utf8) { return Utf8ToGbk(utf8); }

// Each test writes a small folder in one program's layout below dir, scans it for that kind and
// compares full codes and name-path pairs. Only securities present in list can appear in a result,
// so the three added here decide which codes count.
class SoftFolderScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        pa = list.AddSecurity("SZ000001", "平安银行");
        vk = list.AddSecurity("SZ000002", "万科A");
    }
    // Writes bytes at the folder-relative path, making its folders.
    std::string Put(const std::string& relative, const std::string& bytes)
    {
        const std::string path = dir.Path() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A stored code takes 12 bytes: eight characters and four zero bytes for SH600000.
    static std::string Record(const std::string& code)
    {
        std::string r = code;
        r.resize(12, '\0');
        return r;
    }
    // Lowest byte first, whatever the machine: 600000 is 0x927C0 and becomes C0 27 09 00.
    static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
    std::vector<std::string> Codes(const SImpSoftResult& r) const
    {
        std::vector<std::string> codes;
        for (const CSecurities* s : r.securities)
            codes.push_back(s->GetFullCode());
        return codes;
    }
    SImpSoftResult ScanOne(uint16_t kind)
    {
        std::vector<SImpSoftResult> results;
        // Not an assertion that stops the test, so an empty vector is possible below and must not
        // be read with front().
        EXPECT_TRUE(ScanSoftFolder(dir.Path(), kind, list, results));
        return results.empty() ? SImpSoftResult{} : results.front();
    }
    TempDir dir;
    CSecuritiesList list;
    CSecurities *pf = nullptr, *pa = nullptr, *vk = nullptr;
};

using Trusts = std::vector<std::pair<std::string, std::string>>;
Trusts Pairs(const SImpSoftResult& r)
{
    Trusts out;
    for (const STrustProgram& t : r.trusts)
        out.emplace_back(t.name, t.path);
    return out;
}

TEST_F(SoftFolderScanTest, TdxListLinesAndConnectConfig)
{
    // Only lines of seven characters count, a leading 1 meaning SH and 0 meaning SZ. The third
    // line is one short and the fourth one too long; SZ00002 has the right length but names no
    // listed security.
    Put("T0002/blocknew/ZXG.blk", "1600000\r\n0000001\r\n600000\r\n16000000\r\nSZ00002\r\n");
    // The path without a number gets a default name, and WTNAME3 is dropped because no path goes
    // with it.
    Put("CONNECT.CFG", Gbk("[EXTERN]\r\nWTPATH=C:\\tdx\\wt.exe\r\nWTNAME3=某营业部\r\nWTNAME1=甲\r\nWTPATH1=/opt/a\r\n"));
    const SImpSoftResult r = ScanOne(IMP_SOFT_TDX);
    EXPECT_EQ(Codes(r), (std::vector<std::string>{"SH600000", "SZ000001"}));
    EXPECT_EQ(Pairs(r), (Trusts{{"通达信默认委托", "C:\\tdx\\wt.exe"}, {"甲", "/opt/a"}}));
    EXPECT_EQ(r.name, "通达信");
    EXPECT_TRUE(r.hasList && r.hasTrust);
}

TEST_F(SoftFolderScanTest, ThsUserFolderListAndOrderProgram)
{
    // The user name starts after five bytes and ends at the control byte 0x0F. It names the folder
    // the list is read from.
    Put("UserData.dat", std::string("\x01\x02\x03\x04\x05", 5) + Utf8ToGbk("张三") + std::string("\x0F rest", 6));
    // Each item needs its own market number, 17 for SH and 33 for SZ. The bare 000002 does not
    // inherit 33, and a negative market is skipped, so that security is absent from the result.
    Put("张三/StockBlock.ini", Gbk("[BLOCK_STOCK_CONTEXT]\r\n21=17:600000,33:000001,000002,-1:000002\r\n"));
    Put("xiadan.exe", "x");
    const SImpSoftResult r = ScanOne(IMP_SOFT_THS);
    EXPECT_EQ(Codes(r), (std::vector<std::string>{"SH600000", "SZ000001"}));
    EXPECT_EQ(Pairs(r), (Trusts{{"同花顺-张三", dir.Path() + "/xiadan.exe"}}));
}

TEST_F(SoftFolderScanTest, YmIniAndIntegerLists)
{
    Put("ymLevel2_v1.ini", "[System]\r\nYBTrade=/opt/yb/trade\r\n");
    // The numbers are four bytes each: 600000 is SH600000 and 1000001 is SZ000001, the million
    // marking SZ. The value 1 matches no listed security, and the two bytes left at the end are
    // ignored.
    Put("Group/自定义板块/mine.BLK", U32(600000) + U32(1000001) + U32(1) + U32(1000002) + "xy");
    const SImpSoftResult r = ScanOne(IMP_SOFT_YM);
    EXPECT_EQ(Codes(r), (std::vector<std::string>{"SH600000", "SZ000001", "SZ000002"}));
    EXPECT_EQ(Pairs(r), (Trusts{{"益盟操盘手导入委托", "/opt/yb/trade"}}));
}

TEST_F(SoftFolderScanTest, QlFirstUserFolderWithConfig)
{
    Put("usrcfg/a/other.ini", "");
    // Folder a has no such file, so b is used and the path in c must not show up. Path 01 has no
    // name and gets the default; name 02 has no path and gives nothing.
    Put("usrcfg/b/global_conf.ini", Gbk("[TRADE.F12]\r\nTradePath01=/opt/ql1\r\nTradeName02=名\r\nTradePath03=/opt/ql3\r\n"
                                    "TradeName03=乙\r\n"));
    Put("usrcfg/c/global_conf.ini", "[TRADE.F12]\r\nTradePath01=/opt/other\r\n");
    const SImpSoftResult r = ScanOne(IMP_SOFT_QL);
    EXPECT_TRUE(r.securities.empty());
    EXPECT_EQ(Pairs(r), (Trusts{{"钱龙导入委托", "/opt/ql1"}, {"乙", "/opt/ql3"}}));
}

TEST_F(SoftFolderScanTest, DzhBlockCodeFilesOfFourPlusTwelveNBytes)
{
    // 4 + 12n + 5 bytes: n codes, the 5 trailing bytes ignored
    Put("userData/block/自选股.blk", U32(0) + Record("SH600000") + Record("SZ000002") + "12345");
    Put("userData/block/自选2.BLK", U32(0) + Record("SZ000001"));
    Put("userData/block/其它.blk", U32(0) + Record("SZ000001"));
    const SImpSoftResult r = ScanOne(IMP_SOFT_DZH);
    // SZ000001 stands in two of the files but is listed once.
    EXPECT_EQ(Codes(r), (std::vector<std::string>{"SZ000001", "SH600000", "SZ000002"}));
    EXPECT_FALSE(r.hasTrust);
}

TEST_F(SoftFolderScanTest, FoxArchivesAndOptionIni)
{
    // The literal is split after \x02 because a and b are hex digits and would otherwise be read
    // as part of the escape. The last number is the count of the 12-byte records that follow.
    const std::string archive = U32(1) + U32(2) + U32(3) + std::string("\x02" "ab\x00", 4) + U32(2) +
                                Record("SZ000002") + Record("SH600000");
    Put("stkblock/自选股.SBK", archive);
    Put("System/option.ini", Gbk("[System]\r\nAppName=飞狐交易师专业版\r\n[ThirdPart]\r\nTradeSysPath=/opt/fox\r\n"));
    const SImpSoftResult r = ScanOne(IMP_SOFT_FOX);
    EXPECT_EQ(Codes(r), (std::vector<std::string>{"SZ000002", "SH600000"}));
    EXPECT_EQ(r.name, "飞狐交易师专业版");
    EXPECT_EQ(Pairs(r), (Trusts{{"飞狐交易师导入委托", "/opt/fox"}}));
}

TEST_F(SoftFolderScanTest, AFolderWithNothingGivesNoResult)
{
    // Well formed, but SH999999 is not in the list, so even the matching layout has nothing to
    // report.
    Put("T0002/blocknew/ZXG.blk", "1999999\r\n");
    std::vector<SImpSoftResult> results;
    for (const SImpSoftItem& item : GetImpSoftItems())
        EXPECT_FALSE(ScanSoftFolder(dir.Path(), item.kind, list, results)) << item.name;
    // Kind 2 belongs to no layout: the scan fails and its name is empty.
    EXPECT_FALSE(ScanSoftFolder(dir.Path(), 2, list, results));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(GetImpSoftName(2), "");
}

TEST(SoftFolderPieces, ListLinesItemsAndUserName)
{
    const std::pair<std::string, std::string> lines[] = {
        {"1600000", "SH600000"}, {"0000001", "SZ000001"}, {"600000", ""}, {"16000000", ""}, {"A123456", "A123456"}};
    for (const auto& [line, code] : lines)
        EXPECT_EQ(TdxListLineCode(line), code) << line;
    // An unknown market number or word leaves the code without a prefix, as with abc:1. Items
    // without a colon or with a negative market are dropped, and a second colon ends the code, so
    // 9:3:4 gives 3.
    EXPECT_EQ(ThsListCodes("17:600000,33:000001,x,abc:1,-5:2,9:3:4"),
              (std::vector<std::string>{"SH600000", "SZ000001", "1", "3"}));
    EXPECT_EQ(ThsUserName("12345"), "");
    // The length is given explicitly because the text holds a zero byte, which ends the user name.
    EXPECT_EQ(ThsUserName(std::string("12345ab\0cd", 10)), "ab");
    EXPECT_EQ(ThsUserName("12345abc"), "abc");
    // The first four bytes are 0xF4240, that is 1000000, giving SZ000000; the two left over do not
    // make a number.
    EXPECT_EQ(YmListCodes(std::string("\x40\x42\x0F\x00\x01\x00", 6)), (std::vector<std::string>{"SZ000000"}));
}

TEST(SoftFolderPieces, OnlyExistingExecutableFilesAreRunnable)
{
    TempDir dir;
    const std::string plain = dir.File("plain"), runnable = dir.File("run");
    std::ofstream(plain) << "x";
    std::ofstream(runnable) << "x";
    ::chmod(runnable.c_str(), 0700);
    EXPECT_FALSE(IsRunnableProgram(plain));
    EXPECT_TRUE(IsRunnableProgram(runnable));
    // A directory usually carries execute permission as well, so the permission bits alone are not
    // enough.
    EXPECT_FALSE(IsRunnableProgram(dir.Path()));
    EXPECT_FALSE(IsRunnableProgram(dir.File("missing")));
    EXPECT_FALSE(IsRunnableProgram(""));
}

} // namespace
