#pragma once
// One device-independent bitmap with its colour table and palette: loaded from
// .bmp files or resources, copied from a bitmap or the screen, drawn at its
// size or stretched, saved as .bmp (plain or run-length) or GIF. The pixel
// formats live in DibCodec.h (headless); this class joins them to drawing.

#include <QImage>
#include <string>
#include <vector>

#include "controls/gdi/DibCodec.h"
#include "platform/gui/Dc.h"

class CDIBLite {
public:
    CDIBLite() = default;
    virtual ~CDIBLite() = default;

    void Free();
    // A copy of the header, table and bits; the bits must hold the image size
    // (from the header, or bytes per row x height when it is 0). FALSE, with the
    // object emptied, on anything that does not fit.
    BOOL Create(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colours, const std::uint8_t* bits,
                std::size_t bitsSize);
    BOOL LoadFile(const std::string& path);
    // resources/bitmaps/<id>.png or .bmp, taken as a device bitmap without a palette.
    BOOL LoadResource(UINT id);
    BOOL CreateFromBitmap(const CBitmap* bitmap, const std::vector<RGBQUAD>* palette = nullptr);
    // The part of the screen inside rc; FALSE for an empty rectangle.
    BOOL CaptureRect(const CRect& rc);

    // Number of rows drawn; 0 when empty.
    int Draw(CDC* dc, int x, int y, BOOL forceBackground = FALSE) const;
    int StretchDraw(CDC* dc, int x, int y, int width, int height, BOOL forceBackground = FALSE) const;

    BOOL SaveFile(const std::string& path) const;
    // Run-length .bmp; only 4 and 8 bits per pixel (FALSE otherwise, silently).
    BOOL SaveCompressed(const std::string& path) const;
    BOOL SaveFileEncoded(const std::string& path, BOOL interlace) const;

    // Makes entries the palette and writes them into the colour table of an
    // indexed bitmap; 0 or more than 256 entries are refused (the palette is
    // then rebuilt from the colour table) and give FALSE.
    BOOL SetPalette(const std::vector<RGBQUAD>& entries);
    static void CreateHalftonePalette(std::vector<RGBQUAD>& palette, int entries);

    int ColorTableSize() const { return DibColorTableSize(m_dib.header.biBitCount); }
    std::size_t BytesPerLine() const { return DibBytesPerLine(m_dib.header.biWidth, m_dib.header.biBitCount); }
    bool IsEmpty() const { return m_dib.IsEmpty(); }
    int Width() const { return m_dib.header.biWidth; }
    int Height() const { return m_dib.header.biHeight; }
    int BitCount() const { return m_dib.header.biBitCount; }
    const DibImage& Dib() const { return m_dib; }
    const std::vector<RGBQUAD>& Palette() const { return m_palette; }
    // The picture as a QImage (RGB32); null when empty.
    QImage ToQImage() const;

private:
    void BuildPaletteFromTable();

    DibImage m_dib;
    std::vector<RGBQUAD> m_palette;
};

// The capture area: rc clipped to a screen of the given size.
CRect ClipCaptureRect(const CRect& rc, int screenWidth, int screenHeight);
