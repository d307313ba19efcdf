#pragma once
// Device-independent bitmaps in memory and their file forms: .bmp (plain, 4-
// and 8-bit run-length) and GIF. Headless (no Qt): reading validates the
// header, bit offset, compression and sizes before copying any pixel, so a
// damaged or hostile file is refused without reading outside its bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2 };

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    bool operator==(const RGBQUAD&) const = default;
};

// The 40-byte information header, field by field.
struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // > 0: rows stored bottom-up
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
    bool operator==(const BITMAPINFOHEADER&) const = default;
};

// An uncompressed bitmap: bottom-up rows padded to 4 bytes, and its colour
// table (ColorTableSize entries for 1, 4 and 8 bits, none otherwise).
struct DibImage {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colours;
    std::vector<std::uint8_t> bits;

    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight; }
    bool IsEmpty() const { return bits.empty(); }
    // The palette index (or, above 8 bits, 0) of a pixel; y = 0 is the top row.
    unsigned IndexAt(int x, int y) const;
};

// Bytes of one stored row; 0 for a width or depth out of range.
std::size_t DibBytesPerLine(int width, int bitsPerPixel);
// 2, 16 or 256 entries for 1, 4 and 8 bits; 0 otherwise.
int DibColorTableSize(int bitsPerPixel);

// Largest accepted sides and pixel data (larger files are refused).
constexpr int kDibMaxSide = 32768;
constexpr std::size_t kDibMaxBytes = std::size_t(512) << 20;
// A run-length file may ask for at most this many bytes of bits per byte of
// its stream, and for any size up to kDibRleMinBytes.
constexpr std::size_t kDibRleMaxRatio = 1024;
constexpr std::size_t kDibRleMinBytes = std::size_t(1) << 20;

// Reads a .bmp file's bytes: the 14-byte file header ("BM"), the 40-byte
// header (other header forms are refused), the colour table, then the bits at
// the file header's offset; run-length bits are decoded. A file that asks for
// more bits than it can hold (plain bits past its end, a run-length stream too
// short for the size, as above) is refused before anything is allocated.
// False with a reason.
bool ParseBmp(const std::uint8_t* data, std::size_t size, DibImage& out, std::string* error = nullptr);

// A plain .bmp: file header, header, colour table, 4 more bytes (the next
// colour-table slot, zero), bits; the bits start at 58 + 4 x entries.
std::vector<std::uint8_t> WriteBmp(const DibImage& img);
// The same with 4- or 8-bit run-length bits; empty for other depths.
std::vector<std::uint8_t> WriteBmpRle(const DibImage& img);
// Run-length coding of the rows (the compressed bits alone); empty for other depths.
std::vector<std::uint8_t> EncodeRle(const DibImage& img);

// GIF89a of an indexed bitmap of 1 to 8 bits; empty for other depths. Rows top
// to bottom, or in the four interlace passes (0, 4, 2, 1 stepping 8, 8, 4, 2).
std::vector<std::uint8_t> EncodeGif(const DibImage& img, bool interlace);
// Rows of a GIF in file order: the stored rows in the order the encoder writes them.
std::vector<int> GifRowOrder(int height, bool interlace);
// Reads the first image of a GIF87a/GIF89a file into an 8-bit bitmap with its
// colour table (local, else global); interlaced images are put in row order.
bool DecodeGif(const std::uint8_t* data, std::size_t size, DibImage& out, std::string* error = nullptr);

// The fixed palette: 16 system colours, the 216-colour cube, then 24 greys;
// n outside 1..256 means 256.
std::vector<RGBQUAD> HalftonePalette(int n);
