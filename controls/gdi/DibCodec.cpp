/*
 * Converts bitmap files and GIF pictures in memory to and from DibImage, whose rows are
 * uncompressed, stored bottom-up and padded to 32 bits. ParseBmp and DecodeGif check the sizes
 * against the input before they allocate the pixels; on failure they leave the image empty and
 * store the reason in error if one is given. The writers return an empty vector for an image they
 * cannot encode. WriteBmp and WriteBmpRle share writeHeaders, and both GIF directions take their
 * row order from GifRowOrder.
 */
#include "controls/gdi/DibCodec.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

void fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
}

std::uint16_t rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Joining single bytes by shifts works at unaligned positions and does not depend on the machine's
// byte order.
std::uint32_t rd32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void wr16(std::vector<std::uint8_t>& v, unsigned x)
{
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xFF));
}
void wr32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
}

void writeHeaders(std::vector<std::uint8_t>& out, const DibImage& img, std::uint32_t compression,
                  std::uint32_t imageSize)
{
    const int entries = DibColorTableSize(img.header.biBitCount);
    // 58 is the 14-byte file header, the 40-byte info header and the 4-byte slot written last.
    // With 256 entries the bits start at 58 + 1024 = 1082.
    const std::uint32_t offset = 58 + 4 * static_cast<std::uint32_t>(entries);
    out.push_back('B');
    out.push_back('M');
    wr32(out, offset + imageSize);
    wr16(out, 0);
    wr16(out, 0);
    wr32(out, offset);
    const BITMAPINFOHEADER& h = img.header;
    wr32(out, 40);
    wr32(out, static_cast<std::uint32_t>(h.biWidth));
    wr32(out, static_cast<std::uint32_t>(h.biHeight));
    wr16(out, 1);
    wr16(out, h.biBitCount);
    wr32(out, compression);
    wr32(out, imageSize);
    wr32(out, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    wr32(out, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    wr32(out, h.biClrUsed);
    wr32(out, h.biClrImportant);
    for (int i = 0; i < entries; ++i) {
        // The full table is written even if colours is shorter, because offset counts on exactly
        // this many entries.
        RGBQUAD q = i < static_cast<int>(img.colours.size()) ? img.colours[static_cast<size_t>(i)] : RGBQUAD{};
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(q.rgbReserved);
    }
    wr32(out, 0); // the next colour-table slot, as the program has always written
}

// The writers rely on this before they read or copy rows: bits must hold at least height full
// rows. Extra bytes behind them are allowed.
bool validImage(const DibImage& img)
{
    const int bpp = img.header.biBitCount;
    const size_t bpl = DibBytesPerLine(img.header.biWidth, bpp);
    return bpl && img.header.biHeight > 0 && img.bits.size() >= bpl * static_cast<size_t>(img.header.biHeight);
}

// Handles 8 and 4 bits and checks no bounds, so the caller tests x and the row first, as put in
// decodeRle does. storedRow counts from the bottom, unlike y in IndexAt. Two 4-bit pixels share a
// byte with the even x in the high half, so the other half has to be preserved.
void setPixelIndex(DibImage& img, int x, int storedRow, unsigned v)
{
    const size_t bpl = DibBytesPerLine(img.header.biWidth, img.header.biBitCount);
    std::uint8_t* row = img.bits.data() + bpl * static_cast<size_t>(storedRow);
    if (img.header.biBitCount == 8) {
        row[x] = static_cast<std::uint8_t>(v);
    } else { // 4 bits
        std::uint8_t& b = row[x / 2];
        if (x % 2 == 0)
            b = static_cast<std::uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
        else
            b = static_cast<std::uint8_t>((b & 0xF0) | (v & 0x0F));
    }
}

// Decodes run-length bits into the (already sized, zeroed) plain rows. Pixels
// that a damaged stream places outside the bitmap are dropped.
bool decodeRle(const std::uint8_t* p, size_t n, DibImage& img, bool four, std::string* error)
{
    const int w = img.header.biWidth;
    const int h = img.header.biHeight;
    int x = 0, y = 0;
    size_t i = 0;
    // x runs on past the right edge without wrapping, and y moves only at an end of line or a
    // delta. Surplus pixels of a row are thus dropped and do not spill into the next one.
    auto put = [&](unsigned v) {
        if (x < w && y < h)
            setPixelIndex(img, x, y, v);
        ++x;
    };
    while (i + 1 < n) {
        const unsigned count = p[i];
        const unsigned value = p[i + 1];
        i += 2;
        if (count > 0) {
            // A 4-bit run alternates between the two halves of value: count 5 with 0x12 gives 1 2
            // 1 2 1.
            for (unsigned k = 0; k < count; ++k)
                put(four ? ((k % 2 == 0) ? (value >> 4) : (value & 0x0F)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (i + 1 >= n) {
                fail(error, "run-length data ends inside a delta");
                return false;
            }
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // absolute run of value pixels
            const size_t bytes = four ? (value + 1) / 2 : value;
            // Absolute runs are padded to an even number of bytes. Five 4-bit pixels fill 3 bytes
            // and take up 4 in the stream.
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (i + bytes > n) {
                fail(error, "run-length data ends inside an absolute run");
                return false;
            }
            for (unsigned k = 0; k < value; ++k) {
                unsigned v = four ? ((k % 2 == 0) ? (p[i + k / 2] >> 4) : (p[i + k / 2] & 0x0F)) : p[i + k];
                put(v);
            }
            // The limit lets a stream end right after the pixels, without its pad byte, and keeps
            // i from passing n.
            i += std::min(padded, n - i);
        }
        // y equal to h is still fine: the last row may have its own end-of-line mark before the
        // end-of-bitmap mark.
        if (y > h)
            break;
    }
    // A stream without its end mark keeps what it had, as viewers do.
    return true;
}

} // namespace

size_t DibBytesPerLine(int width, int bitsPerPixel)
{
    // 0 tells callers that the size is invalid; validImage and CDIBLite::Create refuse the image
    // on it.
    if (width <= 0 || width > kDibMaxSide || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return 0;
    // Rounds the row up to whole 32-bit words. Five pixels at 24 bits are 120 bits, rounded up to
    // 128, so 16 bytes.
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) & ~size_t(31)) / 8;
}

int DibColorTableSize(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Counts y from the top and turns it into the stored row. Positions outside the image, bits that
// are too short and depths without a table give 0. The leftmost 1-bit pixel is the highest bit: x
// = 10 is bit 5 of byte 1.
unsigned DibImage::IndexAt(int x, int y) const
{
    const int bpp = header.biBitCount;
    const size_t bpl = DibBytesPerLine(header.biWidth, bpp);
    if (x < 0 || y < 0 || x >= header.biWidth || y >= header.biHeight || bits.size() < bpl * static_cast<size_t>(header.biHeight))
        return 0;
    const std::uint8_t* row = bits.data() + bpl * static_cast<size_t>(header.biHeight - 1 - y);
    switch (bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
    case 8: return row[x];
    default: return 0;
    }
}

bool ParseBmp(const std::uint8_t* data, size_t size, DibImage& out, std::string* error)
{
    out = DibImage();
    if (!data || size < 54) {
        fail(error, "file too short for the bitmap headers");
        return false;
    }
    if (data[0] != 'B' || data[1] != 'M') {
        fail(error, "not a bitmap file");
        return false;
    }
    const std::uint32_t offset = rd32(data + 10);
    const std::uint8_t* ih = data + 14;
    BITMAPINFOHEADER h;
    h.biSize = rd32(ih);
    if (h.biSize != 40) {
        fail(error, "unsupported bitmap header");
        return false;
    }
    h.biWidth = static_cast<std::int32_t>(rd32(ih + 4));
    h.biHeight = static_cast<std::int32_t>(rd32(ih + 8));
    h.biPlanes = rd16(ih + 12);
    h.biBitCount = rd16(ih + 14);
    h.biCompression = rd32(ih + 16);
    h.biSizeImage = rd32(ih + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(rd32(ih + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(rd32(ih + 28));
    h.biClrUsed = rd32(ih + 32);
    h.biClrImportant = rd32(ih + 36);
    const int bpp = h.biBitCount;
    if (h.biPlanes != 1 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) {
        fail(error, "unsupported bit depth");
        return false;
    }
    const bool topDown = h.biHeight < 0;
    // Widened before the sign change, because the smallest 32-bit value has no positive
    // counterpart in 32 bits.
    const long long absHeight = topDown ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (h.biWidth <= 0 || h.biWidth > kDibMaxSide || absHeight <= 0 || absHeight > kDibMaxSide) {
        fail(error, "bitmap size out of range");
        return false;
    }
    const bool rle8 = h.biCompression == BI_RLE8;
    const bool rle4 = h.biCompression == BI_RLE4;
    if (!(h.biCompression == BI_RGB || (rle8 && bpp == 8) || (rle4 && bpp == 4))) {
        fail(error, "unsupported compression");
        return false;
    }
    // A negative height marks rows stored from the top, which the format allows for plain bits but
    // not for run-length data.
    if ((rle8 || rle4) && topDown) {
        fail(error, "run-length bitmaps are stored bottom-up");
        return false;
    }
    const size_t bpl = DibBytesPerLine(h.biWidth, bpp);
    const size_t imageBytes = bpl * static_cast<size_t>(absHeight);
    if (imageBytes > kDibMaxBytes) {
        fail(error, "bitmap too large");
        return false;
    }
    const int fullTable = DibColorTableSize(bpp);
    // A count of 0, or one at or above the full size, means the full table. An 8-bit file with
    // biClrUsed 10 has 10 entries, so its table ends at 54 + 40 = 94.
    const int entries = (h.biClrUsed > 0 && h.biClrUsed < static_cast<std::uint32_t>(fullTable))
                            ? static_cast<int>(h.biClrUsed) : fullTable;
    const size_t tableEnd = 54 + 4 * static_cast<size_t>(entries);
    if (tableEnd > size) {
        fail(error, "file ends inside the colour table");
        return false;
    }
    // A gap between table and bits is accepted; the files from writeHeaders have one of 4 bytes
    // when the full table is in use.
    if (offset < tableEnd || offset > size) {
        fail(error, "bit offset outside the file");
        return false;
    }
    const size_t available = size - offset;
    const bool rle = rle8 || rle4;
    // What a file asks for is bounded by its own size before anything is
    // allocated: plain bits must all be in the file, and a run-length stream
    // gives at most kDibRleMaxRatio bytes of bits per byte (a run gives at most
    // 255 pixels for two bytes; the rest leaves room for skips).
    size_t stream = available;
    if (rle && h.biSizeImage > 0 && h.biSizeImage < stream)
        stream = h.biSizeImage; // the header's size limits the stream when it is given and fits
    if (!rle && available < imageBytes) {
        fail(error, "file ends inside the bits");
        return false;
    }
    // Bitmaps of up to kDibRleMinBytes skip this test, so a small picture may come from a stream
    // of a few bytes.
    if (rle && imageBytes > kDibRleMinBytes && imageBytes / kDibRleMaxRatio > stream) {
        fail(error, "run-length data too short for the bitmap size");
        return false;
    }
    // From here the header describes the decoded image and not the file: positive height, no
    // compression and the computed size, whatever the file said.
    out.header = h;
    out.header.biHeight = static_cast<std::int32_t>(absHeight);
    out.header.biCompression = BI_RGB;
    out.header.biSizeImage = static_cast<std::uint32_t>(imageBytes);
    // The table gets its full size even if the file brings fewer entries, so each possible index
    // has a colour.
    out.colours.assign(static_cast<size_t>(fullTable), RGBQUAD{});
    for (int i = 0; i < entries; ++i) {
        const std::uint8_t* q = data + 54 + 4 * i;
        out.colours[static_cast<size_t>(i)] = RGBQUAD{q[0], q[1], q[2], q[3]};
    }
    // The zeroes matter for run-length data: pixels that the stream skips or never reaches keep
    // index 0.
    out.bits.assign(imageBytes, 0);
    const std::uint8_t* src = data + offset;
    if (rle) {
        if (!decodeRle(src, stream, out, rle4, error)) {
            out = DibImage();
            return false;
        }
        return true;
    }
    // Rows stored from the top are copied in reverse, so later code can count on bottom-up rows.
    // At height 3, file row 0 becomes stored row 2.
    if (topDown) {
        for (long long r = 0; r < absHeight; ++r)
            std::memcpy(out.bits.data() + bpl * static_cast<size_t>(absHeight - 1 - r), src + bpl * static_cast<size_t>(r), bpl);
    } else {
        std::memcpy(out.bits.data(), src, imageBytes);
    }
    return true;
}

std::vector<std::uint8_t> WriteBmp(const DibImage& img)
{
    std::vector<std::uint8_t> out;
    if (!validImage(img))
        return out;
    const size_t bpl = DibBytesPerLine(img.header.biWidth, img.header.biBitCount);
    const size_t imageBytes = bpl * static_cast<size_t>(img.header.biHeight);
    writeHeaders(out, img, BI_RGB, static_cast<std::uint32_t>(imageBytes));
    out.insert(out.end(), img.bits.begin(), img.bits.begin() + static_cast<std::ptrdiff_t>(imageBytes));
    return out;
}

// Encodes row by row from the bottom, choosing between runs and literal pixels. The 8-bit row 7 7
// 7 5 6 8 8 becomes 03 07 for the run, 01 05 and 01 06 for the two literals, 02 08 for the last
// run, and then the end mark. Runs never cross a row.
std::vector<std::uint8_t> EncodeRle(const DibImage& img)
{
    std::vector<std::uint8_t> out;
    const int bpp = img.header.biBitCount;
    if ((bpp != 4 && bpp != 8) || !validImage(img))
        return out;
    const bool four = bpp == 4;
    const int w = img.header.biWidth;
    const int h = img.header.biHeight;
    std::vector<unsigned> row(static_cast<size_t>(w));
    for (int stored = 0; stored < h; ++stored) {
        const int y = h - 1 - stored; // IndexAt counts from the top
        for (int x = 0; x < w; ++x)
            row[static_cast<size_t>(x)] = img.IndexAt(x, y);
        int x = 0;
        while (x < w) {
            int run = 1;
            // The count is stored in one byte, which limits a run to 255 pixels; a longer one
            // continues in the next round.
            while (x + run < w && run < 255 && row[static_cast<size_t>(x + run)] == row[static_cast<size_t>(x)])
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                unsigned v = row[static_cast<size_t>(x)];
                out.push_back(static_cast<std::uint8_t>(four ? ((v << 4) | v) : v));
                x += run;
                continue;
            }
            // Literal pixels up to the next run of two or more.
            int lit = 1;
            // Looks one pixel ahead: a literal stops in front of two equal pixels so that they can
            // start a run. In 5 6 8 8 it stops after 6.
            while (x + lit < w && lit < 255 &&
                   !(x + lit + 1 < w && row[static_cast<size_t>(x + lit)] == row[static_cast<size_t>(x + lit + 1)]))
                ++lit;
            // Odd 4-bit absolute runs are written as an even run plus a
            // single pixel: some readers mishandle the half-filled last byte.
            if (four && lit > 3 && (lit % 2))
                --lit;
            // An absolute run cannot be shorter than 3, since the counts 0, 1 and 2 after a zero
            // byte are the marks for end of line, end of bitmap and delta. Short literals are
            // therefore written as runs of one pixel. Three 4-bit pixels go the same way, which
            // keeps absolute 4-bit runs even.
            if (lit < 3 || (four && lit == 3)) {
                for (int k = 0; k < lit; ++k) {
                    unsigned v = row[static_cast<size_t>(x + k)];
                    out.push_back(1);
                    out.push_back(static_cast<std::uint8_t>(four ? (v << 4) : v));
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(lit));
                size_t bytes = 0;
                if (four) {
                    for (int k = 0; k < lit; k += 2) {
                        unsigned hi = row[static_cast<size_t>(x + k)];
                        unsigned lo = (k + 1 < lit) ? row[static_cast<size_t>(x + k + 1)] : 0;
                        out.push_back(static_cast<std::uint8_t>((hi << 4) | lo));
                        ++bytes;
                    }
                } else {
                    for (int k = 0; k < lit; ++k)
                        out.push_back(static_cast<std::uint8_t>(row[static_cast<size_t>(x + k)]));
                    bytes = static_cast<size_t>(lit);
                }
                // The stream must stay aligned to 16 bits, as decodeRle expects when it skips the
                // pad. The 8-bit pixels 1 2 3 become 00 03 01 02 03 00.
                if (bytes % 2)
                    out.push_back(0);
            }
            x += lit;
        }
        out.push_back(0);
        // The last row gets the end-of-bitmap mark in place of an end of line, not in addition to
        // it.
        out.push_back(stored == h - 1 ? 1 : 0); // end of line, or of the bitmap
    }
    return out;
}

std::vector<std::uint8_t> WriteBmpRle(const DibImage& img)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> bits = EncodeRle(img);
    if (bits.empty())
        return out;
    // The encoded stream has to exist first, because its length goes into the headers both as the
    // image size and as part of the file size.
    writeHeaders(out, img, img.header.biBitCount == 4 ? BI_RLE4 : BI_RLE8, static_cast<std::uint32_t>(bits.size()));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// Lists the image rows in the order in which a GIF stores them. For height 10 the four interlace
// passes give 0 8, then 4, then 2 6, then 1 3 5 7 9. A pass whose start lies beyond the height
// adds nothing, and no row appears twice.
std::vector<int> GifRowOrder(int height, bool interlace)
{
    std::vector<int> rows;
    if (!interlace) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

namespace {

// Packs codes of varying width, lowest bit first, into the length-prefixed blocks of GIF image
// data. It appends to the caller's vector, which must outlive it; nothing else may be appended
// between the first Put and Finish, or it would land among the blocks. Finish must come last,
// since it writes the remaining bits and the closing zero.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(unsigned code, int width)
    {
        // Fewer than 8 bits are waiting here and a code has at most 12, so 32 bits are enough.
        // Putting 256 with width 9 into an empty writer sends out the byte 0 and keeps a single 1
        // bit.
        acc_ |= static_cast<std::uint32_t>(code) << nbits_;
        nbits_ += width;
        while (nbits_ >= 8) {
            Byte(static_cast<std::uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            nbits_ -= 8;
        }
    }
    void Finish()
    {
        if (nbits_ > 0)
            Byte(static_cast<std::uint8_t>(acc_ & 0xFF));
        FlushBlock();
        out_.push_back(0); // block terminator
    }

private:
    void Byte(std::uint8_t b)
    {
        block_.push_back(b);
        if (block_.size() == 255)
            FlushBlock();
    }
    void FlushBlock()
    {
        // An empty block must not be written: its length byte 0 would read as the end of the data.
        if (block_.empty())
            return;
        out_.push_back(static_cast<std::uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t acc_ = 0;
    int nbits_ = 0;
};

} // namespace

std::vector<std::uint8_t> EncodeGif(const DibImage& img, bool interlace)
{
    std::vector<std::uint8_t> out;
    const int b = img.header.biBitCount;
    if (b < 1 || b > 8 || (b != 1 && b != 4 && b != 8) || !validImage(img))
        return out;
    const int w = img.header.biWidth;
    const int h = img.header.biHeight;
    if (w > 0xFFFF || h > 0xFFFF)
        return out;
    const char sig[] = "GIF89a";
    out.insert(out.end(), sig, sig + 6);
    wr16(out, static_cast<unsigned>(w));
    wr16(out, static_cast<unsigned>(h));
    // The top bit announces the global colour table and the low three bits its size as a power of
    // two less one. For 8 bits this gives 0x80 | 0x70 | 7 = 0xF7, a table of 2 << 7 = 256 entries.
    out.push_back(static_cast<std::uint8_t>(0x80 | ((b - 1) << 4) | (b - 1)));
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < (1 << b); ++i) {
        RGBQUAD q = i < static_cast<int>(img.colours.size()) ? img.colours[static_cast<size_t>(i)] : RGBQUAD{};
        out.push_back(q.rgbRed);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbBlue);
    }
    out.push_back(0x2C);
    wr16(out, 0);
    wr16(out, 0);
    wr16(out, static_cast<unsigned>(w));
    wr16(out, static_cast<unsigned>(h));
    out.push_back(interlace ? 0x40 : 0);
    // GIF does not allow a code size below 2, so 1-bit images use 2 as well, and their clear code
    // is 4.
    const int minCode = std::max(b, 2);
    out.push_back(static_cast<std::uint8_t>(minCode));

    BitWriter bw(out);
    const unsigned clear = 1u << minCode;
    const unsigned eoi = clear + 1;
    // Codes below clear are the pixel values themselves, and new strings are numbered after the
    // end code. With 8 bits, clear is 256, eoi 257, the first string 258 and the first width 9.
    unsigned next = eoi + 1;
    int width = minCode + 1;
    std::unordered_map<std::uint32_t, std::uint16_t> dict;
    dict.reserve(8192);
    bw.Put(clear, width);
    bool first = true;
    unsigned prefix = 0;
    for (int y : GifRowOrder(h, interlace)) {
        for (int x = 0; x < w; ++x) {
            const unsigned c = img.IndexAt(x, y);
            if (first) {
                prefix = c;
                first = false;
                continue;
            }
            // A known string plus the next pixel identifies a longer string. The pixel fits in 8
            // bits, so two different pairs cannot share a key.
            const std::uint32_t key = (prefix << 8) | c;
            auto it = dict.find(key);
            if (it != dict.end()) {
                prefix = it->second;
                continue;
            }
            bw.Put(prefix, width);
            // Codes have at most 12 bits, so 4096 cannot be assigned. The clear code goes out at
            // the old width, because the reader changes its width only after reading it.
            if (next == 4096) {
                bw.Put(clear, width);
                dict.clear();
                next = eoi + 1;
                width = minCode + 1;
            } else {
                dict.emplace(key, static_cast<std::uint16_t>(next));
                // The width grows once the code just assigned no longer fits: after string 512
                // codes take 10 bits. The decoder adds its strings one code later and so makes its
                // own test after the increment; changing just one of the two tests would put them
                // out of step.
                if (next == (1u << width) && width < 12)
                    ++width;
                ++next;
            }
            // The pixel that broke the match was not written yet; it starts the next string.
            prefix = c;
        }
    }
    if (!first)
        bw.Put(prefix, width);
    bw.Put(eoi, width);
    bw.Finish();
    out.push_back(0x3B);
    return out;
}

// Reads the first image of the file and ignores later ones. The result is an 8-bit bitmap of that
// image's own size; its position on the GIF's screen is not used.
bool DecodeGif(const std::uint8_t* data, size_t size, DibImage& out, std::string* error)
{
    out = DibImage();
    if (!data || size < 13 || std::memcmp(data, "GIF", 3) != 0 ||
        (std::memcmp(data + 3, "89a", 3) != 0 && std::memcmp(data + 3, "87a", 3) != 0)) {
        fail(error, "not a GIF file");
        return false;
    }
    // 13 bytes are the 6-byte signature and the 7-byte screen description, which the size test
    // above covers.
    size_t pos = 13;
    const std::uint8_t packed = data[10];
    std::vector<RGBQUAD> global;
    auto readTable = [&](int entries, std::vector<RGBQUAD>& table) {
        if (pos + 3 * static_cast<size_t>(entries) > size)
            return false;
        table.resize(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            const std::uint8_t* p = data + pos + 3 * i;
            // GIF stores red, green, blue, while RGBQUAD starts with blue, hence the reversed
            // order.
            table[static_cast<size_t>(i)] = RGBQUAD{p[2], p[1], p[0], 0};
        }
        pos += 3 * static_cast<size_t>(entries);
        return true;
    };
    if ((packed & 0x80) && !readTable(2 << (packed & 7), global)) {
        fail(error, "file ends inside the colour table");
        return false;
    }
    // Moves pos behind a chain of length-prefixed blocks. It gives true only at the zero length
    // that closes the chain, and false if the data ends earlier.
    auto skipBlocks = [&]() {
        while (pos < size) {
            const size_t n = data[pos++];
            if (n == 0)
                return true;
            if (pos + n > size)
                return false;
            pos += n;
        }
        return false;
    };
    while (pos < size) {
        const std::uint8_t tag = data[pos++];
        if (tag == 0x3B)
            break;
        if (tag == 0x21) {
            if (pos >= size) break;
            ++pos; // label
            if (!skipBlocks()) {
                fail(error, "file ends inside an extension");
                return false;
            }
            continue;
        }
        if (tag != 0x2C) {
            fail(error, "unknown GIF block");
            return false;
        }
        if (pos + 9 > size) {
            fail(error, "file ends inside the image descriptor");
            return false;
        }
        const int w = rd16(data + pos + 4);
        const int h = rd16(data + pos + 6);
        const std::uint8_t ip = data[pos + 8];
        pos += 9;
        // A local table replaces the global one for this image. With neither, the colours stay at
        // RGBQUAD{}.
        std::vector<RGBQUAD> table = global;
        if ((ip & 0x80) && !readTable(2 << (ip & 7), table)) {
            fail(error, "file ends inside the local colour table");
            return false;
        }
        if (w <= 0 || h <= 0 || w > kDibMaxSide || h > kDibMaxSide ||
            static_cast<size_t>(w) * static_cast<size_t>(h) > kDibMaxBytes) {
            fail(error, "image size out of range");
            return false;
        }
        if (pos >= size) {
            fail(error, "file ends before the image data");
            return false;
        }
        const int minCode = data[pos++];
        if (minCode < 2 || minCode > 8) {
            fail(error, "bad LZW code size");
            return false;
        }
        std::vector<std::uint8_t> lzw;
        // Joins the blocks into one stream, since a code may lie across a block boundary.
        while (true) {
            if (pos >= size) {
                fail(error, "file ends inside the image data");
                return false;
            }
            const size_t n = data[pos++];
            if (n == 0)
                break;
            if (pos + n > size) {
                fail(error, "file ends inside the image data");
                return false;
            }
            lzw.insert(lzw.end(), data + pos, data + pos + n);
            pos += n;
        }
        // LZW decoding into pixel indexes in file order. Each code takes at
        // least minCode + 1 bits and gives at most 4096 pixels: a stream that
        // cannot fill the image is refused before anything is allocated.
        const size_t total = static_cast<size_t>(w) * static_cast<size_t>(h);
        // With minCode 8 and 10 bytes of data the limit is (80 / 9 + 1) * 4096 = 36864 pixels; a
        // larger image is refused.
        if (total > (lzw.size() * 8 / static_cast<size_t>(minCode + 1) + 1) * 4096) {
            fail(error, "image data too short for the image size");
            return false;
        }
        std::vector<std::uint8_t> pixels;
        pixels.reserve(total);
        // A string is stored as its last pixel in suffix and the code of the rest in prefix.
        // Following prefix yields the pixels from last to first, so they are collected on stack
        // and taken off in reverse.
        std::vector<std::uint16_t> prefix(4096);
        std::vector<std::uint8_t> suffix(4096), stack(4097);
        const unsigned clear = 1u << minCode, eoi = clear + 1;
        for (unsigned i = 0; i < clear; ++i)
            suffix[i] = static_cast<std::uint8_t>(i);
        unsigned next = eoi + 1;
        int width = minCode + 1;
        int old = -1;
        std::uint8_t firstChar = 0;
        std::uint32_t acc = 0;
        int nbits = 0;
        size_t bytePos = 0;
        bool ended = false;
        while (!ended && pixels.size() < total) {
            // Bits are filled in from the low end, as BitWriter::Put packs them. If the data ends
            // inside a code, decoding stops without an error.
            while (nbits < width && bytePos < lzw.size()) {
                acc |= static_cast<std::uint32_t>(lzw[bytePos++]) << nbits;
                nbits += 8;
            }
            if (nbits < width)
                break;
            unsigned code = acc & ((1u << width) - 1);
            acc >>= width;
            nbits -= width;
            if (code == clear) {
                next = eoi + 1;
                width = minCode + 1;
                old = -1;
                continue;
            }
            if (code == eoi) {
                ended = true;
                break;
            }
            // The first code after a clear has no predecessor, so it must be a plain pixel value
            // and creates no string.
            if (old < 0) {
                if (code >= clear) {
                    fail(error, "bad LZW code");
                    return false;
                }
                pixels.push_back(static_cast<std::uint8_t>(code));
                old = static_cast<int>(code);
                firstChar = static_cast<std::uint8_t>(code);
                continue;
            }
            if (code > next || (code == next && next >= 4096)) {
                fail(error, "bad LZW code");
                return false;
            }
            size_t sp = 0;
            unsigned cur = code;
            // The code may be the very string that is about to be created: the previous string
            // followed by its own first pixel. Three equal pixels 65 arrive as 65 and 258; the
            // second code puts firstChar on the stack, goes on with old = 65 and gives 65 65.
            if (code == next) {
                stack[sp++] = firstChar;
                cur = static_cast<unsigned>(old);
            }
            while (cur >= clear) {
                if (sp >= 4096) {
                    fail(error, "bad LZW chain");
                    return false;
                }
                stack[sp++] = suffix[cur];
                cur = prefix[cur];
            }
            stack[sp++] = suffix[cur];
            firstChar = suffix[cur];
            // Stops at the image size, so surplus pixels in the last string are dropped.
            while (sp > 0 && pixels.size() < total)
                pixels.push_back(stack[--sp]);
            // The new string is the previous one plus the first pixel of the current one. Once
            // 4096 codes are in use nothing is added, and the known codes stay valid until a
            // clear.
            if (next < 4096) {
                prefix[next] = static_cast<std::uint16_t>(old);
                suffix[next] = firstChar;
                ++next;
                // The test follows the increment: when next reaches 512, the next code is read
                // with 10 bits, in step with EncodeGif.
                if (next == (1u << width) && width < 12)
                    ++width;
            }
            old = static_cast<int>(code);
        }
        pixels.resize(total, 0); // a short stream leaves the rest at index 0
        out.header.biWidth = w;
        out.header.biHeight = h;
        out.header.biBitCount = 8;
        const size_t bpl = DibBytesPerLine(w, 8);
        out.header.biSizeImage = static_cast<std::uint32_t>(bpl * static_cast<size_t>(h));
        // The table gets 256 entries whatever the file has, to match the 8-bit pixels.
        out.colours.assign(256, RGBQUAD{});
        for (size_t i = 0; i < table.size() && i < 256; ++i)
            out.colours[i] = table[i];
        out.bits.assign(bpl * static_cast<size_t>(h), 0);
        const std::vector<int> order = GifRowOrder(h, (ip & 0x40) != 0);
        for (size_t r = 0; r < order.size(); ++r) {
            // The r-th decoded row belongs to image row order[r], which is then turned into a
            // bottom-up position. For an interlaced image of height 10, the second decoded row is
            // image row 8 and goes to stored row 1.
            std::uint8_t* row = out.bits.data() + bpl * static_cast<size_t>(h - 1 - order[r]);
            std::memcpy(row, pixels.data() + r * static_cast<size_t>(w), static_cast<size_t>(w));
        }
        return true;
    }
    fail(error, "no image in the GIF file");
    return false;
}

// Gives n colours, cut from the front of a fixed list of 16 + 216 + 24 = 256: system colours, a
// colour cube and greys. An n outside 1..256 counts as 256, which CDIBLite relies on when it
// passes 0 for a bitmap without a table.
std::vector<RGBQUAD> HalftonePalette(int n)
{
    if (n < 1 || n > 256)
        n = 256;
    std::vector<RGBQUAD> p;
    auto add = [&](int r, int g, int b) {
        if (static_cast<int>(p.size()) < n)
            p.push_back(RGBQUAD{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0});
    };
    // The order matters for small n: black and white come first, so n = 2 gives just those two.
    const int sys[16][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0},
                            {255, 0, 255}, {255, 255, 0}, {0, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 0, 0},
                            {128, 0, 128}, {128, 128, 0}, {128, 128, 128}, {192, 192, 192}};
    for (auto& c : sys)
        add(c[0], c[1], c[2]);
    // Six levels per channel in steps of 51 reach from 0 to 5 * 51 = 255, with red changing
    // fastest.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                add(r * 51, g * 51, b * 51);
    // The grey ramp includes both ends: k = 0 gives 0, k = 1 gives 11 and k = 23 gives 255.
    for (int k = 0; k < 24; ++k)
        add(255 * k / 23, 255 * k / 23, 255 * k / 23);
    return p;
}
