/*
 * Turns true-colour pixels into palette indices, encodes the result as bitmap file bytes and
 * builds the file names that go with it. IndexPicture makes the 8-bit picture; PictureFileBytes
 * encodes it directly or first passes it through ReduceTo16Colours. Input that cannot be handled
 * gives an empty image or an empty byte list, so callers test for emptiness. The functions share
 * no state.
 */
#include "shell/ui/SaveScreenPicture.h"

#include <QDir>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {

constexpr int kPelsPerMetre = 180;

// Squared distance; no root is needed, since only the order matters. The largest value, 3 x 255 x
// 255 = 195075, fits easily in an int.
int Distance(std::uint32_t rgb, const RGBQUAD& q)
{
    const int dr = static_cast<int>((rgb >> 16) & 0xFF) - q.rgbRed;
    const int dg = static_cast<int>((rgb >> 8) & 0xFF) - q.rgbGreen;
    const int db = static_cast<int>(rgb & 0xFF) - q.rgbBlue;
    return dr * dr + dg * dg + db * db;
}

// Nearest colour of the first count table entries; the lowest index wins a tie.
std::uint8_t Nearest(std::uint32_t rgb, const std::vector<RGBQUAD>& table, size_t count)
{
    // Entry 0 is read before count is looked at, so the table must not be empty. Callers pass a
    // count of at most 256, which keeps the index within a byte.
    size_t best = 0;
    int bestDistance = Distance(rgb, table[0]);
    // A distance of 0 ends the search early, since nothing can be nearer than an exact match.
    for (size_t i = 1; i < count && bestDistance; ++i) {
        const int d = Distance(rgb, table[i]);
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return static_cast<std::uint8_t>(best);
}

std::uint32_t TableRgb(const RGBQUAD& q) { return (std::uint32_t(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue; }

} // namespace

DibImage IndexPicture(int width, int height, const std::vector<std::uint32_t>& rgb, const std::vector<RGBQUAD>& palette)
{
    DibImage img;
    const size_t bpl = DibBytesPerLine(width, 8);
    if (!bpl || height <= 0 || height > kDibMaxSide || palette.empty() ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return img;
    img.header.biWidth = width;
    img.header.biHeight = height;
    img.header.biBitCount = 8;
    // Rows are padded to a multiple of 4 bytes: for width 5, (40 + 31) & ~31 = 64 bits, so 8 bytes
    // a row.
    img.header.biSizeImage = static_cast<std::uint32_t>(((width * 8 + 31) & ~31) / 8 * height);
    img.header.biXPelsPerMeter = kPelsPerMetre;
    img.header.biYPelsPerMeter = kPelsPerMetre;
    img.colours.assign(256, RGBQUAD{});
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), img.colours.begin());
    // Limits the search to the caller's entries. Without it, the black filler behind a short
    // palette could be chosen as a colour.
    const size_t used = std::min<size_t>(palette.size(), 256);
    img.bits.assign(bpl * static_cast<size_t>(height), 0);
    std::unordered_map<std::uint32_t, std::uint8_t> seen; // screens hold few colours
    for (int y = 0; y < height; ++y) {
        // Bitmap rows run from bottom to top, so the first input row lands in the last stored one.
        std::uint8_t* row = img.bits.data() + bpl * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
            // Each distinct colour searches the palette once; later pixels of that colour reuse
            // the index.
            auto it = seen.find(c);
            if (it == seen.end())
                it = seen.emplace(c, Nearest(c, img.colours, used)).first;
            row[x] = it->second;
        }
    }
    return img;
}

DibImage ReduceTo16Colours(const DibImage& img)
{
    DibImage out;
    if (img.header.biBitCount != 8 || img.IsEmpty() || img.colours.size() < 16)
        return out;
    const int width = img.Width(), height = img.Height();
    const size_t bpl = DibBytesPerLine(width, 4);
    out.header = img.header;
    out.header.biBitCount = 4;
    out.header.biSizeImage = static_cast<std::uint32_t>(bpl * static_cast<size_t>(height));
    out.colours.assign(img.colours.begin(), img.colours.begin() + 16);
    std::uint8_t map[256];
    // Worked out once for each possible index, so the pixel loop only looks values up. Indices
    // beyond a short table go to colour 0.
    for (size_t i = 0; i < 256; ++i)
        map[i] = i < img.colours.size() ? Nearest(TableRgb(img.colours[i]), out.colours, 16) : 0;
    const size_t inBpl = DibBytesPerLine(width, 8);
    out.bits.assign(bpl * static_cast<size_t>(height), 0);
    // Input and output both store rows bottom to top, so row r maps straight to row r.
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = img.bits.data() + inBpl * static_cast<size_t>(r);
        std::uint8_t* row = out.bits.data() + bpl * static_cast<size_t>(r);
        // Two pixels share a byte: colours 3 and 10 give 0x30 | 0x0A = 0x3A. The OR relies on the
        // rows having been zeroed above.
        for (int x = 0; x < width; ++x) // high nibble first
            row[x / 2] |= static_cast<std::uint8_t>(map[in[x]] << ((x & 1) ? 0 : 4));
    }
    return out;
}

// Any choice other than kPicture16Colours is taken as 256 colours; compress has no effect on the
// 16-colour form.
std::vector<std::uint8_t> PictureFileBytes(const DibImage& img8, int colourChoice, bool compress)
{
    if (colourChoice == kPicture16Colours) {
        const DibImage img4 = ReduceTo16Colours(img8);
        return img4.IsEmpty() ? std::vector<std::uint8_t>{} : WriteBmp(img4);
    }
    return compress ? WriteBmpRle(img8) : WriteBmp(img8);
}

std::string SafePictureBaseName(const std::string& base)
{
    std::string out = base;
    // Works byte by byte, so a UTF-8 character of three bytes becomes three underscores; "A/1"
    // becomes "A_1".
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) && u < 0x80) && c != '.' && c != '_' && c != '-')
            c = '_';
    }
    // An empty string also finds no such character, so this one test covers both "" and "..".
    if (out.find_first_not_of('.') == std::string::npos)
        return "picture";
    return out;
}

std::string DefaultPicturePath(const std::string& folder, const std::string& base)
{
    const QString name = QString::fromStdString(SafePictureBaseName(base) + ".bmp");
    return QDir::cleanPath(QDir(QString::fromStdString(folder)).filePath(name)).toStdString();
}

std::string WithBmpExtension(const std::string& path)
{
    // Without this test the unsigned subtraction below would wrap around for a path shorter than
    // four characters.
    if (path.size() >= 4) {
        std::string tail = path.substr(path.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        if (tail == ".bmp")
            return path;
    }
    return path + ".bmp";
}
