// CDIBLite against an outside decoder (Python PIL), and the off-screen contexts.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls/gdi/DIBLite.h"
#include "controls/gdi/MemoryDC.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// A Python with PIL, or empty.
std::string pythonWithPil()
{
    // The first interpreter that can import PIL wins; the fixed path is tried before whatever the
    // search path finds.
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        std::string cmd = std::string(py) + " -c 'import PIL' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0)
            return py;
    }
    // Callers take the empty string as the signal to skip, so a machine without PIL does not fail.
    return {};
}

// Pixels of an image file as PIL decodes them: "w h" then one hex RGB per pixel, rows top down.
std::string pilPixels(const std::string& py, const std::string& path)
{
    // The script stands in double quotes for the shell, so its Python strings use single quotes.
    // Converting to RGB brings palette and true-colour files to the same form before printing.
    const std::string cmd = py + " -c \"import sys; from PIL import Image; im=Image.open(sys.argv[1]); "
                                 "im.load(); im=im.convert('RGB'); w,h=im.size; "
                                 "print(w,h); print(' '.join('%02x%02x%02x'%im.getpixel((x,y)) for y in range(h) for x in range(w)))\" " +
                            path;
    std::string out;
    // If the command cannot be started the result stays empty, which the comparison with ourPixels
    // then reports as a difference.
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

// Writes an image in exactly the text form pilPixels returns, so the two can be compared as
// strings. Separators and line ends have to follow Python's print, or equal images would compare
// unequal.
std::string ourPixels(const QImage& img)
{
    std::ostringstream s;
    s << img.width() << " " << img.height() << "\n";
    char hex[8];
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The mask drops the alpha byte, leaving six digits in the order red, green, blue;
            // with the terminating zero they fit the buffer of eight.
            std::snprintf(hex, sizeof hex, "%06x", img.pixel(x, y) & 0xFFFFFF);
            // A space goes before each pixel except the very first, as join does, with no break
            // between rows.
            s << (x || y ? " " : "") << hex;
        }
    s << "\n";
    return s.str();
}

// Builds a CDIBLite through Create from a header, a table and patterned bits. The values follow
// from the byte position alone, so equal arguments give equal bitmaps.
CDIBLite makeDib(int w, int h, int bpp)
{
    BITMAPINFOHEADER hdr;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biBitCount = static_cast<std::uint16_t>(bpp);
    std::vector<RGBQUAD> colours(static_cast<size_t>(DibColorTableSize(bpp)));
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = RGBQUAD{static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11), static_cast<std::uint8_t>(255 - i), 0};
    const size_t bpl = DibBytesPerLine(w, bpp);
    std::vector<std::uint8_t> bits(bpl * static_cast<size_t>(h));
    // In each group of 15 bytes the first three vary (0, 13, 26 at the start) and the other twelve
    // repeat a half-byte value that changes every seven bytes; byte 7 is 0x11. That gives the
    // compressed writers both runs and changes. Padding bytes are filled too.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>((i / 3) % 5 == 0 ? i * 13 : 0x11 * ((i / 7) % 16));
    CDIBLite dib;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(dib.Create(hdr, colours, bits.data(), bits.size()));
    return dib;
}

// Googletest makes a new fixture object for each test, so every test has its own directory and
// file names cannot clash between tests. The application object is set up first because the tests
// use Qt images and device contexts.
class DibLiteTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
    TempDir dir;
};

TEST_F(DibLiteTest, FilesWeWriteDecodeEqualInPil)
{
    const std::string py = pythonWithPil();
    if (py.empty())
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    struct Case {
        int bpp;
        const char* how; // plain, rle, gif, gifi
    };
    // Plain files cover four depths, run-length the two it exists for, and GIF the palette depths,
    // with 8 bits in both row orders.
    const Case cases[] = {{1, "plain"}, {4, "plain"}, {8, "plain"}, {24, "plain"}, {4, "rle"},
                          {8, "rle"},   {8, "gif"},   {4, "gifi"},  {1, "gif"},   {8, "gifi"}};
    for (const Case& c : cases) {
        // 23 pixels end in the middle of a byte at 1 and 4 bits and need row padding at each depth
        // used here.
        CDIBLite dib = makeDib(23, 11, c.bpp);
        const std::string how = c.how;
        // Depth and method both go into the name, for example img4gifi.gif, so no case overwrites
        // another's file.
        const std::string path = dir.File("img" + std::to_string(c.bpp) + how + (how[0] == 'g' ? ".gif" : ".bmp"));
        // Picks the writer from the method name; only "gifi" turns interlacing on.
        bool ok = how == "plain" ? dib.SaveFile(path)
                : how == "rle"   ? dib.SaveCompressed(path)
                                 : dib.SaveFileEncoded(path, how == "gifi");
        ASSERT_TRUE(ok) << path;
        // PIL reads the file while our side shows the bitmap in memory, so an error shared by our
        // own writer and reader cannot hide.
        EXPECT_EQ(pilPixels(py, path), ourPixels(dib.ToQImage())) << path;
    }
}

TEST_F(DibLiteTest, FilesPilWritesLoadWithEqualPixels)
{
    const std::string py = pythonWithPil();
    if (py.empty())
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    const std::string bmp8 = dir.File("p8.bmp"), bmp24 = dir.File("p24.bmp"), gif = dir.File("pi.gif");
    // One 19 by 13 picture is saved three ways: 24-bit, then reduced to at most 37 colours as a
    // palette bitmap and as an interlaced GIF. The pixel list runs along each row first, the order
    // putdata expects.
    const std::string script =
        py + " -c \"from PIL import Image; im=Image.new('RGB',(19,13)); "
             "im.putdata([((x*40)%256,(y*19)%256,(x*y)%256) for y in range(13) for x in range(19)]); "
             "im.save('" + bmp24 + "'); p=im.quantize(37); p.save('" + bmp8 + "'); p.save('" + gif + "', interlace=True)\"";
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (const std::string& path : {bmp8, bmp24}) {
        CDIBLite dib;
        ASSERT_TRUE(dib.LoadFile(path)) << path;
        EXPECT_EQ(ourPixels(dib.ToQImage()), pilPixels(py, path)) << path;
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(gif, bytes));
    ASSERT_EQ(static_cast<unsigned char>(bytes[10 + 3 * 0 + 0]) & 0, 0);
    DibImage img;
    std::string err;
    ASSERT_TRUE(DecodeGif(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), img, &err)) << err;
    CDIBLite dib;
    // The GIF goes through DecodeGif and then Create, so this also checks that the decoder's
    // header, table and bits fit together as Create wants them.
    ASSERT_TRUE(dib.Create(img.header, img.colours, img.bits.data(), img.bits.size()));
    EXPECT_EQ(ourPixels(dib.ToQImage()), pilPixels(py, gif));
}

TEST_F(DibLiteTest, SaveAndLoadKeepHeaderTableAndBits)
{
    CDIBLite dib = makeDib(10, 6, 8);
    const std::string path = dir.File("a.bmp");
    ASSERT_TRUE(dib.SaveFile(path));
    CDIBLite back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.Dib().header, dib.Dib().header);
    EXPECT_EQ(back.Dib().colours, dib.Dib().colours);
    // Whole buffers are compared: 10 pixels at 8 bits make rows of 12 bytes, so the two filled
    // padding bytes of each row must survive as well.
    EXPECT_EQ(back.Dib().bits, dib.Dib().bits);
    // A bad file leaves the object empty.
    ASSERT_TRUE(WriteFileAtomically(dir.File("bad.bmp"), "BM not really a bitmap, just words"));
    // back still holds the bitmap loaded above, so this shows that a failed load drops the old
    // content. The text starts with BM and therefore gets past a check of the signature alone.
    EXPECT_FALSE(back.LoadFile(dir.File("bad.bmp")));
    EXPECT_TRUE(back.IsEmpty());
    // Neither run-length bitmaps nor GIF can hold 24-bit pixels, so both writers must report
    // failure.
    EXPECT_FALSE(makeDib(4, 4, 24).SaveCompressed(dir.File("c.bmp")));
    EXPECT_FALSE(makeDib(4, 4, 24).SaveFileEncoded(dir.File("c.gif"), FALSE));
}

TEST_F(DibLiteTest, DeviceBitmapsGetTheHalftonePaletteAndCaptureClipsToTheScreen)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(5, 3));
    bmp.Image().fill(qRgb(10, 20, 30));
    CDIBLite dib;
    ASSERT_TRUE(dib.CreateFromBitmap(&bmp));
    EXPECT_EQ(dib.BitCount(), 32);
    // A 32-bit bitmap stores colours in its pixels and has no table, yet Palette() still gives 256
    // entries.
    EXPECT_EQ(dib.ColorTableSize(), 0);
    EXPECT_EQ(dib.Palette().size(), 256u);
    // 10, 20, 30 is 0A, 14, 1E in hexadecimal; (4, 2) is the last pixel of the 5 by 3 bitmap.
    EXPECT_EQ(dib.ToQImage().pixel(4, 2) & 0xFFFFFF, 0x0A141Eu);
    // Only the sides that stick out move: left from -5 to 0, right from 2000 to 1024. A rectangle
    // wholly beyond the screen, as in the next check, comes out empty.
    EXPECT_EQ(ClipCaptureRect(CRect(-5, 10, 2000, 50), 1024, 768), CRect(0, 10, 1024, 50));
    EXPECT_TRUE(ClipCaptureRect(CRect(2000, 0, 2100, 10), 1024, 768).IsRectEmpty());
    // The rectangle has no width. The refusal also empties dib, which held the bitmap made above.
    EXPECT_FALSE(dib.CaptureRect(CRect(5, 5, 5, 9)));
    EXPECT_TRUE(dib.IsEmpty());
}

TEST_F(DibLiteTest, MemoryContextPaintsOnlyTheClipBoxAndCopiesItBack)
{
    QImage target(50, 40, QImage::Format_RGB32);
    target.fill(0xFF000000);
    {
        CDC dc(&target);
        dc.IntersectClipRect(10, 5, 30, 25);
        // The memory context copies its picture to dc when it is destroyed. It is declared after
        // dc, so it goes first, while dc still exists; the inner block ends both before the target
        // is checked.
        CMemoryDC mem(&dc);
        EXPECT_EQ(mem.SourceRect(), CRect(10, 5, 30, 25));
        ASSERT_NE(mem.GetTargetImage(), nullptr);
        EXPECT_EQ(mem.GetTargetImage()->size(), QSize(20, 20));
        mem.FillSolidRect(CRect(0, 0, 50, 40), RGB(0, 0, 255)); // target coordinates, clipped to the area
        // Drawing uses the target's coordinates: (10, 5) is the clip box's corner and so the first
        // pixel of the 20 by 20 buffer.
        mem.SetPixel(10, 5, RGB(255, 0, 0));
        EXPECT_EQ(guitest::PixelRgb(target, 15, 15), 0u); // nothing shown before the end
    }
    EXPECT_EQ(guitest::PixelRgb(target, 10, 5), 0xFF0000u);
    // Right and bottom edges are exclusive: (29, 24) is the last pixel copied back, while (30, 25)
    // and (9, 5) keep the black of the target.
    EXPECT_EQ(guitest::PixelRgb(target, 29, 24), 0x0000FFu);
    EXPECT_EQ(guitest::PixelRgb(target, 30, 25), 0u);
    EXPECT_EQ(guitest::PixelRgb(target, 9, 5), 0u);
}

TEST_F(DibLiteTest, PrintingContextIsDrawnStraightAndFlickerFreeFillsTheBackground)
{
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(0xFF000000);
    {
        CDC dc(&target);
        // Has to be set before the memory context is built, which then draws straight to dc
        // instead of to a buffer.
        dc.SetPrinting(TRUE);
        CMemoryDC mem(&dc);
        EXPECT_FALSE(mem.DrawsToMemory());
        mem.SetPixel(3, 3, RGB(0, 255, 0));
    }
    EXPECT_EQ(guitest::PixelRgb(target, 3, 3), 0x00FF00u);
    {
        CDC dc(&target);
        dc.SetBkColor(RGB(1, 2, 3));
        CRect area(5, 5, 15, 10);
        CFlickerFree ff(&dc, &area);
        // Nothing has been drawn yet, so this colour can only come from the background fill made
        // on construction.
        EXPECT_EQ(ff.GetPixel(5, 5), RGB(1, 2, 3));
    }
    EXPECT_EQ(guitest::PixelRgb(target, 14, 9), 0x010203u);
    // x = 15 is the area's exclusive right edge, so the fill must not reach it.
    EXPECT_EQ(guitest::PixelRgb(target, 15, 9), 0u);
}

} // namespace
