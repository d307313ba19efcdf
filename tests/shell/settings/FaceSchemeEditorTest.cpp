// The appearance page's scheme rules: what becomes of scheme 0 and which
// scheme is current after confirming, saving and deleting schemes, the
// limits, and scheme.dat as it is written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "shell/settings/FaceSchemeEditor.h"
#include "tests/support/TempDir.h"

namespace {

// The tests drive CFaceSchemeEditor, which edits working colours and fonts and passes them to
// CSettingsManager when a scheme is saved or the page is confirmed. Init comes first, then picking
// and editing, then SaveAsScheme, DeleteSelectedScheme or Confirm. Saving and deleting write
// scheme.dat at once, without waiting for Confirm. Two indexes must be kept apart: the scheme
// selected in the editor, and m_nCurrentScheme in the settings, which is the one in use. The
// built-in schemes take indexes 0 to 13, so the first scheme of the user's is 14.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FaceSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SetSystemFolder(dir.Path() + "/");
        settings.LoadSchemes(); // no file: the built-in schemes
    }
    std::vector<COLORREF> Scheme(int s) const
    {
        // A copy, so a test can hold the colours from before a change and compare them afterwards.
        return std::vector<COLORREF>(settings.m_schemes[s], settings.m_schemes[s] + kSchemeColorCount);
    }
    std::vector<COLORREF> Working(const CFaceSchemeEditor& e) const
    {
        return std::vector<COLORREF>(e.WorkingColors(), e.WorkingColors() + kSchemeColorCount);
    }
    // Schemes appended until there are n.
    void FillTo(int n)
    {
        // From the 14 built-in schemes FillTo(16) adds 方案14 and 方案15, so a name tells its scheme's
        // index. It does nothing when n schemes already exist.
        while (static_cast<int>(settings.m_nSchemeCount) < n) {
            const int i = static_cast<int>(settings.m_nSchemeCount);
            settings.m_schemeNames.push_back("方案" + std::to_string(i));
            // Scheme and entry are both part of the colour, so a row that lands in the wrong place
            // is noticed.
            for (int c = 0; c < kSchemeColorCount; ++c)
                settings.m_schemes[i][c] = RGB(i, c, 7);
            // Counted last, because i, the row just filled, is the old count. Names and count must
            // grow together.
            ++settings.m_nSchemeCount;
        }
    }

    TempDir dir;
    CSettingsManager settings;
    ScriptedMessageBoxes boxes;
};

TEST_F(FaceSchemeTest, ConfirmingDecidesSchemeZeroAndTheCurrentScheme)
{
    const COLORREF edited = RGB(1, 2, 3);
    struct Case {
        const char* what;
        int pick;           // -1: nothing picked
        bool editColour;
        int current;        // afterwards
        int schemeZeroFrom; // whose colours scheme 0 holds afterwards (-1: the edited ones)
        bool rebuild;
    };
    const Case cases[] = {
        {"opened while scheme 5 is current, nothing done", -1, false, 5, 0, false},
        {"scheme 3 picked", 3, false, 3, 3, true},
        {"scheme 3 picked, a colour changed", 3, true, 0, -1, true},
        {"a colour of scheme 0 changed", -1, true, 0, -1, true},
    };
    for (const Case& c : cases) {
        // A folder for each case, so none can load a scheme.dat that an earlier one left.
        TempDir own;
        CSettingsManager s;
        s.SetSystemFolder(own.Path() + "/");
        s.LoadSchemes();
        s.m_nCurrentScheme = 5;
        // Copied before the editor runs, since Confirm may overwrite scheme 0. The -1 of the
        // edited cases starts from scheme 0 here and is adjusted below.
        std::vector<COLORREF> expectZero(s.m_schemes[c.schemeZeroFrom < 0 ? 0 : c.schemeZeroFrom],
                                         s.m_schemes[c.schemeZeroFrom < 0 ? 0 : c.schemeZeroFrom] + kSchemeColorCount);
        CFaceSchemeEditor editor(s);
        editor.Init();
        EXPECT_EQ(editor.SelectedScheme(), 0) << c.what; // the combo shows scheme 0, whichever is current
        if (c.pick >= 0)
            editor.SelectScheme(c.pick, true);
        if (c.editColour) {
            // An edit made after a pick builds on the picked scheme: scheme 0 must end up with
            // scheme 3's colours and entry 4 replaced.
            if (c.pick >= 0)
                expectZero.assign(s.m_schemes[c.pick], s.m_schemes[c.pick] + kSchemeColorCount);
            editor.SetWorkingColor(4, edited);
            expectZero[4] = edited;
        }
        bool rebuild = false;
        ASSERT_TRUE(editor.Confirm(rebuild)) << c.what;
        EXPECT_EQ(rebuild, c.rebuild) << c.what;
        // A plain pick makes scheme 3 current. Once a colour is changed the result no longer
        // equals scheme 3, so it goes into scheme 0 and 0 becomes current.
        EXPECT_EQ(s.m_nCurrentScheme, static_cast<uint32_t>(c.current)) << c.what;
        EXPECT_EQ(std::vector<COLORREF>(s.m_schemes[0], s.m_schemes[0] + kSchemeColorCount), expectZero) << c.what;
    }
}

TEST_F(FaceSchemeTest, SavingUnderANameRespectsBuiltInSchemesAndTheLimit)
{
    // Adds schemes 14 and 15, which may be overwritten, unlike the built-in ones.
    FillTo(16);
    CFaceSchemeEditor editor(settings);
    editor.Init();
    const std::string builtinTwo = settings.m_schemeNames[2];

    // The name of scheme 2: refused, nothing asked.
    EXPECT_FALSE(editor.SaveAsScheme(builtinTwo));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"'" + builtinTwo + "'为系统内置方案，不可覆盖"});

    // The name of scheme 15: asked; no keeps it, yes overwrites it.
    boxes.Clear();
    // Scheme 15 has RGB(15, 0, 7) in this entry, so the overwrite can be told from the old
    // colours.
    editor.SetWorkingColor(0, RGB(9, 9, 9));
    const std::vector<COLORREF> before = Scheme(15);
    boxes.Answer(IDNO);
    // The blanks around the name are dropped: it matches 方案15, and the question below shows it
    // without them.
    EXPECT_FALSE(editor.SaveAsScheme(" 方案15 "));
    EXPECT_EQ(Scheme(15), before);
    boxes.Answer(IDYES);
    EXPECT_TRUE(editor.SaveAsScheme("方案15"));
    // Two equal texts, because the boxes were not cleared between the declined and the accepted
    // attempt.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"配色方案'方案15'已经存在，是否覆盖", "配色方案'方案15'已经存在，是否覆盖"}));
    EXPECT_EQ(Scheme(15)[0], RGB(9, 9, 9));
    EXPECT_EQ(editor.SelectedScheme(), 15);
    // Overwriting reuses the place of scheme 15 and adds none.
    EXPECT_EQ(settings.m_nSchemeCount, 16u);

    // A new name while 20 schemes exist.
    FillTo(20);
    boxes.Clear();
    // No answer is queued: at the limit the user gets a notice, not a question.
    EXPECT_FALSE(editor.SaveAsScheme("新配色方案"));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"配色方案不能超过20个"});
    EXPECT_EQ(settings.m_nSchemeCount, 20u);
}

TEST_F(FaceSchemeTest, ANewSchemeBecomesCurrentWithoutTouchingSchemeZero)
{
    const std::vector<COLORREF> zero = Scheme(0);
    CFaceSchemeEditor editor(settings);
    editor.Init();
    // The saved scheme should hold scheme 6's colours with entry 1 changed.
    editor.SelectScheme(6, true);
    editor.SetWorkingColor(1, RGB(10, 20, 30));
    ASSERT_TRUE(editor.SaveAsScheme("新配色方案"));
    // 14 built-in schemes and the new one, which is therefore at index 14.
    ASSERT_EQ(settings.m_nSchemeCount, 15u);
    EXPECT_EQ(settings.m_schemeNames[14], "新配色方案");
    EXPECT_EQ(Scheme(14)[1], RGB(10, 20, 30));
    bool rebuild = false;
    // An unsaved edit would go into scheme 0 here. After the save Confirm just makes scheme 14
    // current and leaves scheme 0 alone.
    ASSERT_TRUE(editor.Confirm(rebuild));
    EXPECT_EQ(settings.m_nCurrentScheme, 14u);
    EXPECT_EQ(Scheme(0), zero);
}

TEST_F(FaceSchemeTest, DeletingKeepsTheCurrentSchemeOnTheSameColoursEvenWhenCancelled)
{
    FillTo(18);
    struct Case {
        int current, deleted, currentAfter;
    };
    // With 15 deleted, 16 moves to 15 and 17 to 16. A current scheme of 17 must follow its colours
    // to 16, or the user would see another scheme.
    const Case cases[] = {
        {17, 15, 16}, // a later scheme moves down a place
        {15, 15, 14}, // the deleted one gives way to the one before
        {3, 15, 3},   // an earlier one stays
    };
    for (const Case& c : cases) {
        TempDir own;
        CSettingsManager s;
        s.SetSystemFolder(own.Path() + "/");
        s.LoadSchemes();
        s.m_nCurrentScheme = static_cast<uint32_t>(c.current);
        for (int i = 14; i < 18; ++i) {
            s.m_schemeNames.push_back("方案" + std::to_string(i));
            for (int k = 0; k < kSchemeColorCount; ++k)
                s.m_schemes[i][k] = RGB(i, k, 7);
        }
        // Set after the loop has supplied names and colours for 14 to 17, so the count covers
        // filled rows.
        s.m_nSchemeCount = 18;
        CFaceSchemeEditor editor(s);
        editor.Init();
        // The selected scheme is the one deleted, whichever is current; the cases rely on the two
        // being independent.
        editor.SelectScheme(c.deleted, true);
        boxes.Clear();
        boxes.Answer(IDYES);
        ASSERT_TRUE(editor.DeleteSelectedScheme());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定删除配色方案'方案15'吗"});
        EXPECT_EQ(s.m_nSchemeCount, 17u);
        EXPECT_EQ(editor.SelectedScheme(), c.deleted - 1);
        // No Confirm: the sheet was cancelled. The file the deletion wrote
        // reads back with the same current scheme.
        EXPECT_EQ(s.m_nCurrentScheme, static_cast<uint32_t>(c.currentAfter)) << c.current;
        // A second manager has nothing in memory from the first, so what it reports comes from the
        // folder.
        CSettingsManager reread;
        reread.SetSystemFolder(own.Path() + "/");
        reread.LoadSchemes();
        // LoadSchemes falls back to the built-in schemes when there is no file. This check makes
        // sure the file was really read.
        ASSERT_TRUE(reread.SchemesFromFile());
        EXPECT_EQ(reread.m_nSchemeCount, 17u);
        EXPECT_EQ(reread.m_nCurrentScheme, static_cast<uint32_t>(c.currentAfter));
        // Index 15 now holds what was scheme 16, so the names moved down along with the count.
        EXPECT_EQ(reread.m_schemeNames[15], "方案16");
    }
}

TEST_F(FaceSchemeTest, BuiltInSchemesCannotBeDeletedAndNoIsNo)
{
    // Puts the border between 13, the last built-in scheme, and 14, the first that may be deleted.
    FillTo(15);
    CFaceSchemeEditor editor(settings);
    editor.Init();
    editor.SelectScheme(13, true);
    EXPECT_FALSE(editor.DeleteSelectedScheme());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"系统内置方案，不可删除"});
    editor.SelectScheme(14, true);
    boxes.Answer(IDNO);
    EXPECT_FALSE(editor.DeleteSelectedScheme());
    EXPECT_EQ(settings.m_nSchemeCount, 15u);
}

TEST_F(FaceSchemeTest, PaletteClicksAndFontsCountAsChanges)
{
    CFaceSchemeEditor editor(settings);
    editor.Init();
    editor.SelectScheme(3, true);
    editor.OnPaletteClick(-1, 0); // between swatches
    // Even a click that hits no swatch marks the page as changed and drops the pick, though the
    // colour itself stays.
    EXPECT_TRUE(editor.m_bChanged);
    EXPECT_FALSE(editor.m_bSchemePicked);
    EXPECT_EQ(editor.WorkingColor(0), settings.m_schemes[3][0]);
    // Swatch 13 is applied to colour entry 0, replacing the colour taken from scheme 3.
    editor.OnPaletteClick(13, 0);
    EXPECT_EQ(editor.WorkingColor(0), RGB(255, 0, 0));
    EXPECT_EQ(editor.SelectedSwatch(), 13);
    LOGFONT big = editor.WorkingFont(2);
    big.lfHeight = -20;
    editor.SetWorkingFont(2, big);
    bool rebuild = false;
    ASSERT_TRUE(editor.Confirm(rebuild));
    EXPECT_EQ(settings.m_fonts[2].lfHeight, -20);
    // The palette click dropped the pick, so Confirm writes the edited colours to scheme 0 and not
    // to scheme 3.
    EXPECT_EQ(settings.m_schemes[0][0], RGB(255, 0, 0));
    editor.RestoreDefaultFonts();
    EXPECT_EQ(boxes.Texts().back(), "已经恢复为默认字体");
    EXPECT_EQ(editor.WorkingFont(2), BuiltinSchemeFont(2));
}

TEST_F(FaceSchemeTest, TheWrittenSchemeFileIsTheDocumentedLayout)
{
    CFaceSchemeEditor editor(settings);
    editor.Init();
    // A COLORREF keeps red in its low byte: this is 0x00332211, written as 11 22 33 00.
    editor.SetWorkingColor(0, RGB(0x11, 0x22, 0x33));
    ASSERT_TRUE(editor.SaveAsScheme("AB"));
    const std::vector<unsigned char> bytes = ReadBytes(dir.Path() + "/scheme.dat");

    std::vector<unsigned char> want;
    const auto u16 = [&want](uint16_t v) { want.push_back(v & 0xFF); want.push_back(v >> 8); };
    const auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // One length byte, then the GBK text without a terminator; a name therefore has at most 255
    // bytes.
    const auto str = [&want](const std::string& gbk) {
        want.push_back(static_cast<unsigned char>(gbk.size()));
        want.insert(want.end(), gbk.begin(), gbk.end());
    };
    u16(1); u16(1); u16(512); u16(1); u32(0); u32(0); // header: sub-version, version, kind, state, time, count
    u32(15);
    for (int s = 0; s < 15; ++s) {
        // Scheme 14 was saved from an editor that opened on scheme 0, so it holds scheme 0's
        // colours except for the edited first entry.
        for (int c = 0; c < kSchemeColorCount; ++c)
            u32(s == 14 ? (c == 0 ? 0x00332211u : BuiltinSchemeColors(0)[c]) : BuiltinSchemeColors(s)[c]);
        str(s == 14 ? std::string("AB") : Utf8ToGbk(BuiltinSchemeName(s)));
    }
    u32(2); // the current scheme is not changed by saving
    u32(9);
    for (int f = 0; f < 9; ++f) {
        const LOGFONT& lf = BuiltinSchemeFont(f);
        // A font takes 60 bytes: five 32-bit values, eight single bytes and a 32-byte face name.
        // The cast keeps negative heights in two's complement, so -12 would be F4 FF FF FF.
        for (int v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
            u32(static_cast<uint32_t>(v));
        for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                       lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
            want.push_back(b);
        std::string face = Utf8ToGbk(lf.lfFaceName);
        // Pads the face name with zero bytes to its fixed width, which has no length byte in
        // front.
        face.resize(32, '\0');
        want.insert(want.end(), face.begin(), face.end());
    }
    EXPECT_EQ(bytes, want);
}

} // namespace
