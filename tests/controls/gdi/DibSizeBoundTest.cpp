// What a bitmap file may ask for is bounded by its own size: a small file
// that claims a large bitmap is refused without allocating it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "controls/gdi/DibCodec.h"

namespace {

// The largest single allocation since the last reset, counted by the
// replaced operator new below (it serves the whole test binary).
std::atomic<std::size_t> largestAllocation{0};

} // namespace

void* operator new(std::size_t n)
{
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (n > seen && !largestAllocation.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

DibImage solidImage(int w, int h, int bpp)
{
    DibImage img;
    img.header.biWidth = w;
    img.header.biHeight = h;
    img.header.biBitCount = static_cast<std::uint16_t>(bpp);
    img.colours.assign(static_cast<size_t>(DibColorTableSize(bpp)), RGBQUAD{1, 2, 3, 0});
    img.bits.assign(DibBytesPerLine(w, bpp) * static_cast<size_t>(h), bpp == 4 ? 0x33 : 3);
    img.header.biSizeImage = static_cast<std::uint32_t>(img.bits.size());
    return img;
}

void put32(std::vector<std::uint8_t>& f, size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); }

// A small valid file whose header is made to claim width x height.
std::vector<std::uint8_t> claiming(std::vector<std::uint8_t> f, std::uint32_t width, std::uint32_t height)
{
    put32(f, 18, width);
    put32(f, 22, height);
    return f;
}

TEST(DibSizeBound, SmallFilesClaimingLargeBitmapsAreRefusedUnallocated)
{
    const auto plain = WriteBmp(solidImage(8, 4, 8));
    const auto rle8 = WriteBmpRle(solidImage(8, 4, 8));
    const auto rle4 = WriteBmpRle(solidImage(8, 4, 4));
    auto rle8SizedTiny = claiming(rle8, 2000, 2000);
    put32(rle8SizedTiny, 34, 2); // the header's image size cuts the stream to two bytes
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"plain bits past the end", claiming(plain, 4000, 4000)},
        {"8-bit run-length", claiming(rle8, 4000, 4000)},
        {"4-bit run-length", claiming(rle4, 8000, 4000)},
        {"stream cut by the header's size", rle8SizedTiny},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.file.size(), 2048u) << c.name;
        DibImage img;
        std::string err;
        largestAllocation = 0;
        EXPECT_FALSE(ParseBmp(c.file.data(), c.file.size(), img, &err)) << c.name;
        EXPECT_LT(largestAllocation.load(), 64u * 1024) << c.name;
        EXPECT_TRUE(img.IsEmpty()) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
}

TEST(DibSizeBound, WellCompressedFilesStillLoad)
{
    // A solid bitmap is about the best run-length coding gets: every row
    // is runs of 255 pixels and an end of line.
    for (int bpp : {8, 4}) {
        const DibImage img = solidImage(2000, 600, bpp);
        const auto file = WriteBmpRle(img);
        ASSERT_FALSE(file.empty());
        ASSERT_LT(file.size() * 32, img.bits.size()) << bpp; // compressed more than 32 to 1
        DibImage back;
        std::string err;
        ASSERT_TRUE(ParseBmp(file.data(), file.size(), back, &err)) << bpp << " " << err;
        EXPECT_EQ(back.bits, img.bits) << bpp;
    }
    // A bitmap of moderate size needs no ratio: a short stream leaves the rest blank.
    const auto wide = claiming(WriteBmpRle(solidImage(8, 4, 8)), 500, 500);
    DibImage tiny;
    ASSERT_TRUE(ParseBmp(wide.data(), wide.size(), tiny));
    EXPECT_EQ(tiny.bits.size(), 500u * 500u);
}

} // namespace
