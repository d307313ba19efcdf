// User bitmaps named by formulas: only a bare name inside the extension
// folder is read, for every function that names one; files over the limits
// are refused before they are decoded; the cache reads a file again only
// when it changed.

#include "chartcore/data/FormulaBitmapPath.h"
#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/ui/DrawFncPainter.h"
#include "chartcore/ui/FormulaBitmapParse.h"
#include "chartcore/ui/FormulaBitmaps.h"
#include "formula/interp/ExtensionLibraries.h"
#include "platform/gui/Dc.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Encodes a 24-bit picture with every byte of its pixels set to 0x40. Rows are padded to four
// bytes: a width of 5 needs 15 bytes and takes 16, so a 5 x 2 picture holds 32.
std::vector<std::uint8_t> Bitmap(int width, int height)
{
    DibImage img;
    img.header.biWidth = width;
    img.header.biHeight = height;
    img.header.biBitCount = 24;
    img.bits.assign(DibBytesPerLine(width, 24) * size_t(height), 0x40);
    return WriteBmp(img);
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the bytes can be read back as soon as this returns.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives each test its own extension folder. The folder setting and the bitmap cache are shared by
// the whole process, so both are reset before and after a test; otherwise a "good" cached by one
// test could answer for another.
class FormulaBitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The trailing slash matters, as file names are appended to this string directly.
        ext = dir.Path() + "/ExtDll/";
        fs::create_directories(ext + "sub");
        Write(ext + "good.bmp", Bitmap(4, 3));
        // Files a refused name would reach if it were followed.
        Write(dir.File("x.bmp"), Bitmap(4, 3));
        Write(ext + "sub/x.bmp", Bitmap(4, 3));
        // On Linux a backslash is an ordinary character in a file name, so this is one file lying
        // directly in the folder.
        Write(ext + "a\\b.bmp", Bitmap(4, 3));
        // The link has a bare name and lies inside the folder, but its target is outside it.
        fs::create_symlink(dir.File("x.bmp"), ext + "link.bmp");
        SetExtensionFolder(ext);
        FormulaBitmaps().Clear();
    }
    void TearDown() override
    {
        SetExtensionFolder(std::string());
        FormulaBitmaps().Clear();
    }

    TempDir dir;
    std::string ext;
};

TEST_F(FormulaBitmapTest, OnlyABareNameInsideTheExtensionFolderIsRead)
{
    // The expected path is made canonical because the temporary directory may itself be reached
    // through a link.
    EXPECT_EQ(ResolveFormulaBitmap("good"), fs::canonical(ext + "good.bmp").string());
    // Several of these have a real file behind them, such as "../x", "sub/x" and "link", so an
    // empty answer shows a refusal and not just a file that is absent. "missing" covers the plain
    // case of no file.
    const char* refused[] = {"../x", "/etc/x", "a\\b", "sub/x", "link", "", ".", "..", " good", "go\tod", "missing"};
    for (const char* name : refused)
        EXPECT_EQ(ResolveFormulaBitmap(name), "") << name;

    // The same names through every drawing function that takes a bitmap.
    charttest::SChartFixture chart(std::vector<charttest::SBar>(10, charttest::SBar{10, 11, 9, 10, 100}));
    QImage image(300, 150, QImage::Format_RGB32);
    CDC dc(&image);
    const SDrawFncMetrics metrics = DrawFncMetrics(&dc, BuiltinChartPaintContext());
    struct Call {
        uint32_t id;
        float number0, number4;
        DrawFncShapeKind kind;
    } calls[] = {
        {ID_DRAWICON, -1.0f, 1.0f, DrawFncShapeKind::Bitmap},
        {ID_DRAWBKBMP, 1.0f, 1.0f, DrawFncShapeKind::Stretched},
        {ID_DRAWGBKLAST, 1.0f, 8.0f, DrawFncShapeKind::Stretched},
    };
    // Builds the record of one drawing call over ten bars, takes it through the visible range and
    // the picture, and counts the shapes of the expected kind. The record is declared before the
    // series that is given its address, so it outlives it.
    auto shapes = [&](const Call& c, const std::string& name) {
        CDrawFncData r;
        r.m_dwFunctionId = c.id;
        for (int k = 0; k < 2; ++k) {
            r.m_arrSeries[k].SetSize(10, -1);
            r.m_arrSeries[k].Fill(k == 0 ? 1.0f : 50.0f, 0);
        }
        r.m_fNumbers[0] = c.number0;
        r.m_fNumbers[4] = c.number4;
        r.m_strText = name;
        r.m_nFirstBar = 0;
        CDrawFncObjArr series(&chart.owner);
        chart.Bind(series);
        series.SetDrawData(&r);
        series.CalcVisibleRange();
        SDrawFncPicture picture;
        series.BuildPicture(metrics, &picture);
        int n = 0;
        for (const SDrawFncShape& s : picture.shapes)
            n += s.kind == c.kind;
        return n;
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.id);
        // The accepted name comes first as a control: without it, the zeros below could also mean
        // that the call never draws a bitmap here.
        EXPECT_GT(shapes(c, "good"), 0);
        for (const char* name : refused)
            EXPECT_EQ(shapes(c, name), 0) << name;
    }
}

TEST_F(FormulaBitmapTest, LimitsAreCheckedBeforeDecoding)
{
    DibImage out;
    const auto small = Bitmap(5, 2);
    EXPECT_TRUE(ParseFormulaBitmap(small.data(), small.size(), out));
    EXPECT_EQ(out.Width(), 5);

    // Run-length files of a few kilobytes that the general reader takes.
    struct Case {
        const char* what;
        int width, height;
    } cases[] = {
        {"too wide", kFormulaBitmapMaxSide + 1, 1},
        {"too tall", 1, kFormulaBitmapMaxSide + 1},
        {"too many pixels", 2100, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibImage img;
        img.header.biWidth = c.width;
        img.header.biHeight = c.height;
        img.header.biBitCount = 8;
        img.header.biCompression = BI_RLE8;
        img.colours.assign(256, RGBQUAD{});
        // Equal pixels pack into runs of at most 255, so a row of 2100 needs only nine runs, and
        // 4,410,000 pixels fit in a small file.
        img.bits.assign(DibBytesPerLine(c.width, 8) * size_t(c.height), 0);
        const std::vector<std::uint8_t> bytes = WriteBmpRle(img);
        ASSERT_LT(bytes.size(), size_t(200000));
        DibImage general;
        // The general reader must accept the file, so that the refusal below comes from the limits
        // and not from a malformed file.
        ASSERT_TRUE(ParseBmp(bytes.data(), bytes.size(), general));
        EXPECT_FALSE(ParseFormulaBitmap(bytes.data(), bytes.size(), out));
        // In the first round this still held the 5 x 2 picture parsed above, so it also shows that
        // a refusal empties the output.
        EXPECT_TRUE(out.IsEmpty());
    }
    // A valid picture followed by zeros, one byte over the limit; the same picture at its own size
    // was accepted above.
    std::vector<std::uint8_t> huge(kFormulaBitmapMaxBytes + 1, 0);
    std::copy(small.begin(), small.end(), huge.begin());
    EXPECT_FALSE(ParseFormulaBitmap(huge.data(), huge.size(), out)) << "a file over the size limit";
    // The file header takes 14 bytes, so 20 bytes end six bytes into the info header.
    EXPECT_FALSE(ParseFormulaBitmap(small.data(), 20, out)) << "cut inside the header";
}

TEST_F(FormulaBitmapTest, TheCacheReadsAFileAgainOnlyWhenItChanged)
{
    const QImage* first = FormulaBitmaps().Find("good");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 4);
    // The same address means that the cached image was handed out again.
    EXPECT_EQ(FormulaBitmaps().Find("good"), first);

    Write(ext + "good.bmp", Bitmap(7, 2));
    // Two quick writes can get the same time stamp, so it is moved forward by hand. The first
    // pointer is not used after this, since reading the file again may replace its image.
    fs::last_write_time(ext + "good.bmp", fs::last_write_time(ext + "good.bmp") + std::chrono::seconds(2));
    const QImage* second = FormulaBitmaps().Find("good");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width(), 7);

    // Only the signature is right. The good picture cached before must not be returned in its
    // place. Four seconds put the stamp past the earlier one, which was moved by two.
    Write(ext + "good.bmp", {'B', 'M', 0, 0});
    fs::last_write_time(ext + "good.bmp", fs::last_write_time(ext + "good.bmp") + std::chrono::seconds(4));
    EXPECT_EQ(FormulaBitmaps().Find("good"), nullptr) << "a damaged file draws nothing";
    fs::remove(ext + "good.bmp");
    EXPECT_EQ(FormulaBitmaps().Find("good"), nullptr);
}

} // namespace
