// Bitmap and GIF codecs: round trips, layouts, refused and damaged inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "controls/gdi/DibCodec.h"

namespace {

// Builds a repeatable test bitmap: header, a colour table whose entries all differ (green is 255 -
// i), and bits that depend only on the size and depth. Depths of 8 bits and less get a table; for
// 24 bits it is empty, so callers that compare through the table must stay with the palette
// depths.
DibImage makeImage(int w, int h, int bpp)
{
    DibImage img;
    img.header.biWidth = w;
    img.header.biHeight = h;
    img.header.biBitCount = static_cast<std::uint16_t>(bpp);
    img.colours.resize(static_cast<size_t>(DibColorTableSize(bpp)));
    for (size_t i = 0; i < img.colours.size(); ++i)
        img.colours[i] = RGBQUAD{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 3), 0};
    // Rows are padded to a multiple of four bytes, so this can exceed the bytes the pixels need:
    // 13 pixels at 4 bits take 7 bytes but a row of 8.
    const size_t bpl = DibBytesPerLine(w, bpp);
    img.bits.assign(bpl * static_cast<size_t>(h), 0);
    // The seed comes from the arguments, so two calls with the same size and depth give identical
    // images and a failure can be repeated.
    std::mt19937 rng(w * 131 + h * 7 + bpp);
    for (int y = 0; y < h; ++y)
        for (size_t b = 0; b < bpl; ++b) {
            // Runs and noise, so run-length coding has both to do.
            std::uint8_t v = (b / 5 % 2) ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(y * 17);
            // Bytes alternate in groups of five: 0 to 4 hold the row's constant y * 17, 5 to 9 are
            // random, and so on. For the first 16 rows y * 17 has two equal halves (row 3 gives
            // 0x33), which is a run at 4 bits as well as at 8.
            img.bits[static_cast<size_t>(y) * bpl + b] = v;
        }
    // Padding bytes beyond the width stay zero, as writers leave them.
    const size_t used = (static_cast<size_t>(w) * bpp + 7) / 8;
    for (int y = 0; y < h; ++y)
        for (size_t b = used; b < bpl; ++b)
            img.bits[static_cast<size_t>(y) * bpl + b] = 0;
    // With an odd width at 4 bits the last used byte holds one pixel, in its high half. The low
    // half lies beyond the width and is cleared like the padding.
    if (bpp == 4 && (w % 2))
        for (int y = 0; y < h; ++y)
            img.bits[static_cast<size_t>(y) * bpl + used - 1] &= 0xF0;
    // The plain round trip compares whole headers, so this field has to match what the parser
    // gives back.
    img.header.biSizeImage = static_cast<std::uint32_t>(img.bits.size());
    return img;
}

// Compares colours looked up through each image's own table, not raw indices or bytes, so a codec
// may number its colours differently or leave other padding. Both images need a table: at() throws
// on an index beyond it, which fails the test instead of reading stray memory.
bool samePixels(const DibImage& a, const DibImage& b)
{
    // Must come first, since the loops take their bounds from a alone and use them on b.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const RGBQUAD& ca = a.colours.at(a.IndexAt(x, y));
            const RGBQUAD& cb = b.colours.at(b.IndexAt(x, y));
            if (!(ca == cb))
                return false;
        }
    return true;
}

TEST(DibCodecTest, RowSizesAndTables)
{
    // Row bits are rounded up to whole 32-bit units: 33 pixels at 1 bit need 5 bytes and get 8, 3
    // pixels at 24 bits need 9 and get 12.
    EXPECT_EQ(DibBytesPerLine(1, 1), 4u);
    EXPECT_EQ(DibBytesPerLine(33, 1), 8u);
    EXPECT_EQ(DibBytesPerLine(3, 24), 12u);
    EXPECT_EQ(DibBytesPerLine(5, 4), 4u);
    EXPECT_EQ(DibBytesPerLine(0, 8), 0u);
    EXPECT_EQ(DibColorTableSize(1), 2);
    EXPECT_EQ(DibColorTableSize(8), 256);
    EXPECT_EQ(DibColorTableSize(24), 0);
}

TEST(DibCodecTest, PlainFilesRoundTripWithTheProgramsLayout)
{
    // A width of 13 leaves padding at every depth here except 32 bits, where 52 bytes are already
    // a multiple of four.
    for (int bpp : {1, 4, 8, 24, 32}) {
        DibImage img = makeImage(13, 7, bpp);
        std::vector<std::uint8_t> file = WriteBmp(img);
        const int entries = DibColorTableSize(bpp);
        // The two standard headers take 14 + 40 = 54 bytes, so this layout has four bytes more
        // before the bits, besides the table. At 8 bits the offset is 58 + 4 * 256 = 1082.
        const std::uint32_t offset = 58 + 4 * static_cast<std::uint32_t>(entries);
        ASSERT_EQ(file.size(), offset + img.bits.size()) << bpp;
        std::uint32_t storedOffset;
        // The offset of the bits sits at byte 10 of the file, which is not aligned for a 32-bit
        // read, hence the copy.
        std::memcpy(&storedOffset, file.data() + 10, 4);
        EXPECT_EQ(storedOffset, offset);
        DibImage back;
        std::string err;
        ASSERT_TRUE(ParseBmp(file.data(), file.size(), back, &err)) << err;
        EXPECT_EQ(back.header, img.header) << bpp;
        EXPECT_EQ(back.colours, img.colours);
        EXPECT_EQ(back.bits, img.bits);
    }
}

TEST(DibCodecTest, RunLengthFilesDecodeToTheSamePixels)
{
    for (int bpp : {4, 8})
        for (int w : {1, 2, 3, 17, 300}) {
            DibImage img = makeImage(w, 5, bpp);
            std::vector<std::uint8_t> file = WriteBmpRle(img);
            ASSERT_FALSE(file.empty());
            DibImage back;
            std::string err;
            ASSERT_TRUE(ParseBmp(file.data(), file.size(), back, &err)) << err;
            // Compared by pixel because run-length data says nothing about padding bytes.
            EXPECT_TRUE(samePixels(img, back)) << bpp << " " << w;
        }
    // The bitmap format has run-length coding for 4 and 8 bits only; the writer answers other
    // depths with an empty result.
    EXPECT_TRUE(WriteBmpRle(makeImage(4, 4, 24)).empty());
    EXPECT_TRUE(WriteBmpRle(makeImage(4, 4, 1)).empty());
}

TEST(DibCodecTest, GifRoundTripsInBothRowOrders)
{
    for (bool interlace : {false, true})
        for (int bpp : {1, 4, 8}) {
            // With 21 rows each of the four interlace passes has rows to carry, so a wrong pass
            // order shows up as misplaced pixels.
            DibImage img = makeImage(37, 21, bpp);
            std::vector<std::uint8_t> gif = EncodeGif(img, interlace);
            ASSERT_GT(gif.size(), 20u);
            EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
            // 0x3B is the GIF trailer, the byte that ends the stream.
            EXPECT_EQ(gif.back(), 0x3B);
            DibImage back;
            std::string err;
            ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), back, &err)) << err;
            EXPECT_TRUE(samePixels(img, back)) << bpp << (interlace ? " interlaced" : "");
        }
    // Enough pixels to fill the code table several times (clear codes).
    DibImage big = makeImage(300, 200, 8);
    std::vector<std::uint8_t> gif = EncodeGif(big, false);
    DibImage back;
    ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), back));
    EXPECT_TRUE(samePixels(big, back));
    // A GIF pixel is an index into a table of at most 256 colours, so a 24-bit image is refused
    // with an empty result.
    EXPECT_TRUE(EncodeGif(makeImage(4, 4, 24), false).empty());
}

TEST(DibCodecTest, InterlacedRowOrder)
{
    // Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, then the odd rows.
    // With 19 rows the passes have 3, 2, 5 and 9 entries.
    const std::vector<int> want = {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17};
    EXPECT_EQ(GifRowOrder(19, true), want);
    EXPECT_EQ(GifRowOrder(3, false), (std::vector<int>{0, 1, 2}));
}

TEST(DibCodecTest, HalftonePalette)
{
    // Both a count above 256 and a count of zero give the full palette.
    EXPECT_EQ(HalftonePalette(300).size(), 256u);
    EXPECT_EQ(HalftonePalette(0).size(), 256u);
    std::vector<RGBQUAD> p = HalftonePalette(20);
    ASSERT_EQ(p.size(), 20u);
    EXPECT_EQ(p[2], (RGBQUAD{255, 0, 0, 0}));   // (0,0,255): blue
    EXPECT_EQ(p[15], (RGBQUAD{192, 192, 192, 0}));
    EXPECT_EQ(p[17], (RGBQUAD{0, 0, 51, 0}));  // cube: red first
    std::vector<RGBQUAD> full = HalftonePalette(256);
    // The grey ramp ends here: entry 233 is step 1 of 23, so entry 255 is step 23 and 255 * 23 /
    // 23 = 255.
    EXPECT_EQ(full[255], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(full[233], (RGBQUAD{11, 11, 11, 0})); // 255 * 1 / 23
}

// Patches of a valid 8-bit file and what each must give.
TEST(DibCodecTest, BadHeadersAreRefusedAndLeaveTheImageEmpty)
{
    // The file is 1082 + 8 * 4 = 1114 bytes long; the patches below rely on that layout.
    const std::vector<std::uint8_t> good = WriteBmp(makeImage(8, 4, 8));
    auto put32 = [](std::vector<std::uint8_t>& f, size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> patch;
    };
    // The patches write at fixed header positions: 10 is the offset of the bits, 14 the header
    // size, 18 the width, 22 the height, 28 the bit depth and 30 the compression. A height of 400
    // would need 3200 bytes where 32 are present, and a cut at 300 bytes falls inside the colour
    // table.
    const Case cases[] = {
        {"wrong type", [](auto& f) { f[0] = 'X'; }},
        {"core header", [&](auto& f) { put32(f, 14, 12); }},
        {"offset past end", [&](auto& f) { put32(f, 10, static_cast<std::uint32_t>(f.size() + 1)); }},
        {"offset inside headers", [&](auto& f) { put32(f, 10, 20); }},
        {"huge width", [&](auto& f) { put32(f, 18, 0x7FFFFFFF); }},
        {"negative width", [&](auto& f) { put32(f, 18, 0xFFFFFFF0u); }},
        {"zero height", [&](auto& f) { put32(f, 22, 0); }},
        {"taller than the bits", [&](auto& f) { put32(f, 22, 400); }},
        {"bit depth 7", [](auto& f) { f[28] = 7; }},
        {"bit fields", [&](auto& f) { put32(f, 30, 3); }},
        {"rle4 on 8 bits", [&](auto& f) { put32(f, 30, 2); }},
        {"truncated table", [](auto& f) { f.resize(300); }},
        {"truncated bits", [](auto& f) { f.resize(f.size() - 1); }},
        {"headers only", [](auto& f) { f.resize(40); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> f = good;
        c.patch(f);
        // The target starts out filled, so the emptiness check proves that a refusal clears an
        // earlier image.
        DibImage img = makeImage(2, 2, 8);
        std::string err;
        EXPECT_FALSE(ParseBmp(f.data(), f.size(), img, &err)) << c.name;
        EXPECT_TRUE(img.IsEmpty()) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
    // Trailing bytes after the bits are ignored, not copied.
    std::vector<std::uint8_t> longer = good;
    longer.resize(good.size() + 5000, 0xAB);
    DibImage img;
    ASSERT_TRUE(ParseBmp(longer.data(), longer.size(), img));
    EXPECT_EQ(img.bits.size(), DibBytesPerLine(8, 8) * 4);
}

// Truncations and byte flips of valid files never read outside them (run
// this binary under AddressSanitizer to check).
TEST(DibCodecTest, DamagedFilesAreHandledWithinTheirBytes)
{
    std::vector<std::vector<std::uint8_t>> seeds = {
        WriteBmp(makeImage(9, 5, 4)), WriteBmpRle(makeImage(30, 6, 8)), WriteBmpRle(makeImage(31, 6, 4)),
        EncodeGif(makeImage(40, 10, 8), true), EncodeGif(makeImage(7, 3, 1), false)};
    std::mt19937 rng(12345);
    int decoded = 0;
    for (const auto& seed : seeds) {
        // The step grows with the file, which keeps the cuts to about a hundred: 970 bytes give a
        // step of 11. The first cut is 0, so empty input is tried too.
        for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 97) {
            std::vector<std::uint8_t> f(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut));
            DibImage img;
            decoded += ParseBmp(f.data(), f.size(), img) ? 1 : 0;
            decoded += DecodeGif(f.data(), f.size(), img) ? 1 : 0;
        }
        for (int round = 0; round < 400; ++round) {
            std::vector<std::uint8_t> f = seed;
            const int flips = 1 + static_cast<int>(rng() % 6);
            for (int k = 0; k < flips; ++k)
                f[rng() % f.size()] = static_cast<std::uint8_t>(rng());
            DibImage img;
            // The GIF decoder runs only when the bitmap parser has refused, so img holds the
            // result of whichever one accepted.
            if (ParseBmp(f.data(), f.size(), img) || DecodeGif(f.data(), f.size(), img)) {
                ++decoded;
                const size_t bpl = DibBytesPerLine(img.Width(), img.header.biBitCount);
                // Damage may change the picture, but an accepted image must still have exactly the
                // bits its header describes, or later row access would leave the buffer.
                EXPECT_EQ(img.bits.size(), bpl * static_cast<size_t>(img.Height()));
            }
        }
    }
    // Without this the test would also pass if both decoders refused everything.
    EXPECT_GT(decoded, 0);
}

} // namespace
