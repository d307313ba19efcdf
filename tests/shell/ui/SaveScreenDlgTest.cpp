// The save-picture dialog and the picture it writes in its three file forms.

#include "foundation/ini/GlobalObjects.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "shell/ui/SaveScreenDlg.h"
#include "shell/ui/SaveScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Reads four bytes, lowest first: 3A 04 00 00 gives 0x43A, or 1082. The top byte is widened before
// the shift, since a value of 128 or more shifted by 24 does not fit an int. Nothing checks the
// range, so callers assert the size of the vector first.
std::uint32_t Rd32(const std::vector<std::uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
unsigned Rd16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// Goes from pixel to palette index to colour and packs it as 0xRRGGBB, so results compare directly
// with literals. An index beyond the colour table throws from at() instead of reading past the
// end.
std::uint32_t ColourAt(const DibImage& img, int x, int y)
{
    const RGBQUAD q = img.colours.at(img.IndexAt(x, y));
    return (std::uint32_t(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

// A parse error is recorded with its text but does not stop the caller, which still gets the
// image. Tests therefore assert the width and height before they look at pixels.
DibImage Parse(const std::vector<std::uint8_t>& bytes)
{
    DibImage img;
    std::string error;
    EXPECT_TRUE(ParseBmp(bytes.data(), bytes.size(), img, &error)) << error;
    return img;
}

// A window that draws colour bands, a gradient (colours off the palette) and a white box on request.
class BandsWnd : public CWnd {
public:
    // WM_DRAW_TO_DC brings the target CDC in its LPARAM and is answered with 1; other messages go
    // to the base class.
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg != WM_DRAW_TO_DC)
            return CWnd::WindowProc(msg, w, l);
        auto* dc = reinterpret_cast<CDC*>(l);
        QPainter* p = dc->GetPainter();
        // The drawing is laid out by the painter's viewport and not by the window's own size, so
        // it fills a picture of whatever size is asked for.
        const QRect all = p->viewport();
        const QColor bands[] = {Qt::black, Qt::red, Qt::green, Qt::blue, Qt::yellow, QColor(0, 128, 128)};
        // The extra pixel of width covers what integer division drops. At width 131 band 1 starts
        // at 21 and is 22 wide, so it reaches 42, and band 2 starts at 43.
        for (int i = 0; i < 6; ++i)
            p->fillRect(i * all.width() / 6, 0, all.width() / 6 + 1, all.height() / 2, bands[i]);
        // One column per x, with red rising from 0 to nearly 255 while green and blue stay fixed.
        // This gives many more colours than the bands do.
        for (int x = 0; x < all.width(); ++x)
            p->fillRect(x, all.height() / 2, 1, all.height() / 2, QColor(x * 255 / all.width(), 90, 200));
        // Drawn last so that it lies on top of the bands. It covers 10 to 29 on both axes at every
        // picture size, which is why tests can probe it at (15, 15).
        p->fillRect(10, 10, 20, 20, Qt::white);
        return 1;
    }
};

TEST(SaveScreenPicture, TheFileNameFromTheCallerStaysInTheChosenFolder)
{
    // Letters, digits, dots, underscores and hyphens stay, and any other byte in these cases
    // becomes an underscore. The two Chinese characters are six bytes in UTF-8, hence six
    // underscores. A name that is empty or just ".." is replaced by "picture".
    struct Case {
        const char* base;
        const char* safe;
    } const cases[] = {
        {"600000", "600000"},     {"SH600000.x_y-z", "SH600000.x_y-z"}, {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "picture"},        {"", "picture"},                       {"a b\\c:d", "a_b_c_d"},
        {"浦发", "______"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(SafePictureBaseName(c.base), c.safe);
        EXPECT_EQ(DefaultPicturePath("/tmp/pics", c.base), std::string("/tmp/pics/") + c.safe + ".bmp");
    }
    // A folder that already ends in a slash does not get a second one.
    EXPECT_EQ(DefaultPicturePath("/tmp/pics/", "600000"), "/tmp/pics/600000.bmp");
    // The extension is recognised in either case and kept as typed. It needs its dot, so "bmp"
    // becomes "bmp.bmp", and another extension is not replaced but followed by .bmp.
    for (auto [in, out] : {std::pair{"a", "a.bmp"}, {"a.BMP", "a.BMP"}, {"a.bmp", "a.bmp"}, {"bmp", "bmp.bmp"},
                           {"", ".bmp"}, {"a.png", "a.png.bmp"}})
        EXPECT_EQ(WithBmpExtension(in), out) << in;
}

TEST(SaveScreenPicture, TheThreeFileFormsHaveTheirHeadersPaddingAndRowOrder)
{
    // 3 x 2: top row red, green, blue; bottom row white, an off-palette grey, black.
    const std::vector<std::uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x7A7A7A, 0x000000};
    const std::vector<RGBQUAD> palette = HalftonePalette(256);
    const DibImage img = IndexPicture(3, 2, rgb, palette);
    ASSERT_FALSE(img.IsEmpty());
    // Three 8-bit pixels take 3 bytes, padded to 4, and two such rows make 8.
    EXPECT_EQ(img.header.biSizeImage, 8u);
    EXPECT_EQ(img.header.biXPelsPerMeter, 180);
    EXPECT_EQ(img.header.biYPelsPerMeter, 180);
    EXPECT_EQ(img.colours, palette);

    const std::vector<std::uint8_t> plain = PictureFileBytes(img, kPicture256Colours, false);
    // The reads below do not check their range. 54 bytes are the 14 of the file header and the 40
    // of the info header.
    ASSERT_GE(plain.size(), 54u);
    EXPECT_EQ(plain[0], 'B');
    EXPECT_EQ(plain[1], 'M');
    EXPECT_EQ(Rd32(plain, 2), plain.size());
    const std::uint32_t offset = Rd32(plain, 10);
    // The colour table starts at 54 and takes 1024 bytes, so it ends at 1078, while the pixels
    // start at 1082. The four bytes between them mean that pixels must be found through this
    // offset and not by adding up header and table.
    EXPECT_EQ(offset, 58u + 4 * 256);
    EXPECT_EQ(Rd32(plain, 14), 40u);
    EXPECT_EQ(Rd32(plain, 18), 3u);
    EXPECT_EQ(Rd32(plain, 22), 2u);
    EXPECT_EQ(Rd16(plain, 26), 1u);
    EXPECT_EQ(Rd16(plain, 28), 8u);
    EXPECT_EQ(Rd32(plain, 30), BI_RGB);
    EXPECT_EQ(Rd32(plain, 34), 8u);
    EXPECT_EQ(Rd32(plain, 38), 180u);
    EXPECT_EQ(plain.size(), offset + 8);
    // Bottom row first, each padded to 4 bytes with zeros; the palette's colours are blue-green-red.
    const std::uint8_t* bits = plain.data() + offset;
    EXPECT_EQ(bits[3], 0);
    EXPECT_EQ(bits[7], 0);
    // Looks up a palette index in the raw file, where each entry is four bytes with blue first.
    // The result is packed as 0xRRGGBB like the source colours.
    auto tableRgb = [&](std::uint8_t i) {
        const std::uint8_t* q = plain.data() + 54 + 4 * i;
        return (std::uint32_t(q[2]) << 16) | (q[1] << 8) | q[0];
    };
    // bits[0] to bits[2] are the bottom row and bits[4] to bits[6] the top one. bits[1] is the
    // off-palette grey, which has no exact entry and is checked later.
    EXPECT_EQ(tableRgb(bits[0]), 0xFFFFFFu);
    EXPECT_EQ(tableRgb(bits[2]), 0x000000u);
    EXPECT_EQ(tableRgb(bits[4]), 0xFF0000u);
    EXPECT_EQ(tableRgb(bits[5]), 0x00FF00u);
    EXPECT_EQ(tableRgb(bits[6]), 0x0000FFu);

    const std::vector<std::uint8_t> rle = PictureFileBytes(img, kPicture256Colours, true);
    ASSERT_GE(rle.size(), 56u);
    EXPECT_EQ(Rd32(rle, 30), BI_RLE8);
    EXPECT_EQ(Rd32(rle, 2), rle.size());
    // With compression the size field has to give the packed length, which is everything after the
    // pixel offset, and not the 8 bytes of the plain form.
    EXPECT_EQ(Rd32(rle, 34), rle.size() - Rd32(rle, 10));
    EXPECT_EQ(rle[rle.size() - 2], 0); // end of bitmap
    EXPECT_EQ(rle[rle.size() - 1], 1);

    const std::vector<std::uint8_t> four = PictureFileBytes(img, kPicture16Colours, false);
    ASSERT_GE(four.size(), 54u);
    EXPECT_EQ(Rd16(four, 28), 4u);
    EXPECT_EQ(Rd32(four, 10), 58u + 4 * 16);
    EXPECT_EQ(Rd32(four, 34), 8u); // 3 pixels = 2 bytes, padded to 4, two rows
    EXPECT_EQ(four.size(), Rd32(four, 10) + 8);
    // Two pixels share a byte, the left one in the high half. The third pixel fills the high half
    // of byte 1, its low half is unused, and bytes 2 and 3 are padding.
    const std::uint8_t* nibbles = four.data() + Rd32(four, 10);
    EXPECT_EQ(nibbles[1] & 0x0F, 0) << "the pixel after the last is zero";
    EXPECT_EQ(nibbles[2], 0);

    for (const auto* bytes : {&plain, &rle, &four}) {
        const DibImage back = Parse(*bytes);
        ASSERT_EQ(back.Width(), 3);
        ASSERT_EQ(back.Height(), 2);
        // Index 4 is left out because 0x7A7A7A is not in the palettes. The others map to x = i % 3
        // and y = i / 3, so 5 is (2, 1); row 0 is the top one here although the file stores it
        // last.
        for (int i : {0, 1, 2, 3, 5})
            EXPECT_EQ(ColourAt(back, i % 3, i / 3), rgb[i]) << i;
        const std::uint32_t grey = ColourAt(back, 1, 1); // the nearest the palettes have
        // Only equal red, green and blue are required, since the nearest grey may differ between
        // the 256 and the 16 colours.
        EXPECT_EQ(grey >> 16, grey & 0xFF);
        EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
    }
    // Sizes out of range or a picture that does not match its size give nothing.
    EXPECT_TRUE(IndexPicture(0, 2, {}, palette).IsEmpty());
    EXPECT_TRUE(IndexPicture(3, 2, {1, 2, 3}, palette).IsEmpty());
    EXPECT_TRUE(IndexPicture(3, 2, rgb, {}).IsEmpty());
    EXPECT_TRUE(PictureFileBytes(DibImage(), kPicture16Colours, false).empty());
}

// Gives each test default settings, a temporary folder and a source window. The remembered size of
// 120 x 80 differs from the window's 300 x 200, so a test can tell which one was used. The global
// settings are copied before they are changed and put back in TearDown.
class SaveScreenDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        saved = g_generalCalcParam.m_saveChart;
        CSaveChartParam& p = g_generalCalcParam.m_saveChart;
        p.SetDefault();
        p.m_strFolder = dir.Path();
        p.m_nWidth = 120;
        p.m_nHeight = 80;
        // Cleared so that a test can tell whether the dialog itself marked the settings as
        // changed.
        g_generalCalcParam.m_bModified = false;
        ASSERT_TRUE(source.Create("chart", WS_POPUP, CRect(0, 0, 300, 200), nullptr));
    }
    void TearDown() override
    {
        g_generalCalcParam.m_saveChart = saved;
        g_generalCalcParam.m_bModified = false;
        source.DestroyWindow();
    }
    std::vector<std::uint8_t> Bytes(const std::string& path)
    {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(path, s)) << path;
        return {s.begin(), s.end()};
    }
    TempDir dir;
    CSaveChartParam saved;
    BandsWnd source;
};

TEST_F(SaveScreenDialog, ControlsFollowTheChoicesAndBadSizesAreRefused)
{
    CSaveScreenDlg dlg;
    dlg.m_pSourceWnd = &source;
    dlg.m_strBaseName = "../SH600000";
    dlg.m_nCurWidth = 300;
    dlg.m_nCurHeight = 200;
    ASSERT_TRUE(dlg.Create(IDD_SAVE_SCREEN));
    EXPECT_EQ(dlg.GetWindowText(), "保存图形设置");
    // The slash in the caller's "../SH600000" became an underscore, so the proposed file lies
    // inside the folder and not above it.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_PATH), dir.File(".._SH600000.bmp"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_WIDTH), "120");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_LABEL), "文件名");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SAVE_256_COLOURS), 1u);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE_COMPRESS)->IsWindowEnabled());
    // Visibility is tested only from here on, as a control in a hidden dialog does not count as
    // visible.
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SAVE_PROGRESS)->IsWindowVisible());
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "save_picture");

    // CheckDlgButton sets the state of a button; this sends the notification that makes the dialog
    // react to it. Both steps are needed, state first, because the handler goes by the new state.
    auto click = [&](UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    dlg.CheckDlgButton(IDC_SAVE_MULTI, 1);
    click(IDC_SAVE_MULTI);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_LABEL), "路径");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SAVE_BROWSE)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE_PROGRESS)->IsWindowVisible());
    dlg.CheckDlgButton(IDC_SAVE_MULTI, 0);
    click(IDC_SAVE_MULTI);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE_BROWSE)->IsWindowVisible());

    // 16 colours: no compression; a typed path gets its extension.
    dlg.SetDlgItemText(IDC_SAVE_PATH, dir.File("typed"));
    dlg.CheckDlgButton(IDC_SAVE_256_COLOURS, 0);
    dlg.CheckDlgButton(IDC_SAVE_16_COLOURS, 1);
    click(IDC_SAVE_16_COLOURS);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SAVE_COMPRESS)->IsWindowEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_PATH), dir.File("typed.bmp"));

    dlg.CheckDlgButton(IDC_SAVE_CURRENT_SIZE, 1);
    click(IDC_SAVE_CURRENT_SIZE);
    // The values come from m_nCurWidth and m_nCurHeight. The size fields are locked while the
    // choice is on and open again once it is off.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_WIDTH), "300");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SAVE_HEIGHT), "200");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SAVE_WIDTH)->IsWindowEnabled());
    dlg.CheckDlgButton(IDC_SAVE_CURRENT_SIZE, 0);
    click(IDC_SAVE_CURRENT_SIZE);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE_WIDTH)->IsWindowEnabled());

    // Each pair has one bad side and one good one, so both sides are shown to be checked
    // separately. 49 and 2001 lie just outside the range of 50 to 2000, and "abc" is no number at
    // all.
    for (auto [w, h] : {std::pair{"49", "80"}, {"2001", "80"}, {"120", "49"}, {"120", "2001"}, {"abc", "80"}}) {
        ScriptedMessageBoxes boxes;
        dlg.SetDlgItemText(IDC_SAVE_WIDTH, w);
        dlg.SetDlgItemText(IDC_SAVE_HEIGHT, h);
        dlg.OnOK();
        EXPECT_TRUE(dlg.IsWindowVisible()) << w << " x " << h;
    }
    // A refused size must leave no trace: no file at the typed path and no mark that the settings
    // changed.
    EXPECT_FALSE(std::filesystem::exists(dir.File("typed.bmp")));
    EXPECT_FALSE(g_generalCalcParam.m_bModified);
    dlg.DestroyWindow();
}

TEST_F(SaveScreenDialog, TheThreeFilesOfACapturedWindowShowTheSamePicture)
{
    struct Form {
        const char* name;
        int colours;
        int compress;
    } const forms[] = {{"plain.bmp", kPicture256Colours, 0}, {"rle.bmp", kPicture256Colours, 1},
                       {"sixteen.bmp", kPicture16Colours, 0}};
    DibImage pictures[3];
    // Each form gets its own dialog and its own capture of the same window, so the pictures can
    // only agree if the drawing and the conversion repeat exactly.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(forms[i].name);
        CSaveScreenDlg dlg;
        dlg.m_pSourceWnd = &source;
        ASSERT_TRUE(dlg.Create(IDD_SAVE_SCREEN));
        dlg.SetDlgItemText(IDC_SAVE_WIDTH, "131"); // odd: rows need padding
        dlg.SetDlgItemText(IDC_SAVE_HEIGHT, "57");
        dlg.SetDlgItemText(IDC_SAVE_PATH, dir.File(forms[i].name));
        dlg.CheckDlgButton(IDC_SAVE_16_COLOURS, forms[i].colours == kPicture16Colours);
        dlg.CheckDlgButton(IDC_SAVE_256_COLOURS, forms[i].colours == kPicture256Colours);
        dlg.CheckDlgButton(IDC_SAVE_COMPRESS, forms[i].compress);
        dlg.ShowWindow(SW_SHOW);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsWindowVisible());
        pictures[i] = Parse(Bytes(dir.File(forms[i].name)));
        ASSERT_EQ(pictures[i].Width(), 131);
        ASSERT_EQ(pictures[i].Height(), 57);
        // The compressed form is still an 8-bit picture; only the third form has 4 bits per pixel.
        EXPECT_EQ(pictures[i].header.biBitCount, forms[i].colours == kPicture16Colours ? 4 : 8);
        dlg.DestroyWindow();
    }
    // Run-length packing loses nothing, so the indices must be identical and not just look alike.
    // Equal colour tables make equal indices mean equal colours.
    EXPECT_EQ(pictures[1].bits, pictures[0].bits);
    EXPECT_EQ(pictures[1].colours, pictures[0].colours);
    // The 16-colour file holds each pixel's colour mapped onto the first 16 colours.
    const DibImage reduced = ReduceTo16Colours(pictures[0]);
    // Counts the pixels that the reduction changed. Without it the comparison above could pass on
    // a picture that never needed reducing.
    int differing = 0;
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 131; ++x) {
            EXPECT_EQ(ColourAt(pictures[2], x, y), ColourAt(reduced, x, y));
            differing += ColourAt(pictures[0], x, y) != ColourAt(pictures[2], x, y);
        }
    EXPECT_GT(differing, 0) << "the gradient has colours beyond the first 16";
    // What the window drew arrives: the white box and the red band.
    EXPECT_EQ(ColourAt(pictures[0], 15, 15), 0xFFFFFFu);
    EXPECT_EQ(ColourAt(pictures[2], 15, 15), 0xFFFFFFu);
    // 131 / 6 + 5 is 26, inside the red band that runs from 21 to 42. Row 5 is above the white
    // box, which covers this column from row 10 on.
    EXPECT_EQ(ColourAt(pictures[0], 131 / 6 + 5, 5), 0xFF0000u);
    // The choices and the folder are remembered.
    EXPECT_EQ(g_generalCalcParam.m_saveChart.m_strFolder, dir.Path());
    EXPECT_EQ(g_generalCalcParam.m_saveChart.m_nWidth, 131);
    // The last of the three dialogs saved with 16 colours, and its choice is the one that stays.
    EXPECT_EQ(g_generalCalcParam.m_saveChart.m_nColors, kPicture16Colours);
    EXPECT_TRUE(g_generalCalcParam.m_bModified);
}

TEST_F(SaveScreenDialog, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const std::string path = dir.File("old.bmp");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    CSaveScreenDlg dlg;
    dlg.m_pSourceWnd = &source;
    ASSERT_TRUE(dlg.Create(IDD_SAVE_SCREEN));
    dlg.SetDlgItemText(IDC_SAVE_PATH, path);
    dlg.ShowWindow(SW_SHOW);
    {
        // The first answer is No: the file keeps its three bytes and the dialog stays open. The
        // same dialog is then used again, so a refusal must leave it fit for another OK.
        ScriptedMessageBoxes boxes({IDNO});
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{path + "文件已存在,是否覆盖"});
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(Bytes(path).size(), 3u);
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsWindowVisible());
        // The width was not typed here, so the new picture has the 120 that the fixture put in the
        // settings.
        EXPECT_EQ(Parse(Bytes(path)).Width(), 120);
    }
    dlg.DestroyWindow();
}

} // namespace
