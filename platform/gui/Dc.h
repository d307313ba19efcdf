#pragma once
// A drawing context in the manner the program's painting code expects, over
// QPainter: selected pen, brush and font, text and background colours, mix
// modes (XOR and NOT work on raster targets: images, bitmaps and the window
// back buffer), window origin, clipping, block transfers between bitmaps.
// Coordinates are pixels; a rectangle's right and bottom edges are outside it.
//
// A CDC draws on a QImage, on a CBitmap selected into a memory context, or on
// a window inside its paint handler (CPaintDC, Wnd.h). A CDC without a target
// only measures text: its drawing calls do nothing.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/GdiObjects.h"
#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"
#include "platform/gui/SelectedCopies.h"

// Block-transfer mixes beside the common ones of GdiTypes.h.
enum : DWORD { MERGEPAINT = 0x00BB0226, SRCERASE = 0x00440328, NOTSRCERASE = 0x001100A6 };

// The image's pixels as a context writes them straight (Dc.cpp).
struct SDirectTarget;

class CDC {
public:
    CDC();
    // Draws on an image (kept by the caller; RGB32 or ARGB32 for exact mixes).
    explicit CDC(QImage* image);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context: 1x1 until a CBitmap is selected into it.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    bool HasTarget() const { return m_painter != nullptr; }
    BOOL IsPrinting() const { return m_printing; }
    void SetPrinting(BOOL printing) { m_printing = printing != 0; }
    QPainter* GetPainter() const { return m_painter; }
    // The image drawn on, when the target is raster memory (image or bitmap).
    QImage* GetTargetImage() const { return m_image; }
    // Device pixels per logical pixel of the target; a compatible bitmap is made at this ratio.
    qreal DevicePixelRatio() const { return m_dpr; }

    // Selection: each returns the object selected before. Pens, brushes and
    // fonts handed out are the context's own copies (GdiObjects.h), good for
    // the context's life; never change them.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int id);
    CPen* GetCurrentPen() const { return m_s.pen; }
    CBrush* GetCurrentBrush() const { return m_s.brush; }
    CFont* GetCurrentFont() const { return m_s.font; }
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }
    const LOGFONT& CurrentLogFont() const { return m_s.fontVal.LogFont(); }

    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return m_s.text; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return m_s.bk; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_s.bkMode; }
    int SetROP2(int mode);
    int GetROP2() const { return m_s.rop2; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_s.align; }
    int SetPolyFillMode(int mode);
    int SetStretchBltMode(int mode);
    // Only pixels (MM_TEXT) are supported.
    int SetMapMode(int mode);
    int GetMapMode() const { return MM_TEXT; }

    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { return m_s.windowOrg; }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const { return m_s.viewportOrg; }
    void LPtoDP(CPoint* p) const;
    void LPtoDP(CRect* r) const;
    void DPtoLP(CPoint* p) const;
    void DPtoLP(CRect* r) const;

    int SaveDC();
    BOOL RestoreDC(int saved); // -1 restores the last one

    // Clipping (logical coordinates); results are region kinds.
    int GetClipBox(CRect* rc) const;
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const CRect& rc) { return IntersectClipRect(rc.left, rc.top, rc.right, rc.bottom); }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(const CRect& rc) { return ExcludeClipRect(rc.left, rc.top, rc.right, rc.bottom); }
    int SelectClipRgn(const CRgn* rgn); // null removes the clip
    BOOL PtVisible(int x, int y) const;

    // Lines and shapes with the current pen and brush and mix mode.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_s.cur; }
    BOOL LineTo(int x, int y); // the last pixel is not drawn
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    // Lines from the current position through the points in turn, the pixels
    // of as many LineTo calls, with the context's drawing state read once
    // rather than once a segment: a long line's segments are mostly one or
    // two pixels. The current position ends at the last point.
    BOOL PolylineTo(const CPoint* points, int count);
    BOOL Polyline(const CPoint* points, int count);
    BOOL Polygon(const CPoint* points, int count);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const CRect& rc) { return Rectangle(rc.left, rc.top, rc.right, rc.bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int ellipseW, int ellipseH);
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const CRect& rc) { return Ellipse(rc.left, rc.top, rc.right, rc.bottom); }
    // Counter-clockwise from the start radial to the end radial.
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Arc(const CRect& rc, CPoint start, CPoint end)
    {
        return Arc(rc.left, rc.top, rc.right, rc.bottom, start.x, start.y, end.x, end.y);
    }
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const; // CLR_INVALID off a raster target

    // Fills that ignore the mix mode, as the program expects of them.
    void FillSolidRect(const CRect& rc, COLORREF c); // also makes c the background colour
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(CRect(x, y, x + cx, y + cy), c); }
    void FillRect(const CRect& rc, const CBrush* brush);
    void FrameRect(const CRect& rc, const CBrush* brush);
    void Draw3dRect(const CRect& rc, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void InvertRect(const CRect& rc);
    BOOL FillRgn(const CRgn* rgn, const CBrush* brush);
    BOOL FrameRgn(const CRgn* rgn, const CBrush* brush, int w, int h);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

    // Block transfers; the source must be a raster context (memory or image).
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);
    // Copies the parts (logical coordinates) of an image laid out like the
    // target to the same places with the plain copy, each part under its own
    // clip and only its own pixels read: a window paint of a few strips of a
    // kept picture. Unscaled, an image of the target's format is a row copy.
    void CopyImageParts(const QImage& image, const QRegion& parts);
    // The pixel format of the raster memory drawn into (inside a window paint
    // the window's back buffer), Format_Invalid when it is not an image.
    QImage::Format TargetFormat() const;
    // Draws an image at its size (or into a rectangle) with the plain copy.
    void DrawImage(int x, int y, const QImage& image);
    void DrawImage(const CRect& dest, const QImage& image);

    // Text in the text colour; an opaque background mode fills behind it.
    BOOL TextOut(int x, int y, const std::string& text);
    // Gives the height of the text; DT_CALCRECT only measures into rc.
    int DrawText(const std::string& text, CRect* rc, UINT format);
    // The line cut between characters and ended with "..." so that it fits
    // the width, as DrawText's ellipsis draws it; the line itself when it fits.
    std::string EndEllipsis(const std::string& line, int width) const;
    int DrawText(const std::string& text, const CRect& rc, UINT format)
    {
        CRect r = rc;
        return DrawText(text, &r, format);
    }
    // Measured by the installed text-metrics provider (TextMetrics.h).
    CSize GetTextExtent(const std::string& text) const;
    CSize GetOutputTextExtent(const std::string& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;

    int GetDeviceCaps(int index) const;

    // The area a memory context paints, in its target's coordinates (null for
    // every other context); the off-screen contexts set it.
    virtual const CRect* MemorySourceRect() const { return nullptr; }
    // Called by a selected bitmap that is being deleted.
    void BitmapGone(CBitmap* bitmap);

protected:
    struct State {
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        CFont* font = nullptr;
        CPen penVal;
        CBrush brushVal;
        CFont fontVal;
        COLORREF text = 0;
        COLORREF bk = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        UINT align = TA_LEFT | TA_TOP;
        int polyFill = ALTERNATE;
        int stretch = COLORONCOLOR;
        CPoint windowOrg;
        CPoint viewportOrg;
        CPoint cur;
        bool hasClip = false;
        QRegion clip; // device coordinates
    };

    // Starts drawing on a device; the region, when given, limits drawing (paint).
    void BeginOn(QPaintDevice* device, QImage* image, const QRegion* clip = nullptr);
    // Draws through another context's painter (printing through a wrapper).
    void BorrowFrom(CDC* other);
    void EndPainting();
    void ApplyState();
    void ApplyTransformAndClip();
    CPoint Offset() const { return m_s.viewportOrg - m_s.windowOrg; }
    QRect DeviceBounds() const;
    QPainter::CompositionMode MixMode() const;
    // True when drawing lands one device pixel per logical pixel with a one-pixel solid pen,
    // so lines and outlines are set pixel by pixel as the program's drawing expects.
    bool ExactPixels() const;
    // True when Qt fills by spans here rather than whole rectangles (a mix, or a clip of several rectangles).
    bool FillsBySpans() const;
    // Copies part to at (logical) one rectangle of a clip of several at a
    // time; false when there is no such clip or too many rectangles.
    bool CopyByClipPieces(QPoint at, const QImage& part);
    std::vector<std::string> LayoutLines(const std::string& text, UINT format, int width) const;

    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QPaintDevice* m_device = nullptr;
    QImage* m_image = nullptr;
    // What the lines and fills written straight into the image need of it
    // and of the device, read once when drawing begins rather than at every
    // call: a painter holds them fixed while it is active.
    struct SHeldTarget {
        uchar* bits = nullptr; // null: the image's format or ratio is not one written straight
        qsizetype bytesPerLine = 0;
        QRect rect;
        qreal deviceRatio = 1.0;
    };
    SHeldTarget m_held;
    void HoldTarget();
    // Where fills go straight into the image now; null bits: through the painter.
    SDirectTarget DirectTarget() const;
    QRect m_deviceRect;
    bool m_printing = false;
    qreal m_dpr = 1.0;
    bool m_memory = false;
    CBitmap* m_bitmap = nullptr;
    CBitmap m_defaultBitmap;
    State m_s;
    std::vector<State> m_saved;
    struct SPenHash {
        std::size_t operator()(const CPen& p) const;
    };
    struct SBrushHash {
        std::size_t operator()(const CBrush& b) const;
    };
    struct SFontHash {
        std::size_t operator()(const CFont& f) const;
    };
    CSelectedCopies<CPen, SPenHash> m_pens;
    CSelectedCopies<CBrush, SBrushHash> m_brushes;
    CSelectedCopies<CFont, SFontHash> m_fonts;
    // Points the state's pen, brush and font at this context's copies of its values.
    void KeepSelectedCopies();
};
