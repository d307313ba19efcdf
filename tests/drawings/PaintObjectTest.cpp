// The drawing object on its own: anchors and their locks, moving, the
// kinds' defaults, the pattern anchors, sameness and the record's fields.

#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/drawings/DrawingBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using charttest::SBar;
using charttest::SChartFixture;

// Tests CPaintObject without drawing it, and starts with the equal bars that its chart fixture is
// made of. Link ties an object to the fixture's axes where pixels have to become values, bars or
// times; the tests of defaults, pattern anchors, sameness and copying need no axes. Written and
// ReadBack pass an object through Serialize in a temporary file, so the record tests can compare
// exact bytes, feed in records built by hand, and see which damage throws.
std::vector<SBar> Bars(int n)
{
    return std::vector<SBar>(n, SBar{10, 12, 9, 11, 100});
}

// An object of the kind on the fixture's axes (value v at y = 100 - v, bar i
// at x = 3 + 10 i).
void Link(CPaintObject& o, SChartFixture& f)
{
    o.SetPaneLinks(&f.time, &f.value, &f.list);
    o.SetPaneArea(CRect(0, 0, 200, 100));
}

// In flags, 2 locks the first anchor and 4 the second, so 6 locks both. There is no lock for later
// anchors.
struct SAnchorCase {
    const char* name;
    uint32_t flags;
    std::function<void(CPaintObject&)> act;
    // anchor -> expected screen point after the act
    std::vector<std::pair<int, CPoint>> expected;
};

class AnchorCases : public ::testing::TestWithParam<SAnchorCase> {};

TEST_P(AnchorCases, MoveOnlyTheUnlockedAnchors)
{
    SChartFixture f(Bars(20));
    CPaintObject o(PAINT_TRIANGLE);
    Link(o, f);
    o.m_dwFlags = GetParam().flags;
    // The anchors start at (10, 50), (20, 50) and (30, 50), which are the points expected wherever
    // a lock or a bad index stops the act. Index 16 is the first one past the sixteen anchors.
    for (int i = 0; i < 3; ++i)
        o.SetAnchor(10 * (i + 1), 50, i, 50.0f);
    GetParam().act(o);
    for (const auto& [anchor, point] : GetParam().expected)
        EXPECT_EQ(o.m_pt[anchor], point) << GetParam().name << " anchor " << anchor;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnchorCases,
    ::testing::Values(
        SAnchorCase{"first locked", 2, [](CPaintObject& o) { o.SetAnchorPoint(77, 7, 0, 3.0f); },
                    {{0, CPoint(10, 50)}}},
        SAnchorCase{"second locked", 4, [](CPaintObject& o) { o.SetAnchorPoint(77, 7, 1, 3.0f); },
                    {{1, CPoint(20, 50)}}},
        SAnchorCase{"third anchor whatever the flags", 6, [](CPaintObject& o) { o.SetAnchorPoint(77, 7, 2, 3.0f); },
                    {{2, CPoint(77, 7)}}},
        SAnchorCase{"index outside", 0, [](CPaintObject& o) { o.SetAnchorPoint(77, 7, 16, 3.0f); },
                    {{0, CPoint(10, 50)}, {1, CPoint(20, 50)}, {2, CPoint(30, 50)}}},
        SAnchorCase{"move with both locked", 6, [](CPaintObject& o) { o.MoveBy(5, -10); },
                    {{0, CPoint(10, 50)}, {1, CPoint(20, 50)}, {2, CPoint(35, 40)}}},
        SAnchorCase{"move unlocked", 0, [](CPaintObject& o) { o.MoveBy(5, -10); },
                    {{0, CPoint(15, 40)}, {1, CPoint(25, 40)}, {2, CPoint(35, 40)}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the case
        // names are replaced. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(PaintObject, MovingChangesTheValueByTheAxisAndFixesIt)
{
    SChartFixture f(Bars(20));
    CPaintObject o(PAINT_SEGMENT);
    Link(o, f);
    o.SetAnchor(13, 60, 0, 40.0f);
    o.SetAnchor(33, 70, 1, kNoAnchorValue);
    o.MoveBy(10, -20);
    // y goes from 60 to 40, which is the value 60 on this axis. The second anchor was set without
    // a value; moving gives it one, so its pending mark is cleared.
    EXPECT_FLOAT_EQ(o.m_fValue[0], 60.0f);
    EXPECT_EQ(o.m_bValuePending[1], 0u);
}

TEST(PaintObject, NoValueTakesTheValueAtTheScreenY)
{
    SChartFixture f(Bars(20));
    CPaintObject o(PAINT_SEGMENT);
    Link(o, f);
    // FLT_MIN marks "no value given", so ScreenToAnchors takes 100 - 25 = 75 from the axis. The
    // second anchor has the same y but keeps its given 12.5. The bars come from x: (23 - 3) / 10 =
    // 2 and (43 - 3) / 10 = 4.
    o.SetAnchor(23, 25, 0, FLT_MIN);
    o.SetAnchor(43, 25, 1, 12.5f);
    o.ScreenToAnchors();
    EXPECT_FLOAT_EQ(o.m_fValue[0], 75.0f);
    EXPECT_FLOAT_EQ(o.m_fValue[1], 12.5f);
    EXPECT_FLOAT_EQ(o.m_fBarPos[0], 2.0f);
    EXPECT_EQ(o.m_dwTime[1], f.time.GetTimeAt(4));
}

TEST(PaintObject, SetAnchorPointWithNanLeavesTheValuePending)
{
    CPaintObject o(PAINT_SEGMENT);
    // No axes are linked here: the point is taken at once, and the value stays marked as still to
    // be found.
    o.SetAnchorPoint(5, 6, 0, std::nanf(""));
    EXPECT_EQ(o.m_bValuePending[0], 1u);
    EXPECT_EQ(o.m_pt[0], CPoint(5, 6));
}

// levels and extraValues may be shorter than the counts; only the entries listed are compared, so
// an empty list leaves the contents unchecked.
struct SDefaultsCase {
    int kind;
    int anchors, params, extras;
    std::vector<float> levels;
    std::vector<uint32_t> extraValues; // the first ones expected
};

class KindDefaults : public ::testing::TestWithParam<SDefaultsCase> {};

TEST_P(KindDefaults, AreTheKindsOwn)
{
    const SDefaultsCase& c = GetParam();
    CPaintObject o(c.kind);
    EXPECT_EQ(o.m_nAnchorCount, c.anchors);
    EXPECT_EQ(o.m_nParamCount, c.params);
    EXPECT_EQ(o.m_nExtraCount, c.extras);
    for (size_t i = 0; i < c.levels.size(); ++i)
        EXPECT_FLOAT_EQ(o.m_fParam[i], c.levels[i]) << i;
    for (size_t i = 0; i < c.extraValues.size(); ++i)
        EXPECT_EQ(o.m_extra[i], c.extraValues[i]) << i;
    // A new object's anchors already hold the value 10, but it is marked pending, so it doesn't
    // count as settled.
    for (int i = 0; i < o.m_nAnchorCount; ++i) {
        EXPECT_FLOAT_EQ(o.m_fValue[i], 10.0f);
        EXPECT_EQ(o.m_bValuePending[i], 1u);
    }
}

// For kinds with levels, the extra count is the two option switches plus one switch for each
// level: kind 24 has five levels and 2 + 5 = 7 extra values, with the level switches on from the
// start. Kind 52 has the same layout with them off.
INSTANTIATE_TEST_SUITE_P(
    Table, KindDefaults,
    ::testing::Values(
        SDefaultsCase{12, 2, 4, 2, {0, 0, 0, 0}, {0, 0}},
        SDefaultsCase{2, 2, 2, 0, {0, 0}, {}},
        SDefaultsCase{61, 2, 2, 0, {0, 0}, {}},
        // an option kind keeps room for its two switches
        SDefaultsCase{3, 2, 0, 2, {}, {0, 0}},
        SDefaultsCase{24, 2, 5, 7, {0.191f, 0.382f, 0.5f, 0.618f, 0.809f}, {0, 0, 1, 1, 1, 1, 1}},
        SDefaultsCase{52, 2, 5, 7, {1.382f, 1.618f, 2, 2.382f, 2.618f}, {0, 0, 0, 0, 0, 0, 0}},
        SDefaultsCase{44, 2, 0, 2, {}, {1, 0}},
        SDefaultsCase{10, 9, 0, 2, {}, {}},
        // seventeen levels and their switches fill all twenty extra values
        SDefaultsCase{56, 2, 17, 19, {4, 9, 16}, {0, 0, 1, 1}}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(PaintObject, KindsHeldToTheDataDoNotExtendBeyondIt)
{
    for (int kind : {6, 41, 42, 43})
        EXPECT_EQ(CPaintObject(kind).m_bExtendBeyondData, 0u) << kind;
    EXPECT_EQ(CPaintObject(12).m_bExtendBeyondData, 1u);
}

// further holds the points expected from the third anchor on, so entry i belongs to anchor i + 2.
struct SPatternCase {
    int kind;
    CPoint first, second;
    std::vector<CPoint> further;
};

class PatternAnchors : public ::testing::TestWithParam<SPatternCase> {};

TEST_P(PatternAnchors, FollowTheFirstTwo)
{
    const SPatternCase& c = GetParam();
    CPaintObject o(c.kind);
    o.SetAnchor(c.first.x, c.first.y, 0, 1.0f);
    o.SetAnchor(c.second.x, c.second.y, 1, 1.0f);
    // Works on screen points alone, with no axes linked, and needs the first two anchors in place.
    // In the kind 9 case these are 10 apart with a rise of 30: the further anchors keep the step
    // of 10, and their heights are parts of that rise, such as 90 (a third of it up from 100) and
    // 40 (twice it).
    o.BuildPatternAnchors();
    for (size_t i = 0; i < c.further.size(); ++i)
        EXPECT_EQ(o.m_pt[i + 2], c.further[i]) << "anchor " << i + 2;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternAnchors,
    ::testing::Values(
        SPatternCase{9, {0, 100}, {10, 70}, {{20, 90}, {30, 40}, {40, 50}, {50, 20}}},
        SPatternCase{8, {0, 100}, {10, 60}, {{20, 90}, {30, 40}}},
        SPatternCase{15, {0, 100}, {10, 60}, {{20, 100}, {30, 60}, {40, 100}}},
        SPatternCase{16, {0, 100}, {10, 60}, {{20, 100}, {30, 20}, {40, 100}, {50, 60}, {60, 100}}}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(PaintObject, SamenessComparesKindValuesAndTimesOfItsOwnAnchors)
{
    CPaintObject a(PAINT_SEGMENT), b(PAINT_SEGMENT);
    for (int i = 0; i < 2; ++i) {
        a.m_fValue[i] = b.m_fValue[i] = 10.0f;
        a.m_dwTime[i] = b.m_dwTime[i] = 1000u + i;
    }
    b.m_fValue[0] = 0.0f;
    // Values are compared with a tolerance, so this tiny difference from 0 doesn't make the
    // drawings differ.
    a.m_fValue[0] = FLT_MIN / 2; // differs by less than FLT_MIN
    EXPECT_TRUE(a.IsSameAs(&b));
    b.m_dwTime[1] = 5;
    EXPECT_FALSE(a.IsSameAs(&b));
    EXPECT_FALSE(a.IsSameAs(nullptr));

    CPaintObject three(PAINT_TRIANGLE), two(PAINT_TRIANGLE);
    // The object asked compares only as many anchors as it has itself, so the differing time of
    // the third anchor isn't looked at.
    two.m_nAnchorCount = 2;
    for (int i = 0; i < 3; ++i)
        three.m_dwTime[i] = two.m_dwTime[i] = 7;
    three.m_dwTime[2] = 99;
    EXPECT_TRUE(two.IsSameAs(&three));
}

TEST(PaintObject, CopyTakesTheDrawingButNotTheWorkingState)
{
    CPaintObject source(PAINT_GOLDEN);
    source.SetAnchor(4, 5, 0, 7.0f);
    source.m_nHitAnchor = 2;
    source.m_bPersist = 0;
    source.m_strText = "x";
    // A new golden section has this level switch on, so finding 0 in the copy shows that the
    // source's own switches were taken, not the kind's defaults.
    source.m_extra[3] = 0;
    CPaintObject copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.m_nKind, PAINT_GOLDEN);
    EXPECT_EQ(copy.m_pt[0], CPoint(4, 5));
    EXPECT_EQ(copy.m_bValuePending[0], 1u);
    // The hit anchor and the persist mark stay as the new object had them, though the source held
    // 2 and 0.
    EXPECT_EQ(copy.m_nHitAnchor, 0);
    EXPECT_EQ(copy.m_bPersist, 1u);
    EXPECT_EQ(copy.m_extra[3], 0u);
    EXPECT_EQ(copy.m_nParamCount, 5);
}

std::string Written(CPaintObject& o)
{
    TempDir dir;
    const std::string path = dir.File("o.bin");
    {
        // The file is declared before the archive, so the archive goes first. Archive and file are
        // both closed by the end of this block, before the bytes are read back.
        CFile file;
        EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
        ar.Close();
    }
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
}

// Loads into a default object, so kind and counts must come from the bytes. An exception from
// Serialize passes straight to the caller, which the damage tests rely on.
std::unique_ptr<CPaintObject> ReadBack(const std::string& bytes)
{
    TempDir dir;
    const std::string path = dir.File("o.bin");
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    CFile file;
    EXPECT_TRUE(file.Open(path, CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    auto o = std::make_unique<CPaintObject>();
    o->Serialize(ar);
    return o;
}

TEST(PaintObjectRecord, TextWithoutItsOwnFontWritesNoFontBytes)
{
    CPaintObject o(PAINT_TEXT);
    o.m_nAnchorCount = 1;
    o.m_strText = "ab";
    const std::string bytes = Written(o);
    // versions 4, counts 8, one anchor 20, parameter count 4, then the font flag
    const size_t at = 4 + 8 + 20 + 4;
    drawtest::CBytes expected;
    expected.U32(0).Text("ab").U32(0);
    EXPECT_EQ(bytes.substr(at, expected.bytes.size()), expected.bytes);
    // Sixteen bytes follow the empty extra list: four 32-bit fields, with the colour first, the
    // pen width second and the flags last.
    EXPECT_EQ(bytes.size(), at + expected.bytes.size() + 16);
}

TEST(PaintObjectRecord, OptionSwitchesOfAKindWithoutLevelsSurviveARestart)
{
    CPaintObject o(PAINT_SEGMENT);
    // The count says there are no switches although two are set. Writing or reading has to bring
    // the count back to 2, or both would be lost.
    o.m_nExtraCount = 0; // as a file of the old form holds it
    o.m_extra[0] = 1;
    o.m_extra[1] = 1;
    const auto back = ReadBack(Written(o));
    EXPECT_EQ(back->m_nExtraCount, 2);
    EXPECT_EQ(back->m_extra[0], 1u);
    EXPECT_EQ(back->m_extra[1], 1u);
}

TEST(PaintObjectRecord, CountsBeyondTheArraysAreReadThroughAndDropped)
{
    // 18 anchors, 22 parameters and 22 extra values: the rest still lines up.
    drawtest::CBytes b;
    // Two 16-bit versions, then the anchor count and the kind.
    b.U16(1).U16(1).U32(18).U32(3);
    for (int i = 0; i < 18; ++i)
        drawtest::Anchor(b, static_cast<float>(i), 0, 0, 0, 0);
    b.U32(22);
    for (int i = 0; i < 22; ++i)
        b.F32(static_cast<float>(i));
    b.U32(22);
    for (int i = 0; i < 22; ++i)
        b.U32(i);
    b.U32(0x112233).U32(3).U32(2).U32(6);
    const auto o = ReadBack(b.bytes);
    // The arrays hold 16 anchors, 20 parameters and 20 extra values. The two surplus entries of
    // each list must still be read from the file; otherwise the colour, pen width and flags
    // checked below would be taken from the wrong place.
    EXPECT_EQ(o->m_nAnchorCount, 16);
    EXPECT_EQ(o->m_nParamCount, 20);
    EXPECT_EQ(o->m_nExtraCount, 20);
    EXPECT_EQ(o->m_crColour, 0x112233u);
    EXPECT_EQ(o->m_nPenWidth, 3);
    EXPECT_EQ(o->m_dwFlags, 6u);
}

TEST(PaintObjectRecord, ACountTheFileCannotHoldIsAnError)
{
    // An anchor takes 20 bytes, so this count asks for 20 GiB while only 40 bytes follow. In 32
    // bits, 0x40000000 * 20 wraps round to 0, so a size check has to be done in a wider type.
    drawtest::CBytes b;
    b.U16(1).U16(1).U32(0x40000000).U32(3).Zeros(40);
    EXPECT_THROW(ReadBack(b.bytes), CArchiveException);
}

} // namespace

namespace {

// One segment record with its first anchor's fields as given.
std::string SegmentRecord(float value, float bar, float x, float y)
{
    drawtest::CBytes b;
    b.U16(1).U16(1).U32(2).U32(PAINT_SEGMENT);
    drawtest::Anchor(b, value, bar, 0, x, y);
    drawtest::Anchor(b, 50, 8, 0, 83, 50);
    // No parameters, two option switches that are both off, then colour, pen width 1 and two zero
    // fields, the last being the flags. The layout has to equal what Serialize writes, because the
    // far-anchor test compares whole records.
    b.U32(0).U32(2).U32(0).U32(0).U32(0x0099FF).U32(1).U32(0).U32(0);
    return b.bytes;
}

TEST(PaintObjectRecord, AnAnchorThatIsNoNumberIsDamageAndAFarOneIsKeptAsItStands)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        // Each row has one field that is NaN or infinite, among them the stored screen x and y, so
        // a check of the value alone wouldn't be enough.
        float value, bar, x, y;
    } damaged[] = {{nan, 2, 0, 0}, {inf, 2, 0, 0}, {-inf, 2, 0, 0}, {1, nan, 0, 0}, {1, 2, inf, 0}, {1, 2, 0, nan}};
    for (const auto& d : damaged)
        EXPECT_THROW(ReadBack(SegmentRecord(d.value, d.bar, d.x, d.y)), CArchiveException)
            << d.value << " " << d.bar << " " << d.x << " " << d.y;
    const std::string far = SegmentRecord(1e30f, 2, -1e30f, 3e38f);
    const auto o = ReadBack(far);
    EXPECT_EQ(o->m_fValue[0], 1e30f);
    // -1e30 and 3e38 don't fit in an int, so the screen coordinates can only come back byte for
    // byte if they are kept as read and not rebuilt from m_pt.
    EXPECT_EQ(Written(*o), far);
}

} // namespace
