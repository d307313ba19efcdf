/*
 * Holds one bitmap as bottom-up rows with a separate palette and moves it between files,
 * resources, the screen and drawing. The loaders end in Create, LoadFile by way of ParseBmp,
 * LoadResource and CaptureRect by way of CreateFromBitmap; Create checks the sizes and copies the
 * data. Drawing converts the rows with ToQImage, while saving hands m_dib to an encoder and writes
 * the bytes it returns. Loaders empty the object first, so a failed load leaves no picture behind.
 */
#include "controls/gdi/DIBLite.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"

namespace {

bool saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The encoders answer an image they cannot write with an empty vector, so empty bytes count as
    // failure and the file at path is not touched.
    if (bytes.empty())
        return false;
    return WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace

// m_palette keeps its entries until Create or SetPalette replaces them.
void CDIBLite::Free() { m_dib = DibImage(); }

BOOL CDIBLite::Create(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colours, const std::uint8_t* bits,
                      std::size_t bitsSize)
{
    // Emptying comes first, so header and bits must not refer to this object's own m_dib.
    Free();
    const size_t bpl = DibBytesPerLine(header.biWidth, header.biBitCount);
    if (!bpl || header.biHeight <= 0 || header.biHeight > kDibMaxSide || header.biCompression != BI_RGB || !bits)
        return FALSE;
    const size_t needed = bpl * static_cast<size_t>(header.biHeight);
    // A header size of 0 stands for the computed size. For 10 x 4 pixels at 24 bits a row takes 32
    // bytes and the image 128: a header that says 100 is refused, one that says 130 passes, and
    // 128 bytes are copied.
    const size_t image = header.biSizeImage ? header.biSizeImage : needed;
    if (image < needed || bitsSize < needed)
        return FALSE;
    m_dib.header = header;
    m_dib.header.biSizeImage = static_cast<std::uint32_t>(needed);
    m_dib.colours.assign(static_cast<size_t>(ColorTableSize()), RGBQUAD{});
    // A short list leaves the remaining entries at RGBQUAD{}; entries beyond the table size are
    // ignored.
    for (size_t i = 0; i < m_dib.colours.size() && i < colours.size(); ++i)
        m_dib.colours[i] = colours[i];
    m_dib.bits.assign(bits, bits + needed);
    BuildPaletteFromTable();
    return TRUE;
}

void CDIBLite::BuildPaletteFromTable()
{
    // Without a colour table, as at 16, 24 or 32 bits, the palette falls back to the 256 halftone
    // colours.
    if (ColorTableSize() == 0)
        m_palette = HalftonePalette(256);
    else
        m_palette = m_dib.colours;
}

BOOL CDIBLite::LoadFile(const std::string& path)
{
    Free();
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return FALSE;
    DibImage img;
    if (!ParseBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), img))
        return FALSE;
    return Create(img.header, img.colours, img.bits.data(), img.bits.size());
}

BOOL CDIBLite::LoadResource(UINT id)
{
    Free();
    QImage img = LoadResourceImage("bitmaps", id);
    if (img.isNull())
        return FALSE;
    CBitmap bmp;
    bmp.FromImage(img);
    return CreateFromBitmap(&bmp, nullptr);
}

BOOL CDIBLite::CreateFromBitmap(const CBitmap* bitmap, const std::vector<RGBQUAD>* palette)
{
    Free();
    if (!bitmap || bitmap->Image().isNull())
        return FALSE;
    const QImage src = bitmap->Image().convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h;
    h.biWidth = src.width();
    h.biHeight = src.height();
    h.biBitCount = 32;
    const size_t bpl = DibBytesPerLine(h.biWidth, 32);
    if (!bpl || h.biHeight > kDibMaxSide)
        return FALSE;
    std::vector<std::uint8_t> bits(bpl * static_cast<size_t>(h.biHeight));
    for (int y = 0; y < h.biHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        // QImage counts rows from the top, the stored bits from the bottom: at height 3, row 0
        // goes to stored row 2.
        std::uint8_t* out = bits.data() + bpl * static_cast<size_t>(h.biHeight - 1 - y);
        for (int x = 0; x < h.biWidth; ++x) {
            out[4 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
            out[4 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
            out[4 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
            out[4 * x + 3] = 0;
        }
    }
    if (!Create(h, {}, bits.data(), bits.size()))
        return FALSE;
    // The new bitmap has 32 bits and no colour table, so a given palette lands in m_palette alone.
    // If SetPalette refuses it, the halftone colours stay and the result is still TRUE.
    if (palette)
        SetPalette(*palette);
    else
        CreateHalftonePalette(m_palette, ColorTableSize());
    return TRUE;
}

CRect ClipCaptureRect(const CRect& rc, int screenWidth, int screenHeight)
{
    CRect r(std::max(0, rc.left), std::max(0, rc.top), std::min(screenWidth, rc.right), std::min(screenHeight, rc.bottom));
    // Edges that cross after clipping mean that rc lies off the screen. On a screen 1920 wide,
    // 2000..2100 turns into left 2000 and right 1920, which becomes the empty rectangle.
    if (r.IsRectEmpty())
        r.SetRectEmpty();
    return r;
}

BOOL CDIBLite::CaptureRect(const CRect& rc)
{
    Free();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (rc.IsRectEmpty() || !screen)
        return FALSE;
    const CRect area = ClipCaptureRect(rc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (area.IsRectEmpty())
        return FALSE;
    QPixmap shot = screen->grabWindow(0, area.left, area.top, area.Width(), area.Height());
    QImage img = shot.toImage();
    // A failed grab gives a black picture of the right size instead of an error.
    if (img.isNull())
        img = QImage(area.Width(), area.Height(), QImage::Format_RGB32), img.fill(Qt::black);
    CBitmap bmp;
    bmp.FromImage(img.copy(0, 0, area.Width(), area.Height()));
    return CreateFromBitmap(&bmp, nullptr);
}

QImage CDIBLite::ToQImage() const
{
    if (m_dib.IsEmpty())
        return QImage();
    const int w = Width(), h = Height(), bpp = BitCount();
    const size_t bpl = BytesPerLine();
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = m_dib.bits.data() + bpl * static_cast<size_t>(h - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bpp <= 8) {
                // IndexAt turns y into the stored row itself, so row serves the deeper formats
                // below. An index outside the table gives the default colour.
                const unsigned i = m_dib.IndexAt(x, y);
                const RGBQUAD q = i < m_dib.colours.size() ? m_dib.colours[i] : RGBQUAD{};
                out[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            } else if (bpp == 24) {
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else if (bpp == 32) {
                out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            } else { // 16: 5-5-5
                const unsigned v = static_cast<unsigned>(row[2 * x] | (row[2 * x + 1] << 8));
                // Five-bit channels are scaled so that 31 becomes 255; 16 becomes 16 * 255 / 31 =
                // 131.
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            }
        }
    }
    return img;
}

int CDIBLite::Draw(CDC* dc, int x, int y, BOOL) const
{
    if (!dc || m_dib.IsEmpty())
        return 0;
    dc->DrawImage(x, y, ToQImage());
    return Height();
}

int CDIBLite::StretchDraw(CDC* dc, int x, int y, int width, int height, BOOL) const
{
    if (!dc || m_dib.IsEmpty())
        return 0;
    dc->DrawImage(CRect(x, y, x + width, y + height), ToQImage());
    // The bitmap's own row count is returned, not the stretched height.
    return Height();
}

BOOL CDIBLite::SaveFile(const std::string& path) const { return saveBytes(path, WriteBmp(m_dib)); }

BOOL CDIBLite::SaveCompressed(const std::string& path) const
{
    if (BitCount() != 4 && BitCount() != 8)
        return FALSE;
    std::vector<std::uint8_t> bytes = WriteBmpRle(m_dib);
    if (bytes.empty()) {
        QVMessageBox("Unable to compress this DIB");
        return FALSE;
    }
    return saveBytes(path, bytes);
}

BOOL CDIBLite::SaveFileEncoded(const std::string& path, BOOL interlace) const
{
    return saveBytes(path, EncodeGif(m_dib, interlace != 0));
}

BOOL CDIBLite::SetPalette(const std::vector<RGBQUAD>& entries)
{
    if (entries.empty() || entries.size() > 256) {
        BuildPaletteFromTable();
        return FALSE;
    }
    m_palette = entries;
    // With fewer entries than the colour table holds, the rest of the table keeps its old colours.
    // A bitmap without a table changes its palette only.
    for (size_t i = 0; i < m_dib.colours.size() && i < entries.size(); ++i)
        m_dib.colours[i] = RGBQUAD{entries[i].rgbBlue, entries[i].rgbGreen, entries[i].rgbRed, 0};
    return TRUE;
}

void CDIBLite::CreateHalftonePalette(std::vector<RGBQUAD>& palette, int entries) { palette = HalftonePalette(entries); }
