// The pattern files: .ptx and .ptm byte for byte against a Python reader of
// the layout tables and back; the start-up load of the methods (defaults
// for an empty folder or a single file); damaged files told and set aside,
// never deleted; names that cannot be one file name refused.

#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "screening/Condition.h"
#include "screening/PatternMatch.h"
#include "securities/Securities.h"
#include "tests/screening/PatternFixtures.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace pattern_test;
using Fields = std::vector<std::vector<std::string>>;

// Nine significant digits tell any two float values apart, so a stored value that is off by its
// last bit gives a different text: 0.1f comes out as 0.100000001.
std::string F(float v)
{
    return Format("%.9g", double(v));
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Appends to what out already holds, so the same rows serve a .ptm file on their own and, through
// PatternFields, the method held inside a .ptx file. The "itemN." prefix keeps the rows of several
// items apart.
void AddMethodFields(Fields& out, const CPMCondition& method)
{
    out.push_back({"method.name", method.m_strName});
    out.push_back({"method.items", std::to_string(method.GetCount())});
    for (int i = 0; i < method.GetCount(); ++i) {
        const CPMConditionObj* item = method.GetItem(i);
        const std::string p = "item" + std::to_string(i) + ".";
        out.push_back({p + "measure", std::to_string(item->m_nMeasure)});
        out.push_back({p + "ratio", F(item->m_fRatio)});
        out.push_back({p + "weight", std::to_string(item->m_nWeight)});
        out.push_back({p + "enabled", std::to_string(item->m_bEnabled)});
        out.push_back({p + "builtin", std::to_string(item->m_bBuiltIn)});
        // A built-in item ends here. The rows below dereference m_pCondition, which in this file
        // is set for the indicator item alone.
        if (item->m_bBuiltIn)
            continue;
        const CCondition& c = *item->m_pCondition;
        const std::string q = p + "cond.";
        // Both versions are fixed expectations and not members of c, so a change of the stored
        // version has to be made here as well.
        out.push_back({q + "version", "1"});
        out.push_back({q + "subversion", "1"});
        out.push_back({q + "kind", std::to_string(c.m_nKind)});
        out.push_back({q + "period", std::to_string(c.m_wPeriod)});
        out.push_back({q + "count", std::to_string(c.m_nParamCount)});
        out.push_back({q + "name", c.m_strName});
        // Only the first m_nParamCount values get a row, the number given two rows above.
        for (int k = 0; k < c.m_nParamCount; ++k)
            out.push_back({q + "value" + std::to_string(k), F(c.m_fParams[k])});
        out.push_back({q + "line", std::to_string(c.m_test.m_wLineIndex)});
        out.push_back({q + "operator", std::to_string(c.m_test.m_wOperator)});
        out.push_back({q + "value1", F(c.m_test.m_fValue1)});
        out.push_back({q + "value2", F(c.m_test.m_fValue2)});
        out.push_back({q + "line1", std::to_string(c.m_test.m_bValue1IsLine)});
        out.push_back({q + "line2", std::to_string(c.m_test.m_bValue2IsLine)});
    }
    // The default flag comes after all the items, not beside the name, and so its row stands last.
    out.push_back({"method.default", std::to_string(method.m_bDefault)});
}

// Builds the expected rows of a .ptx from the pattern in memory: a common head, then either the
// points of a trend or the method, times and bars of a bars pattern. Both damage offsets in
// DamagedFilesAreToldOnceAndSetAside count on this order of values.
Fields PatternFields(const CPatternMatch& p)
{
    Fields out = {{"subversion", "1"}, {"version", "1"}, {"kind_id", "507"}, {"state", "1"}, {"count", "0"},
                  {"name", p.m_strName}, {"description", p.m_strDescription}, {"kind", std::to_string(p.m_wKind)},
                  {"length", std::to_string(p.m_dwLength)}, {"min_degree", F(p.m_fMinDegree)},
                  {"reserved1", std::to_string(p.m_dwReserved1)}, {"reserved2", std::to_string(p.m_dwReserved2)},
                  {"work_length", std::to_string(p.m_dwWorkLength)}};
    // A trend ends with its points and returns early, so a .ptx of this kind has no rows for a
    // security, a method or bars.
    if (p.m_wKind == PATTERN_KIND_TREND) {
        out.push_back({"points", std::to_string(p.m_wPointCount)});
        out.push_back({"top", F(p.m_fTopValue)});
        out.push_back({"bottom", F(p.m_fBottomValue)});
        for (int i = 0; i < p.m_wPointCount; ++i) {
            out.push_back({"point" + std::to_string(i) + ".x", F(p.m_points[i].x)});
            out.push_back({"point" + std::to_string(i) + ".y", F(p.m_points[i].y)});
        }
        return out;
    }
    out.push_back({"method_text", p.m_strMethodText});
    // The flag decides whether a code follows: the pattern without a security gives "0" and no
    // code row, not an empty code.
    out.push_back({"has_security", p.m_pSecurity ? "1" : "0"});
    if (p.m_pSecurity)
        out.push_back({"code", p.m_pSecurity->GetFullCode()});
    out.push_back({"has_method", "1"});
    AddMethodFields(out, *p.m_pMethod);
    out.push_back({"first_time", std::to_string(p.m_dwFirstBarTime)});
    out.push_back({"last_time", std::to_string(p.m_dwLastBarTime)});
    out.push_back({"bar_count", std::to_string(p.BarCount())});
    // The pattern without bars has m_pBars reset, so the pointer is used only behind this check.
    // Such a file ends with bar_count 0 and has no cycle, adjust or n row.
    if (p.BarCount() > 0) {
        out.push_back({"cycle", std::to_string(p.m_pBars->m_wCycle)});
        out.push_back({"cycle_param", std::to_string(p.m_pBars->m_wCycleParam)});
        out.push_back({"adjust", std::to_string(p.m_pBars->m_dwAdjustFlags)});
        out.push_back({"n", std::to_string(p.BarCount())});
        for (int i = 0; i < p.BarCount(); ++i) {
            const SHisData& b = *p.m_pBars->GetBar(i);
            // One row per bar: the time as a whole number and six floats, joined by spaces. These
            // are the seven four-byte values behind the 28 bytes per bar used in the damage test.
            out.push_back({"bar" + std::to_string(i), std::to_string(b.time) + " " + F(b.open) + " " + F(b.high) + " " +
                                                          F(b.low) + " " + F(b.close) + " " + F(b.volume) + " " +
                                                          F(b.amount)});
        }
    }
    return out;
}

// The path starts from the source directory set at build time, so the script is found whatever the
// working directory of the test run is.
std::string Reader()
{
    return std::string(MORAINE_SOURCE_DIR) + "/tests/screening/pattern_file_reader.py";
}

// EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed read is
// reported with its path and the caller goes on with the bytes as they are.
std::string Read(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Bytes of a .ptx without its save time (offset 8), which every save stamps anew.
std::string WithoutSaveTime(std::string bytes)
{
    // A file too short to hold bytes 8 to 11 is returned as it is; replace would throw if offset 8
    // lay past the end. The four bytes become zeros instead of being cut, so later offsets stay
    // the same.
    if (bytes.size() >= 12)
        bytes.replace(8, 4, 4, '\0');
    return bytes;
}

class PatternFilesTest : public ::testing::Test {
protected:
    // A pattern of 20 real bars of security, matched by price, volume and MA5.
    std::unique_ptr<CPatternMatch> BarsPattern()
    {
        auto p = std::make_unique<CPatternMatch>();
        // The list and the tree belong to the fixture and are only pointed at, so a pattern made
        // here must not outlive the test that asked for it.
        p->m_pSecurities = &market.list;
        p->m_pMethod->m_pTree = tree.get();
        p->m_wKind = PATTERN_KIND_BARS;
        p->m_strName = "头肩底";
        p->m_strDescription = "三次探底\r\n第二次最低";
        p->m_strMethodText = "比例及权重: ";
        p->m_pSecurity = security;
        p->m_fMinDegree = 75.5f;
        p->m_dwReserved2 = 3;
        p->m_dwFirstBarTime = 1700000000u;
        // Twenty daily bars span 19 steps, so this is 1701641600, the time RandomBars gives its
        // last bar.
        p->m_dwLastBarTime = 1700000000u + 19 * 86400u;
        p->m_pBars = ListOf(RandomBars(20, 7));
        p->m_pBars->m_dwAdjustFlags = 2;
        p->m_pMethod->m_strName = "我的方法";
        p->m_pMethod->GetItem(PM_MEASURE_VOLUME)->m_bEnabled = 1;
        p->m_pMethod->GetItem(PM_MEASURE_VOLUME)->m_nWeight = 50;
        // The item is made with new because the method goes on using it after this function has
        // returned; Add takes the bare pointer.
        auto* indicator = new CPMConditionObj;
        indicator->m_pCondition = std::make_unique<CCondition>();
        indicator->m_pCondition->SetFormula(tree->FindFormula("MA5", 0), 8);
        indicator->m_bBuiltIn = 0;
        indicator->m_bEnabled = 1;
        p->m_pMethod->Add(indicator);
        // Must come last: the ratios are worked out from the enabled flags and weights, so an item
        // added or changed after this call would not be counted in them.
        p->m_pMethod->NormaliseRatios();
        return p;
    }

    std::unique_ptr<CFormulaTree> tree = BuildFormulas();
    marketgen::CTestMarket market;
    // This initialiser calls market, so market has to stay declared above it.
    CSecurities* security = market.Add("SH600036", "招商银行");
    // Declared last and so destroyed first: the pattern folder and the message handler are put
    // back while the tree and the market still exist.
    CPatternFolderScope scope;
};

// Two independent checks for each pattern. The Python reader compares the saved file with the rows
// of the object, which catches an error that Save and Load share; loading and saving again then
// shows that Load drops nothing, even where no row names it.
TEST_F(PatternFilesTest, PatternsAreTheTablesByteForByteAndReadBack)
{
    std::vector<std::unique_ptr<CPatternMatch>> patterns;
    auto trend = std::make_unique<CPatternMatch>();
    trend->m_strName = "上升通道";
    trend->m_strDescription = "先抑后扬";
    // A new pattern already has its end points at 0 and 49, so these two fall between them and the
    // file holds four points.
    ASSERT_TRUE(trend->AddPoint(20.0f, 9.25f));
    ASSERT_TRUE(trend->AddPoint(35.0f, 5.5f));
    trend->m_dwWorkLength = 50;
    patterns.push_back(std::move(trend));
    patterns.push_back(BarsPattern());
    auto bare = BarsPattern(); // no security, no bars
    bare->m_strName = "空白";
    bare->m_pSecurity = nullptr;
    bare->m_pBars.reset();
    patterns.push_back(std::move(bare));

    for (const auto& p : patterns) {
        SCOPED_TRACE(p->m_strName);
        ASSERT_TRUE(p->Save(p->m_strName));
        const std::string path = scope.folder() + p->m_strName + ".ptx";
        const pycheck::Result check = pycheck::Run(Reader(), path, pycheck::JsonRows(PatternFields(*p)));
        EXPECT_EQ(check.exitCode, 0) << check.output;

        CPatternMatch back;
        // Both are set before Load, which looks up the stored security code in the list and the
        // stored formula in the tree. That is why the security can be compared as a pointer below.
        back.m_pSecurities = &market.list;
        back.m_pMethod->m_pTree = tree.get();
        ASSERT_EQ(back.Load(p->m_strName), 1);
        EXPECT_EQ(back.m_pSecurity, p->m_pSecurity);
        // The title "again" names the file only. The name inside comes from m_strName, so the
        // bytes can still equal those of the first file.
        ASSERT_TRUE(back.Save("again"));
        EXPECT_EQ(WithoutSaveTime(Read(scope.folder() + "again.ptx")), WithoutSaveTime(Read(path)));
    }
    EXPECT_TRUE(scope.messages.empty());
}

TEST_F(PatternFilesTest, MethodsAreTheTableByteForByteAndReadBack)
{
    CPMConditionGroup group;
    // The loop below reads the files of both default methods though no Save is called for them
    // here, so CreateDefaults has to write them itself.
    group.CreateDefaults();
    ASSERT_EQ(group.GetCount(), 2);
    // The price method keeps its new ratios until copied; the other is normalised.
    EXPECT_EQ(group.GetMethod(0)->GetItem(0)->m_fRatio, 100.0f);
    EXPECT_EQ(group.GetMethod(1)->GetItem(0)->m_fRatio, 0.5f);
    EXPECT_EQ(group.GetMethod(1)->GetItem(1)->m_fRatio, 0.5f);
    std::unique_ptr<CPatternMatch> withIndicator = BarsPattern();
    ASSERT_TRUE(withIndicator->m_pMethod->Save("我的方法"));

    for (const CPMCondition* method : {group.GetMethod(0), group.GetMethod(1), withIndicator->m_pMethod.get()}) {
        SCOPED_TRACE(method->m_strName);
        const std::string path = scope.folder() + method->m_strName + ".ptm";
        Fields fields;
        AddMethodFields(fields, *method);
        const pycheck::Result check = pycheck::Run(Reader(), path, pycheck::JsonRows(fields));
        EXPECT_EQ(check.exitCode, 0) << check.output;

        CPMCondition back;
        back.m_pTree = tree.get();
        ASSERT_EQ(back.Load(method->m_strName), 1);
        ASSERT_TRUE(back.Save("again"));
        // Compared whole, without WithoutSaveTime: a .ptm holds no time of saving, so two saves of
        // one method are equal in every byte.
        EXPECT_EQ(Read(scope.folder() + "again.ptm"), Read(path));
    }
}

// Three rounds on one folder, each starting from the files the round before left, so their order
// matters. A new group in each round shows that the methods come from disk and not from memory.
TEST_F(PatternFilesTest, StartUpMakesTheDefaultsUnlessTwoMethodsLoad)
{
    {
        CPMConditionGroup empty;
        empty.LoadAll();
        ASSERT_EQ(empty.GetCount(), 2);
        EXPECT_EQ(empty.GetMethod(0)->m_strName, "价格匹配");
        EXPECT_EQ(empty.GetMethod(1)->m_strName, "价量综合匹配");
        EXPECT_TRUE(Exists(scope.folder() + "价格匹配.ptm"));
        EXPECT_TRUE(Exists(scope.folder() + "价量综合匹配.ptm"));
    }
    // Removes what the first round wrote, so that the user's own method is the only file in the
    // second round.
    for (const char* name : {"价格匹配", "价量综合匹配"})
        std::filesystem::remove(scope.folder() + name + std::string(".ptm"));
    CPMCondition own;
    own.m_strName = "自定义";
    ASSERT_TRUE(own.Save(own.m_strName));
    {
        // A single method is dropped for this run and the defaults are made.
        CPMConditionGroup one;
        one.LoadAll();
        ASSERT_EQ(one.GetCount(), 2);
        EXPECT_EQ(one.FindByName("自定义"), nullptr);
        // Dropped from the list does not mean deleted: the file stays. With the two defaults just
        // written, it makes the three methods that the last round loads.
        EXPECT_TRUE(Exists(scope.folder() + "自定义.ptm"));
    }
    CPMConditionGroup three;
    three.LoadAll();
    ASSERT_EQ(three.GetCount(), 3);
    EXPECT_EQ(three.GetMethod(0)->m_strName, "价格匹配");
    EXPECT_EQ(three.GetMethod(1)->m_strName, "价量综合匹配");
    EXPECT_EQ(three.GetMethod(2)->m_strName, "自定义");
}

TEST_F(PatternFilesTest, AnIndicatorItemWhoseFormulaIsGoneIsLeftOut)
{
    std::unique_ptr<CPatternMatch> p = BarsPattern();
    ASSERT_TRUE(p->m_pMethod->Save("带指标"));
    CFormulaTree other; // holds no MA5
    CPMCondition back;
    back.m_pTree = &other;
    // A missing formula does not fail the load. Of the six items saved, the five built-in ones
    // come back and the MA5 item is left out.
    ASSERT_EQ(back.Load("带指标"), 1);
    EXPECT_EQ(back.GetCount(), kBuiltInMeasureCount);
}

TEST_F(PatternFilesTest, DamagedFilesAreToldOnceAndSetAside)
{
    auto good = std::make_unique<CPatternMatch>();
    good->m_strName = "好";
    ASSERT_TRUE(good->Save("好"));
    const std::string goodBytes = Read(scope.folder() + "好.ptx");
    std::unique_ptr<CPatternMatch> bars = BarsPattern();
    ASSERT_TRUE(bars->Save("K线"));
    const std::string barBytes = Read(scope.folder() + "K线.ptx");

    // The point count of the trend file stands after the header, the name
    // ("好", two bytes), the description and six words; the bar count near
    // the end of the bars file.
    const size_t pointCountAt = 16 + 3 + 1 + 2 + 4 * 5;
    ASSERT_EQ(goodBytes.substr(pointCountAt, 2), std::string("\x02\x00", 2));
    std::vector<SDamageCase> cases = DamageCasesOf(goodBytes);
    // Works on a copy and overwrites as many bytes as with holds, so the length stays the same and
    // offsets taken from the good file still fit.
    auto patched = [](std::string bytes, size_t at, const std::string& with) { return bytes.replace(at, with.size(), with); };
    // 0x0258 is 600, low byte first. The 4800 zero bytes added are room for 600 points of eight
    // bytes, so the refusal has to come from the count and not from a file that ends early.
    const std::string many = patched(goodBytes, pointCountAt, std::string("\x58\x02", 2)) + std::string(600 * 8, '\0');
    // The file ends with the last point, x and then y, four bytes each, so x starts eight bytes
    // before the end. With a length of 50 the bar positions run from 0 to 49, and 50 is the first
    // one outside.
    const std::string atLength = patched(goodBytes, goodBytes.size() - 8, std::string("\x00\x00\x48\x42", 4)); // x = 50
    const std::string outOfOrder = patched(goodBytes, goodBytes.size() - 8, std::string("\x00\x00\x80\xbf", 4)); // x = -1
    // Counted back from the end: 20 bars of 28 bytes, the 12 bytes of cycle, cycle_param, adjust
    // and n, and the four bytes of the count itself. The next line turns that count from 20 into
    // 48.
    const size_t barCountAt = barBytes.size() - 20 * 28 - 12 - 4;
    const std::string moreBars = patched(barBytes, barCountAt, std::string("\x30\x00\x00\x00", 4));
    const std::string longText = patched(goodBytes, 16, std::string("\xff\xfe\xff", 3));
    const std::string otherKind = patched(goodBytes, 4, std::string("\xfc\x01", 2)); // 508
    struct SCase {
        const char* what;
        std::string bytes;
    } own[] = {{"600 points", many}, {"a point at the length", atLength}, {"a point before 0", outOfOrder},
               {"more bars than the file holds", moreBars}, {"a name longer than the file", longText},
               {"another kind id", otherKind}};
    const std::string path = scope.folder() + "损坏.ptx";
    for (const SDamageCase& d : cases) {
        SCOPED_TRACE(d.what);
        // Clears the copy set aside by the case before, which would otherwise satisfy the check
        // even if this load set nothing aside.
        std::filesystem::remove_all(path + ".bad");
        ASSERT_TRUE(MakeDamage(path, d.kind, d.good, pointCountAt - 2));
        scope.messages.clear();
        CPatternMatch p;
        EXPECT_EQ(p.Load("损坏"), 0);
        EXPECT_EQ(scope.messages.size(), 1u);
        // Has to get the same kind, bytes and offset as MakeDamage above, since it judges the
        // result by them.
        EXPECT_TRUE(IsSetAside(path, d.kind, d.good, pointCountAt - 2));
    }
    for (const SCase& c : own) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path + ".bad");
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        scope.messages.clear();
        CPatternMatch p;
        // One of these cases is a bars file with an MA5 item, so the load gets the tree that holds
        // the formula.
        p.m_pMethod->m_pTree = tree.get();
        EXPECT_EQ(p.Load("损坏"), 0);
        EXPECT_EQ(scope.messages.size(), 1u);
        EXPECT_EQ(Read(path + ".bad"), c.bytes);
    }
    // The collection takes the good files only.
    std::filesystem::remove_all(path + ".bad");
    ASSERT_TRUE(WriteFileAtomically(path, many));
    CPatternMatchGroup group;
    group.LoadAll();
    // The two are the trend and the bars file saved at the start; the third .ptx in the folder is
    // the one with 600 points.
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_NE(group.FindByName("好"), nullptr);
}

TEST_F(PatternFilesTest, NamesThatAreNoFileNameReachNoPathOutsideTheFolder)
{
    CPatternMatch p;
    for (const char* name : {"../x", "a/b", "", ".hidden", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p.Save(name), 0);
        EXPECT_EQ(p.Load(name), 0);
        CPMCondition m;
        EXPECT_EQ(m.Save(name), 0);
    }
    // The pattern folder lies directly inside scope.dir, so this is the place "../x" would lead to
    // if it were joined to the folder unchecked.
    EXPECT_FALSE(Exists(scope.dir.File("x.ptx")));
    EXPECT_FALSE(Exists(scope.dir.File("x.ptm")));

    // A method file holding a name that is no file name: deleting it by that
    // name removes the listed file, nothing outside.
    ASSERT_TRUE(WriteFileAtomically(scope.dir.File("x.ptm"), "kept"));
    CPMCondition odd;
    odd.m_strName = "../x";
    ASSERT_TRUE(odd.Save("奇怪"));
    // A second method is needed: with only one loaded, LoadAll would drop it and make the
    // defaults, and "../x" would not be in the group.
    CPMCondition second;
    second.m_strName = "第二";
    ASSERT_TRUE(second.Save("第二"));
    CPMConditionGroup group;
    group.LoadAll();
    ASSERT_NE(group.FindByName("../x"), nullptr);
    // The file to delete is the one the method was loaded from, not one built from its name. A
    // path made from "../x" would hit the file written above.
    group.DeleteMethod("../x");
    EXPECT_EQ(group.FindByName("../x"), nullptr);
    EXPECT_FALSE(Exists(scope.folder() + "奇怪.ptm"));
    EXPECT_TRUE(Exists(scope.dir.File("x.ptm")));

    // A pattern whose stored name is no file name keeps its file's title.
    CPatternMatch named;
    named.m_strName = "../y";
    ASSERT_TRUE(named.Save("标题"));
    CPatternMatch back;
    ASSERT_EQ(back.Load("标题"), 1);
    // Unlike a method, which keeps "../x" as its name, a pattern takes the title of its file. The
    // group therefore finds and removes it by that title.
    EXPECT_EQ(back.m_strName, "标题");
    CPatternMatchGroup patterns;
    patterns.LoadAll();
    ASSERT_NE(patterns.FindByName("标题"), nullptr);
    EXPECT_TRUE(patterns.RemovePattern(patterns.FindByName("标题")));
    EXPECT_FALSE(Exists(scope.folder() + "标题.ptx"));
    EXPECT_FALSE(patterns.RemovePattern(nullptr));
}

} // namespace
