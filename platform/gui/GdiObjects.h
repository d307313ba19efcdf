#pragma once
// Pens, brushes, fonts, bitmaps and regions that a CDC selects. Each object is a
// value the caller owns.
// The rule: a context copies every pen, brush and font selected into it and
// hands out pointers only to its own copies (SelectObject's result,
// GetCurrentPen/Brush/Font), so a restore never touches a caller's object and
// a caller's object may go away while still selected.
// A bitmap is a context's target, not a copy: one deleted while selected
// tells its context, which then draws on nothing.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRegion>
#include <vector>

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

class CDC;

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    bool operator==(const CGdiObject&) const = default;
    // True once created (stock objects always are).
    bool IsCreated() const { return m_created; }
    virtual BOOL DeleteObject();

protected:
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    bool operator==(const CPen&) const = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr)
    {
        CreatePen(style, width, brush, styleCount, styles);
    }
    BOOL CreatePen(int style, int width, COLORREF colour);
    // Geometric pens with end caps and user dash patterns.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_colour; }
    bool IsNull() const { return (m_style & PS_STYLE_MASK) == PS_NULL; }
    // One-pixel pens leave out the last pixel of a line, as the program expects.
    QPen ToQPen() const;

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
    std::vector<DWORD> m_dashes;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    bool operator==(const CBrush&) const = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int hatch, COLORREF colour);
    BOOL CreateNullBrush();
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);

    int Style() const { return m_style; }
    COLORREF Color() const { return m_colour; }
    bool IsNull() const { return m_style == BS_NULL; }
    QBrush ToQBrush() const;

private:
    int m_style = BS_SOLID;
    int m_hatch = 0;
    COLORREF m_colour = 0;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    bool operator==(const CFont&) const = default;
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const std::string& face);
    // Size in tenths of a point at 96 pixels per inch.
    BOOL CreatePointFont(int pointSizeTenths, const std::string& face, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const;
    const LOGFONT& LogFont() const { return m_lf; }
    QFont ToQFont() const;

private:
    LOGFONT m_lf;
};

// A device-dependent bitmap: 32-bit pixels in a QImage (RGB32).
class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // A bitmap that goes away while selected leaves its context without a target.
    ~CBitmap() override;
    CBitmap(const CBitmap& o) : CGdiObject(o), m_image(o.m_image) {}
    CBitmap& operator=(const CBitmap& o)
    {
        m_image = o.m_image;
        m_created = o.m_created;
        return *this;
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    // Takes a copy of an image (converted to RGB32).
    BOOL FromImage(const QImage& image);
    BOOL DeleteObject() override;
    CSize GetSize() const { return CSize(m_image.width(), m_image.height()); }
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    friend class CDC;
    QImage m_image;
    CDC* m_selectedIn = nullptr;
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(const CRect& rc) { return CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int ellipseW, int ellipseH);
    BOOL CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Combines a and b into this region; gives the region kind (NULLREGION, ...).
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    int OffsetRgn(int dx, int dy);
    int GetRgnBox(CRect* rc) const;
    const QRegion& Region() const { return m_region; }
    void SetRegion(const QRegion& r) { m_region = r; m_created = true; }

private:
    QRegion m_region;
};

// Fill modes of polygons.
enum : int { ALTERNATE = 1, WINDING = 2 };

// The stock objects (never deleted).
CGdiObject* GetStockObject(int id);
