#include "platform/gui/Dc.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>
#include <QtMath>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <emmintrin.h>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/KeptTextRuns.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/TextMetrics.h"

namespace {

// Number of bytes of the UTF-8 character starting with c.
size_t utf8Len(unsigned char c) { return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4; }

std::string stripPrefix(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

QPainter::CompositionMode compositionForRop(DWORD rop)
{
    switch (rop) {
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

// Coordinates a picture can use. A point beyond them (a price or a value
// from damaged or hostile data, mapped to the edge of int) would make a line
// of billions of pixels, or overflow the arithmetic that steps along it.
constexpr int kDrawableLimit = 1 << 15;

bool Drawable(QPoint p)
{
    return p.x() >= -kDrawableLimit && p.x() <= kDrawableLimit && p.y() >= -kDrawableLimit && p.y() <= kDrawableLimit;
}

// Cuts the segment to the drawable square (Liang-Barsky, in doubles so that
// no difference of ints overflows); false when nothing of it is inside.
// Segments inside the square are left exactly as they are.
bool ClipToDrawable(QPoint& a, QPoint& b)
{
    if (Drawable(a) && Drawable(b))
        return true;
    const double x0 = a.x(), y0 = a.y(), dx = double(b.x()) - x0, dy = double(b.y()) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + kDrawableLimit, kDrawableLimit - x0, y0 + kDrawableLimit, kDrawableLimit - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPoint from(int(std::lround(x0 + t0 * dx)), int(std::lround(y0 + t0 * dy)));
    const QPoint to(int(std::lround(x0 + t1 * dx)), int(std::lround(y0 + t1 * dy)));
    a = from;
    b = to;
    return true;
}

// The pixels of a line from a to b (a included, b left out, each once) as
// runs of one row or one column, which fill far faster than single points:
// an axis-aligned line is one run, and a chart's short slanted segments a few.
void lineRuns(QPoint a, QPoint b, QVector<QRect>& runs)
{
    if (!ClipToDrawable(a, b))
        return;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    const bool alongX = dx >= -dy;
    int err = dx + dy;
    int runX = x, runY = y, runLen = 0;
    auto flush = [&] {
        if (runLen == 0)
            return;
        if (alongX)
            runs.push_back(QRect(sx > 0 ? runX : runX - runLen + 1, runY, runLen, 1));
        else
            runs.push_back(QRect(runX, sy > 0 ? runY : runY - runLen + 1, 1, runLen));
        runLen = 0;
    };
    while (x != b.x() || y != b.y()) {
        if (runLen == 0) {
            runX = x;
            runY = y;
        }
        ++runLen;
        const int e2 = 2 * err;
        bool steppedAcross = false;
        if (e2 >= dy) {
            err += dy;
            x += sx;
            steppedAcross = !alongX;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
            steppedAcross = steppedAcross || alongX;
        }
        if (steppedAcross)
            flush();
    }
    flush();
}

// Qt's raster engine hands a fill that is not a plain copy into one
// rectangle (a mix such as XOR, or a clip of several rectangles) to its
// thread pool once it covers 96 rows or more. Waking the pool costs far more
// than the pixels of a thin line (a crosshair is a thousand pixels), so such
// fills are made in bands of fewer rows, on the calling thread.
constexpr int kRowsPerSpanFill = 64;

void fillRuns(QPainter* painter, const QVector<QRect>& runs, bool bySpans)
{
    const QColor colour = painter->pen().color();
    for (const QRect& r : runs) {
        if (!bySpans || r.height() <= kRowsPerSpanFill) {
            painter->fillRect(r, colour);
            continue;
        }
        for (int top = r.top(); top <= r.bottom(); top += kRowsPerSpanFill)
            painter->fillRect(QRect(r.left(), top, r.width(), std::min(kRowsPerSpanFill, r.bottom() + 1 - top)), colour);
    }
}

// Beyond this many rectangles of the clip a transfer is left to Qt whole.
constexpr int kMaxClipPieces = 64;

} // namespace

// A context's target when fills can be written straight into its image: the
// pixels Qt's raster engine sets for an opaque solid fill, without its set-up
// per call, which costs far more than the few pixels of a chart's short line
// runs, wicks and dots. Null bits: the fill goes through the painter.
struct SDirectTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QRect bounds;                  // device pixels the context draws on
    const QRegion* clip = nullptr; // device coordinates; null: none
    QPoint offset;                 // logical to device
};

namespace {

// a & b, as QRect's operator& gives it for rectangles of positive size,
// inline: its call costs more than the chart's one-pixel runs it cuts. An
// empty rectangle for no overlap; others go to QRect's own.
inline QRect Overlap(const QRect& a, const QRect& b)
{
    if (!a.isValid() || !b.isValid())
        return a & b;
    const int left = std::max(a.left(), b.left()), right = std::min(a.right(), b.right());
    const int top = std::max(a.top(), b.top()), bottom = std::min(a.bottom(), b.bottom());
    if (left > right || top > bottom)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pixel an opaque colour leaves in the painter's mode, or 0 when the
// fill is mixed or cannot be written straight.
QRgb DirectPixel(const SDirectTarget& t, const QPainter* painter, const QColor& colour)
{
    if (!t.bits)
        return 0;
    const QPainter::CompositionMode mode = painter->compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return 0;
    const QRgb rgba = colour.rgba();
    return qAlpha(rgba) == 255 ? rgba : 0;
}

// Sets the logical rectangle's pixels inside the image and the clip.
// A row of w pixels of one value, sixteen bytes a store: std::fill_n of
// four-byte values stays one pixel a store at this optimisation level, and
// the chart's backgrounds and bodies are most of a whole paint's stores.
void FillRow(quint32* row, int w, quint32 value)
{
    int i = 0;
    if (w >= 8) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        for (; i + 8 <= w; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), v);
        }
        if (i + 4 <= w) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
            i += 4;
        }
    }
    for (; i < w; ++i)
        row[i] = value;
}

void FillDirect(const SDirectTarget& t, const QRect& logical, QRgb pixel)
{
    const QRect r = Overlap(logical.translated(t.offset), t.bounds);
    if (r.isEmpty())
        return;
    auto fill = [&t, pixel](const QRect& part) {
        if (part.isEmpty())
            return;
        uchar* row = t.bits + static_cast<qsizetype>(part.top()) * t.bytesPerLine + part.left() * sizeof(quint32);
        const int w = part.width();
        const quint32 value = pixel;
        if (w == 1) {
            // A chart's wicks and line runs: one pixel a row.
            for (int y = part.top(); y <= part.bottom(); ++y, row += t.bytesPerLine)
                *reinterpret_cast<quint32*>(row) = value;
            return;
        }
        for (int y = part.top(); y <= part.bottom(); ++y, row += t.bytesPerLine)
            FillRow(reinterpret_cast<quint32*>(row), w, value);
    };
    if (!t.clip) {
        fill(r);
        return;
    }
    if (t.clip->rectCount() == 1) {
        fill(Overlap(r, t.clip->boundingRect()));
        return;
    }
    for (const QRect& c : *t.clip)
        fill(Overlap(r, c));
}

// The line runs of the latest line, kept: most lines are one run.
thread_local QVector<QRect> tRuns;

// Candles and bars switch between two pens (and brushes) at every change of
// direction: the Qt pens and brushes of the last few selected are kept
// rather than made anew at each selection, per thread (Qt's are not shared
// between threads).
template <class Key, class Made>
class CKeptTools {
public:
    template <class Make>
    const Made& Find(const Key& key, Make make)
    {
        for (const SKept& k : m_kept)
            if (k.used && k.key == key)
                return k.made;
        SKept& slot = m_kept[m_next];
        m_next = (m_next + 1) % kCount;
        slot = {true, key, make()};
        return slot.made;
    }

private:
    static constexpr int kCount = 4;
    struct SKept {
        bool used = false;
        Key key{};
        Made made;
    };
    SKept m_kept[kCount];
    int m_next = 0;
};

struct SPenKey {
    int style = 0;
    int width = 0;
    COLORREF colour = 0;
    bool operator==(const SPenKey&) const = default;
};

const QPen& KeptQPen(const CPen& pen)
{
    thread_local CKeptTools<SPenKey, QPen> kept;
    thread_local QPen other;
    // A pen of a dash pattern of its own is made anew each time.
    if ((pen.Style() & PS_STYLE_MASK) == PS_USERSTYLE) {
        other = pen.ToQPen();
        return other;
    }
    return kept.Find(SPenKey{pen.Style(), pen.Width(), pen.Color()}, [&] { return pen.ToQPen(); });
}

const QBrush& KeptQBrush(const CBrush& brush)
{
    thread_local CKeptTools<COLORREF, QBrush> kept;
    thread_local QBrush other;
    if (brush.Style() != BS_SOLID) {
        other = brush.ToQBrush();
        return other;
    }
    return kept.Find(brush.Color(), [&] { return brush.ToQBrush(); });
}

} // namespace

SDirectTarget CDC::DirectTarget() const
{
    SDirectTarget t;
    if (!m_painter || !m_held.bits || m_device != m_image || m_printing || m_dpr != 1.0)
        return t;
    if (m_painter->opacity() != 1.0 || m_painter->viewTransformEnabled())
        return t;
    const CPoint offset = Offset();
    const QTransform& m = m_painter->worldTransform();
    if (m.type() > QTransform::TxTranslate || m.dx() != offset.x || m.dy() != offset.y)
        return t;
    // A clip on the painter that the context did not give it (code drawing on
    // the painter itself) is left to the painter.
    if (!m_s.hasClip && m_painter->hasClipping())
        return t;
    // The painter, begun on the image, holds its pixels: they are these.
    t.bits = m_held.bits;
    t.bytesPerLine = m_held.bytesPerLine;
    t.bounds = Overlap(m_held.rect, m_deviceRect);
    t.clip = m_s.hasClip ? &m_s.clip : nullptr;
    t.offset = QPoint(offset.x, offset.y);
    return t;
}

void CDC::HoldTarget()
{
    m_held = SHeldTarget();
    if (m_device)
        m_held.deviceRatio = m_device->devicePixelRatioF();
    if (!m_image || m_image->devicePixelRatio() != 1.0)
        return;
    const QImage::Format format = m_image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return;
    m_held.bits = const_cast<uchar*>(m_image->constBits());
    m_held.bytesPerLine = m_image->bytesPerLine();
    m_held.rect = m_image->rect();
}

bool CDC::FillsBySpans() const
{
    return m_s.rop2 != R2_COPYPEN || (m_s.hasClip && m_s.clip.rectCount() > 1);
}

bool CDC::ExactPixels() const
{
    if (!m_painter || !m_device || m_held.deviceRatio != 1.0)
        return false;
    const QPen& pen = m_painter->pen();
    return pen.style() == Qt::SolidLine && pen.width() <= 1 &&
           m_painter->worldTransform().type() <= QTransform::TxTranslate;
}

CDC::CDC()
{
    m_s.penVal = *static_cast<CPen*>(GetStockObject(BLACK_PEN));
    m_s.brushVal = *static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    m_s.fontVal = *static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
    KeepSelectedCopies();
}

CDC::CDC(QImage* image) : CDC()
{
    if (image && !image->isNull())
        BeginOn(image, image);
}

CDC::~CDC()
{
    EndPainting();
    if (m_bitmap)
        m_bitmap->m_selectedIn = nullptr;
}

void CDC::BitmapGone(CBitmap* bitmap)
{
    if (bitmap != m_bitmap)
        return;
    EndPainting();
    bitmap->m_selectedIn = nullptr;
    m_bitmap = nullptr;
}

void CDC::BeginOn(QPaintDevice* device, QImage* image, const QRegion* clip)
{
    EndPainting();
    m_ownPainter = std::make_unique<QPainter>();
    if (!m_ownPainter->begin(device)) {
        m_ownPainter.reset();
        return;
    }
    m_painter = m_ownPainter.get();
    m_device = device;
    m_image = image;
    // The painted device (the image a widget renders into, when redirected) sets the ratio.
    const QPaintDevice* painted = m_painter->paintEngine() ? m_painter->paintEngine()->paintDevice() : device;
    m_dpr = painted ? painted->devicePixelRatioF() : 1.0;
    m_deviceRect = image ? QRect(QPoint(0, 0), image->deviceIndependentSize().toSize())
                         : QRect(0, 0, device->width(), device->height());
    HoldTarget();
    if (clip) {
        m_s.hasClip = true;
        m_s.clip = *clip;
    }
    ApplyState();
}

void CDC::BorrowFrom(CDC* other)
{
    EndPainting();
    if (!other)
        return;
    m_painter = other->m_painter;
    m_device = other->m_device;
    m_image = other->m_image;
    m_deviceRect = other->m_deviceRect;
    m_printing = other->m_printing;
    m_held = other->m_held;
    m_s = other->m_s;
    KeepSelectedCopies();
}

void CDC::EndPainting()
{
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    m_device = nullptr;
    m_image = nullptr;
    m_held = SHeldTarget();
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    EndPainting();
    m_memory = true;
    m_defaultBitmap.CreateBitmap(1, 1);
    m_bitmap = &m_defaultBitmap;
    m_defaultBitmap.m_selectedIn = this;
    BeginOn(&m_defaultBitmap.Image(), &m_defaultBitmap.Image());
    m_dpr = dc ? dc->DevicePixelRatio() : 1.0; // until a bitmap is selected
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    EndPainting();
    if (m_bitmap)
        m_bitmap->m_selectedIn = nullptr;
    m_memory = false;
    m_bitmap = nullptr;
    return TRUE;
}

QPainter::CompositionMode CDC::MixMode() const
{
    switch (m_s.rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    case R2_NOP: return QPainter::CompositionMode_Destination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

namespace {

// True when the clip is the very area the window system clips this paint to.
// Qt turns a clip of several rectangles into a path and rasterizes it, which
// costs far more than the few strips of a crosshair move; the window's own
// clip already holds the same, so then the painter is given none of its own.
bool isPaintClip(const QPainter* painter, const QRegion& clip)
{
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || clip.rectCount() < 2)
        return false;
    const QRegion system = engine->systemClip();
    const QTransform device = painter->deviceTransform();
    return !system.isEmpty() && device.type() <= QTransform::TxTranslate &&
           clip.translated(qRound(device.dx()), qRound(device.dy())) == system;
}

} // namespace

void CDC::ApplyTransformAndClip()
{
    if (!m_painter)
        return;
    m_painter->resetTransform();
    if (m_s.hasClip && !isPaintClip(m_painter, m_s.clip))
        m_painter->setClipRegion(m_s.clip);
    else
        m_painter->setClipping(false);
    const CPoint o = Offset();
    m_painter->setTransform(QTransform::fromTranslate(o.x, o.y));
}

void CDC::ApplyState()
{
    if (!m_painter)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setPen(m_s.penVal.ToQPen());
    m_painter->setBrush(m_s.brushVal.ToQBrush());
    m_painter->setFont(m_s.fontVal.ToQFont());
    m_painter->setBackground(QBrush(ToQColor(m_s.bk)));
    m_painter->setBackgroundMode(m_s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    if (m_painter->paintEngine() && m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        m_painter->setCompositionMode(MixMode());
    ApplyTransformAndClip();
}

std::size_t CDC::SPenHash::operator()(const CPen& p) const
{
    return std::hash<std::uint64_t>{}((std::uint64_t(std::uint32_t(p.Style())) << 40) ^
                                      (std::uint64_t(std::uint32_t(p.Width())) << 24) ^ p.Color());
}

std::size_t CDC::SBrushHash::operator()(const CBrush& b) const
{
    return std::hash<std::uint64_t>{}((std::uint64_t(std::uint32_t(b.Style())) << 32) ^ b.Color());
}

std::size_t CDC::SFontHash::operator()(const CFont& f) const
{
    const LOGFONT& lf = f.LogFont();
    return std::hash<std::string>{}(lf.lfFaceName) ^ (std::size_t(std::uint32_t(lf.lfHeight)) * 31) ^
           (std::size_t(lf.lfWeight) << 16) ^ (std::size_t(lf.lfItalic) << 12);
}

void CDC::KeepSelectedCopies()
{
    m_s.pen = m_pens.Keep(m_s.penVal);
    m_s.brush = m_brushes.Keep(m_s.brushVal);
    m_s.font = m_fonts.Keep(m_s.fontVal);
}

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_s.pen;
    if (!pen)
        return old;
    m_s.penVal = *pen;
    m_s.pen = m_pens.Keep(m_s.penVal);
    if (m_painter)
        m_painter->setPen(KeptQPen(*pen));
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_s.brush;
    if (!brush)
        return old;
    m_s.brushVal = *brush;
    m_s.brush = m_brushes.Keep(m_s.brushVal);
    if (m_painter)
        m_painter->setBrush(KeptQBrush(*brush));
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_s.font;
    if (!font)
        return old;
    m_s.fontVal = *font;
    m_s.font = m_fonts.Keep(m_s.fontVal);
    if (m_painter)
        m_painter->setFont(font->ToQFont());
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_bitmap;
    if (!m_memory || !bitmap || bitmap->Image().isNull())
        return nullptr;
    State keep = m_s;
    EndPainting();
    if (m_bitmap)
        m_bitmap->m_selectedIn = nullptr;
    m_bitmap = bitmap;
    bitmap->m_selectedIn = this;
    m_s = keep;
    m_s.hasClip = false;
    BeginOn(&bitmap->Image(), &bitmap->Image());
    return old;
}

CGdiObject* CDC::SelectStockObject(int id)
{
    CGdiObject* obj = GetStockObject(id);
    if (auto* p = dynamic_cast<CPen*>(obj))
        return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(obj))
        return SelectObject(b);
    if (auto* f = dynamic_cast<CFont*>(obj))
        return SelectObject(f);
    return nullptr;
}

COLORREF CDC::SetTextColor(COLORREF c)
{
    COLORREF old = m_s.text;
    m_s.text = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    COLORREF old = m_s.bk;
    m_s.bk = c;
    if (m_painter)
        m_painter->setBackground(QBrush(ToQColor(c)));
    return old;
}

int CDC::SetBkMode(int mode)
{
    int old = m_s.bkMode;
    m_s.bkMode = mode;
    if (m_painter)
        m_painter->setBackgroundMode(mode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    return old;
}

int CDC::SetROP2(int mode)
{
    int old = m_s.rop2;
    m_s.rop2 = mode;
    if (m_painter && m_painter->paintEngine() && m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        m_painter->setCompositionMode(MixMode());
    return old;
}

UINT CDC::SetTextAlign(UINT align)
{
    UINT old = m_s.align;
    m_s.align = align;
    return old;
}

int CDC::SetPolyFillMode(int mode)
{
    int old = m_s.polyFill;
    m_s.polyFill = mode;
    return old;
}

int CDC::SetStretchBltMode(int mode)
{
    int old = m_s.stretch;
    m_s.stretch = mode;
    return old;
}

int CDC::SetMapMode(int) { return MM_TEXT; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old = m_s.windowOrg;
    m_s.windowOrg = CPoint(x, y);
    ApplyTransformAndClip();
    return old;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    return SetWindowOrg(m_s.windowOrg.x + dx, m_s.windowOrg.y + dy);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_s.viewportOrg;
    m_s.viewportOrg = CPoint(x, y);
    ApplyTransformAndClip();
    return old;
}

void CDC::LPtoDP(CPoint* p) const
{
    if (p)
        *p = *p + Offset();
}
void CDC::LPtoDP(CRect* r) const
{
    if (r)
        r->OffsetRect(Offset());
}
void CDC::DPtoLP(CPoint* p) const
{
    if (p)
        *p = *p - Offset();
}
void CDC::DPtoLP(CRect* r) const
{
    if (r)
        r->OffsetRect(-Offset());
}

int CDC::SaveDC()
{
    m_saved.push_back(m_s);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    if (m_saved.empty())
        return FALSE;
    size_t idx = saved < 0 ? m_saved.size() - 1 : static_cast<size_t>(saved - 1);
    if (idx >= m_saved.size())
        return FALSE;
    m_s = m_saved[idx];
    m_saved.resize(idx);
    ApplyState();
    return TRUE;
}

QRect CDC::DeviceBounds() const
{
    if (!m_s.hasClip)
        return m_deviceRect.isEmpty() ? QRect() : m_deviceRect;
    // A clip made by intersecting and excluding lies inside the device: its
    // own box is the answer, without a region made and cut (asked before
    // every dotted line and text of a paint).
    const QRect box = m_s.clip.boundingRect();
    if (box.isEmpty() || m_deviceRect.contains(box))
        return box;
    return QRegion(m_deviceRect).intersected(m_s.clip).boundingRect();
}

int CDC::GetClipBox(CRect* rc) const
{
    QRect b = DeviceBounds();
    CRect out = b.isEmpty() ? CRect() : FromQRect(b);
    if (!b.isEmpty())
        DPtoLP(&out);
    if (rc)
        *rc = out;
    if (b.isEmpty())
        return NULLREGION;
    return m_s.hasClip && m_s.clip.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    LPtoDP(&rc);
    QRegion base = m_s.hasClip ? m_s.clip : QRegion(m_deviceRect);
    m_s.clip = base.intersected(ToQRect(rc));
    m_s.hasClip = true;
    ApplyTransformAndClip();
    return m_s.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::ExcludeClipRect(int l, int t, int r, int b)
{
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    LPtoDP(&rc);
    QRegion base = m_s.hasClip ? m_s.clip : QRegion(m_deviceRect);
    m_s.clip = base.subtracted(ToQRect(rc));
    m_s.hasClip = true;
    ApplyTransformAndClip();
    return m_s.clip.isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::SelectClipRgn(const CRgn* rgn)
{
    if (!rgn) {
        m_s.hasClip = false;
        m_s.clip = QRegion();
    } else {
        // Regions are given in device coordinates, as the system takes them.
        m_s.clip = rgn->Region();
        m_s.hasClip = true;
    }
    ApplyTransformAndClip();
    return m_s.hasClip && m_s.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const
{
    CPoint p(x, y);
    LPtoDP(&p);
    if (!m_deviceRect.contains(p.x, p.y))
        return FALSE;
    return !m_s.hasClip || m_s.clip.contains(QPoint(p.x, p.y));
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_s.cur;
    m_s.cur = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    const CPoint to(x, y);
    PolylineTo(&to, 1);
    return m_painter != nullptr;
}

namespace {

// One segment of an exact one-pixel line, its end left out, straight into
// the image when the pixel allows it.
void ExactSegment(QPainter* painter, const SDirectTarget& target, QRgb pixel, bool bySpans, QPoint a, QPoint b)
{
    if (pixel && Drawable(a) && Drawable(b) && (a.x() == b.x() || a.y() == b.y())) {
        // Upright and level lines, most of a chart's: one run.
        if (a.x() == b.x())
            FillDirect(target, a.y() < b.y() ? QRect(a.x(), a.y(), 1, b.y() - a.y()) : QRect(a.x(), b.y() + 1, 1, a.y() - b.y()), pixel);
        else
            FillDirect(target, a.x() < b.x() ? QRect(a.x(), a.y(), b.x() - a.x(), 1) : QRect(b.x() + 1, a.y(), a.x() - b.x(), 1), pixel);
        return;
    }
    tRuns.clear();
    lineRuns(a, b, tRuns);
    if (pixel) {
        for (const QRect& r : tRuns)
            FillDirect(target, r, pixel);
    } else {
        fillRuns(painter, tRuns, bySpans);
    }
}

} // namespace

BOOL CDC::PolylineTo(const CPoint* points, int count)
{
    if (!points || count < 1)
        return FALSE;
    if (m_painter && !m_s.penVal.IsNull()) {
        if (ExactPixels()) {
            const SDirectTarget target = DirectTarget();
            const QRgb pixel = DirectPixel(target, m_painter, m_painter->pen().color());
            const bool bySpans = !pixel && FillsBySpans();
            for (int i = 0; i < count; ++i) {
                if (!(m_s.cur == points[i]))
                    ExactSegment(m_painter, target, pixel, bySpans, QPoint(m_s.cur.x, m_s.cur.y),
                                 QPoint(points[i].x, points[i].y));
                m_s.cur = points[i];
            }
        } else {
            for (int i = 0; i < count; ++i) {
                QPoint a(m_s.cur.x, m_s.cur.y), b(points[i].x, points[i].y);
                if (a != b && ClipToDrawable(a, b))
                    m_painter->drawLine(a, b);
                m_s.cur = points[i];
            }
        }
    }
    m_s.cur = points[count - 1];
    return m_painter != nullptr;
}

BOOL CDC::Polyline(const CPoint* points, int count)
{
    if (!m_painter || !points || count < 2)
        return FALSE;
    if (ExactPixels()) {
        // Each segment leaves out its end, which the next one starts with: no pixel twice.
        tRuns.clear();
        for (int i = 1; i < count; ++i)
            lineRuns(QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y), tRuns);
        const SDirectTarget target = DirectTarget();
        if (const QRgb pixel = DirectPixel(target, m_painter, m_painter->pen().color())) {
            for (const QRect& r : tRuns)
                FillDirect(target, r, pixel);
        } else {
            fillRuns(m_painter, tRuns, FillsBySpans());
        }
        return TRUE;
    }
    QPolygon poly;
    bool drawable = true;
    for (int i = 0; i < count; ++i) {
        poly << QPoint(points[i].x, points[i].y);
        drawable = drawable && Drawable(poly.back());
    }
    if (drawable) {
        m_painter->drawPolyline(poly);
        return TRUE;
    }
    for (int i = 1; i < count; ++i) {
        QPoint a = poly[i - 1], b = poly[i];
        if (ClipToDrawable(a, b))
            m_painter->drawLine(a, b);
    }
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count)
{
    if (!m_painter || !points || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    m_painter->drawPolygon(poly, m_s.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    if (!m_painter)
        return FALSE;
    // A chart's coordinate of a value far off its pane is saturated at the
    // int range: brought within a range no device reaches, a rectangle's
    // visible pixels stay the same and its width and height fit an int.
    static constexpr int kFar = 1 << 26;
    auto near = [](int v) { return std::clamp(v, -kFar, kFar); };
    CRect rc(near(l), near(t), near(r), near(b));
    rc.NormalizeRect();
    if (rc.Width() < 1 || rc.Height() < 1)
        return TRUE;
    // Outline on the outermost pixels (left..right-1); without a pen the fill
    // is one pixel smaller, as the program's drawing code expects.
    if (!ExactPixels() && !m_s.penVal.IsNull()) {
        m_painter->drawRect(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
        return TRUE;
    }
    // Each pixel set once, so XOR outlines and fills neither cancel nor miss corners.
    const QBrush& brush = m_painter->brush();
    const SDirectTarget target = DirectTarget();
    // A solid brush's fill goes straight into the image when it can.
    auto fillInside = [&](const QRect& inside) {
        if (brush.style() == Qt::SolidPattern)
            if (const QRgb pixel = DirectPixel(target, m_painter, brush.color())) {
                FillDirect(target, inside, pixel);
                return;
            }
        m_painter->fillRect(inside, brush);
    };
    if (m_s.penVal.IsNull()) {
        if (brush.style() != Qt::NoBrush && rc.Width() > 1 && rc.Height() > 1)
            fillInside(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
        return TRUE;
    }
    const int w = rc.Width(), h = rc.Height();
    tRuns.clear();
    tRuns.push_back(QRect(rc.left, rc.top, w, 1));
    if (h > 1)
        tRuns.push_back(QRect(rc.left, rc.bottom - 1, w, 1));
    if (h > 2) {
        tRuns.push_back(QRect(rc.left, rc.top + 1, 1, h - 2));
        if (w > 1)
            tRuns.push_back(QRect(rc.right - 1, rc.top + 1, 1, h - 2));
    }
    if (const QRgb pixel = DirectPixel(target, m_painter, m_painter->pen().color())) {
        for (const QRect& r : tRuns)
            FillDirect(target, r, pixel);
    } else {
        const QColor pen = m_painter->pen().color();
        for (const QRect& r : tRuns)
            m_painter->fillRect(r, pen);
    }
    if (brush.style() != Qt::NoBrush && w > 2 && h > 2)
        fillInside(QRect(rc.left + 1, rc.top + 1, w - 2, h - 2));
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int ellipseW, int ellipseH)
{
    if (!m_painter)
        return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    m_painter->drawRoundedRect(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1), ellipseW / 2.0,
                               ellipseH / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    if (!m_painter)
        return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    m_painter->drawEllipse(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
    return TRUE;
}

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    if (!m_painter)
        return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    const double cx = (rc.left + rc.right) / 2.0;
    const double cy = (rc.top + rc.bottom) / 2.0;
    const double a1 = std::atan2(-(y1 - cy), x1 - cx) * 180.0 / M_PI;
    const double a2 = std::atan2(-(y2 - cy), x2 - cx) * 180.0 / M_PI;
    double span = a2 - a1;
    while (span <= 0)
        span += 360.0;
    m_painter->drawArc(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1), static_cast<int>(std::lround(a1 * 16)),
                       static_cast<int>(std::lround(span * 16)));
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    if (!m_painter)
        return CLR_INVALID;
    // Set as given, whatever the mix mode: straight into the image when it can be.
    if (const SDirectTarget target = DirectTarget(); target.bits) {
        FillDirect(target, QRect(x, y, 1, 1), ToQRgb(c));
        return c;
    }
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(c));
    m_painter->setCompositionMode(mode);
    return c;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_image)
        return CLR_INVALID;
    CPoint p(x, y);
    LPtoDP(&p);
    const QPoint px(qFloor(p.x * m_image->devicePixelRatio()), qFloor(p.y * m_image->devicePixelRatio()));
    if (!m_image->rect().contains(px))
        return CLR_INVALID;
    return FromQRgb(m_image->pixel(px));
}

void CDC::FillSolidRect(const CRect& rc, COLORREF c)
{
    SetBkColor(c);
    if (!m_painter)
        return;
    CRect r = rc;
    r.NormalizeRect();
    if (const SDirectTarget target = DirectTarget(); target.bits) {
        FillDirect(target, ToQRect(r), ToQRgb(c));
        return;
    }
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(ToQRect(r), ToQColor(c));
    m_painter->setCompositionMode(mode);
}

void CDC::FillRect(const CRect& rc, const CBrush* brush)
{
    if (!m_painter || !brush)
        return;
    CRect r = rc;
    r.NormalizeRect();
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (brush->Style() == BS_HATCHED && m_s.bkMode == OPAQUE)
        m_painter->fillRect(ToQRect(r), ToQColor(m_s.bk));
    m_painter->fillRect(ToQRect(r), brush->ToQBrush());
    m_painter->setCompositionMode(mode);
}

void CDC::FrameRect(const CRect& rc, const CBrush* brush)
{
    if (rc.IsRectEmpty())
        return;
    FillRect(CRect(rc.left, rc.top, rc.right, rc.top + 1), brush);
    FillRect(CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), brush);
    FillRect(CRect(rc.left, rc.top, rc.left + 1, rc.bottom), brush);
    FillRect(CRect(rc.right - 1, rc.top, rc.right, rc.bottom), brush);
}

void CDC::Draw3dRect(const CRect& rc, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rc.left, rc.top, rc.Width(), rc.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::InvertRect(const CRect& rc)
{
    if (!m_painter)
        return;
    CRect r = rc;
    r.NormalizeRect();
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter->fillRect(ToQRect(r), Qt::black);
    m_painter->setCompositionMode(mode);
}

BOOL CDC::FillRgn(const CRgn* rgn, const CBrush* brush)
{
    if (!m_painter || !rgn || !brush)
        return FALSE;
    QPainterPath path;
    path.addRegion(rgn->Region());
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillPath(path, brush->ToQBrush());
    m_painter->setCompositionMode(mode);
    return TRUE;
}

BOOL CDC::FrameRgn(const CRgn* rgn, const CBrush* brush, int w, int h)
{
    if (!m_painter || !rgn || !brush)
        return FALSE;
    // The frame is the region minus the region shrunk by w and h.
    QRegion inner = rgn->Region();
    inner = inner.intersected(rgn->Region().translated(w, 0)).intersected(rgn->Region().translated(-w, 0));
    inner = inner.intersected(rgn->Region().translated(0, h)).intersected(rgn->Region().translated(0, -h));
    CRgn frame;
    frame.SetRegion(rgn->Region().subtracted(inner));
    return FillRgn(&frame, brush);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    if (!m_painter)
        return FALSE;
    CRect r(x, y, x + w, y + h);
    r.NormalizeRect();
    auto mode = m_painter->compositionMode();
    switch (rop) {
    case PATCOPY:
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(ToQRect(r), m_s.brushVal.ToQBrush());
        break;
    case PATINVERT:
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->fillRect(ToQRect(r), m_s.brushVal.ToQBrush());
        break;
    case DSTINVERT:
        m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter->fillRect(ToQRect(r), Qt::black);
        break;
    case BLACKNESS:
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(ToQRect(r), Qt::black);
        break;
    case WHITENESS:
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(ToQRect(r), Qt::white);
        break;
    default: return FALSE;
    }
    m_painter->setCompositionMode(mode);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
{
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(x, y, w, h, rop);
    return StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    if (!m_painter || !src || !src->m_image || w == 0 || h == 0)
        return FALSE;
    CPoint sp(sx, sy);
    src->LPtoDP(&sp);
    const QImage& whole = *src->m_image;
    // The source area in the source's pixels, kept inside the image.
    const qreal dpr = whole.devicePixelRatio();
    QRect area(qRound(sp.x * dpr), qRound(sp.y * dpr), qRound(sw * dpr), qRound(sh * dpr));
    area = area.normalized();
    const QRect clipped = area & whole.rect();
    if (clipped.isEmpty())
        return TRUE;
    // Only the part that is drawn is read: a view of the source's pixels, or a
    // copy of just that part when source and target are the same image.
    QImage part;
    const int depth = whole.depth();
    if (src->m_image != m_image && depth >= 8 && depth % 8 == 0) {
        const uchar* bits = whole.constBits() + static_cast<qsizetype>(clipped.y()) * whole.bytesPerLine() +
                            static_cast<qsizetype>(clipped.x()) * (depth / 8);
        part = QImage(bits, clipped.width(), clipped.height(), whole.bytesPerLine(), whole.format());
    } else {
        part = whole.copy(clipped);
    }
    // Where the kept part lands in the target.
    const double scaleX = static_cast<double>(w) / area.width();
    const double scaleY = static_cast<double>(h) / area.height();
    const QRectF dest(x + (clipped.x() - area.x()) * scaleX, y + (clipped.y() - area.y()) * scaleY,
                      clipped.width() * scaleX, clipped.height() * scaleY);
    auto mode = m_painter->compositionMode();
    const bool raster = m_painter->paintEngine() && m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    m_painter->setCompositionMode(raster ? compositionForRop(rop) : QPainter::CompositionMode_Source);
    const bool unscaled = scaleX == 1.0 && scaleY == 1.0 && dpr == 1.0 && m_dpr == 1.0;
    if (!(rop == SRCCOPY && unscaled && CopyByClipPieces(dest.topLeft().toPoint(), part)))
        m_painter->drawImage(dest, part);
    m_painter->setCompositionMode(mode);
    return TRUE;
}

bool CDC::CopyByClipPieces(QPoint at, const QImage& part)
{
    // Under a clip of several rectangles (a window paint of a few strips) Qt
    // copies an image span by span, a row of each strip at a time, through its
    // thread pool; under one rectangle it copies whole rows. So each
    // rectangle of the clip that the copy meets is copied on its own, under
    // that rectangle alone, which lands the same pixels.
    if (!m_s.hasClip || m_s.clip.rectCount() < 2 || part.depth() < 8 || part.depth() % 8 != 0)
        return false;
    const CPoint o = Offset();
    const QRegion pieces = m_s.clip.intersected(QRect(at + QPoint(o.x, o.y), part.size()));
    if (pieces.rectCount() > kMaxClipPieces)
        return false;
    const int bytesPerPixel = part.depth() / 8;
    for (const QRect& piece : pieces) {
        const QRect logical = piece.translated(-o.x, -o.y);
        const QPoint from = logical.topLeft() - at;
        const QImage view(part.constBits() + static_cast<qsizetype>(from.y()) * part.bytesPerLine() +
                              static_cast<qsizetype>(from.x()) * bytesPerPixel,
                          piece.width(), piece.height(), part.bytesPerLine(), part.format());
        m_painter->setClipRect(logical);
        m_painter->drawImage(logical.topLeft(), view);
    }
    ApplyTransformAndClip();
    return true;
}

void CDC::CopyImageParts(const QImage& image, const QRegion& parts)
{
    if (!m_painter || image.isNull() || parts.isEmpty())
        return;
    const qreal dpr = image.devicePixelRatio();
    const int depth = image.depth();
    const auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    const QRect whole(QPoint(0, 0), image.deviceIndependentSize().toSize());
    if (dpr != 1.0 || m_dpr != 1.0 || depth < 8 || depth % 8 != 0) {
        // Scaled between the ratios: Qt maps each part's pixels.
        for (QRect part : parts) {
            part &= whole;
            if (!part.isEmpty())
                m_painter->drawImage(QRectF(part), image,
                                     QRectF(part.x() * dpr, part.y() * dpr, part.width() * dpr, part.height() * dpr));
        }
        m_painter->setCompositionMode(mode);
        return;
    }
    // Each part alone under a clip of just that part: under a clip of
    // several rectangles Qt would copy span by span, a row of each strip at
    // a time, where under one rectangle it copies whole rows.
    const int bytesPerPixel = depth / 8;
    const CPoint o = Offset();
    const QRegion limit = m_s.hasClip ? m_s.clip.translated(-o.x, -o.y) : QRegion();
    const bool inside = !m_s.hasClip || parts.subtracted(limit).isEmpty();
    for (QRect part : parts) {
        part &= whole;
        if (part.isEmpty())
            continue;
        const QImage view(image.constBits() + static_cast<qsizetype>(part.y()) * image.bytesPerLine() +
                              static_cast<qsizetype>(part.x()) * bytesPerPixel,
                          part.width(), part.height(), image.bytesPerLine(), image.format());
        if (inside) {
            m_painter->setClipRect(part);
            m_painter->drawImage(part.topLeft(), view);
            continue;
        }
        // Parts the context's own clip cuts go under that clip, piece by piece.
        for (const QRect& piece : limit.intersected(part)) {
            m_painter->setClipRect(piece);
            m_painter->drawImage(part.topLeft(), view);
        }
    }
    ApplyTransformAndClip();
    m_painter->setCompositionMode(mode);
}

QImage::Format CDC::TargetFormat() const
{
    const QPaintDevice* painted = m_painter && m_painter->paintEngine() ? m_painter->paintEngine()->paintDevice() : nullptr;
    return painted && painted->devType() == QInternal::Image ? static_cast<const QImage*>(painted)->format()
                                                             : QImage::Format_Invalid;
}

void CDC::DrawImage(int x, int y, const QImage& image)
{
    DrawImage(CRect(x, y, x + image.width(), y + image.height()), image);
}

void CDC::DrawImage(const CRect& dest, const QImage& image)
{
    if (!m_painter || image.isNull())
        return;
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->drawImage(ToQRect(dest), image);
    m_painter->setCompositionMode(mode);
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    return TextMetricsProvider().TextExtent(m_s.fontVal.LogFont(), text);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    *tm = TextMetricsProvider().Metrics(m_s.fontVal.LogFont());
    return TRUE;
}

namespace {

// Whether anything drawn inside the logical rectangle can show under dc's
// clip. Only asked of a picture in memory, whose pixels are the logical
// ones; a printer's page may be scaled by its painter.
bool mayShow(const CDC& dc, bool image, const CRect& logical)
{
    CRect clip, part;
    return !image || (dc.GetClipBox(&clip) != NULLREGION && part.IntersectRect(clip, logical));
}

} // namespace

BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    const CSize ext = GetTextExtent(text);
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(m_s.fontVal.LogFont());
    if (m_s.align & TA_UPDATECP) {
        x = m_s.cur.x;
        y = m_s.cur.y;
    }
    int left = x;
    if ((m_s.align & TA_CENTER) == TA_CENTER)
        left = x - ext.cx / 2;
    else if (m_s.align & TA_RIGHT)
        left = x - ext.cx;
    int top = y;
    if ((m_s.align & TA_BASELINE) == TA_BASELINE)
        top = y - tm.tmAscent;
    else if (m_s.align & TA_BOTTOM)
        top = y - tm.tmHeight;
    if (m_s.align & TA_UPDATECP)
        m_s.cur.x = (m_s.align & TA_RIGHT) ? left : left + ext.cx;
    if (!m_painter)
        return FALSE;
    // A text well outside the clip shows nothing and is not laid out: a paint
    // of a narrow column passes the labels and titles of the whole chart. The
    // margin of a line's height takes in glyphs reaching past their box.
    const int m = tm.tmHeight;
    if (!mayShow(*this, m_image != nullptr && !m_printing, CRect(left - m, top - m, left + ext.cx + m, top + tm.tmHeight + m)))
        return TRUE;
    auto mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_s.bkMode == OPAQUE)
        m_painter->fillRect(QRect(left, top, ext.cx, tm.tmHeight), ToQColor(m_s.bk));
    const QPen pen = m_painter->pen();
    m_painter->setPen(ToQColor(m_s.text));
    m_painter->setBackgroundMode(Qt::TransparentMode);
    DrawTextLine(*m_painter, m_s.fontVal.LogFont(), QPoint(left, top + tm.tmAscent), text);
    m_painter->setBackgroundMode(m_s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setPen(pen);
    m_painter->setCompositionMode(mode);
    return TRUE;
}

std::vector<std::string> CDC::LayoutLines(const std::string& text, UINT format, int width) const
{
    std::string t = (format & DT_NOPREFIX) ? text : stripPrefix(text);
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        for (char& c : t)
            if (c == '\r' || c == '\n')
                c = ' ';
        lines.push_back(t);
        return lines;
    }
    std::string cur;
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '\n') {
            if (!cur.empty() && cur.back() == '\r')
                cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += t[i];
        }
    }
    if (!(format & DT_WORDBREAK) || width <= 0)
        return lines;
    // Break at spaces, or between characters of a word that is wider than the line.
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        std::string acc;
        size_t i = 0;
        while (i < line.size()) {
            size_t n = utf8Len(static_cast<unsigned char>(line[i]));
            std::string next = acc + line.substr(i, n);
            if (!acc.empty() && GetTextExtent(next).cx > width) {
                size_t sp = acc.rfind(' ');
                if (sp != std::string::npos && line[i] != ' ') {
                    wrapped.push_back(acc.substr(0, sp));
                    acc = acc.substr(sp + 1);
                } else {
                    wrapped.push_back(acc);
                    acc.clear();
                    if (line[i] == ' ') {
                        i += n;
                        continue;
                    }
                }
                continue;
            }
            acc = next;
            i += n;
        }
        wrapped.push_back(acc);
    }
    return wrapped;
}

std::string CDC::EndEllipsis(const std::string& line, int width) const
{
    static const std::string kDots = "...";
    const LOGFONT& lf = m_s.fontVal.LogFont();
    ITextMetricsProvider& metrics = TextMetricsProvider();
    if (metrics.TextExtent(lf, line).cx <= width)
        return line;
    const int room = width - metrics.TextExtent(lf, kDots).cx;
    return line.substr(0, room < 0 ? 0 : metrics.FitPrefix(lf, line, room)) + kDots;
}

int CDC::DrawText(const std::string& text, CRect* rc, UINT format)
{
    if (!rc)
        return 0;
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(m_s.fontVal.LogFont());
    std::vector<std::string> lines = LayoutLines(text, format, rc->Width());
    const int lineH = tm.tmHeight;
    const int total = lineH * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int w = 0;
        for (const auto& l : lines)
            w = std::max(w, GetTextExtent(l).cx);
        rc->right = rc->left + w;
        rc->bottom = rc->top + total;
        return total;
    }
    if (!m_painter)
        return total;
    // Clipped to its rectangle, a text there shows nothing outside the clip.
    if (!(format & DT_NOCLIP) && !mayShow(*this, m_image != nullptr && !m_printing, *rc))
        return total;
    int y = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->Height() - lineH) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineH;
    }
    m_painter->save();
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(ToQRect(*rc), Qt::IntersectClip);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setBackgroundMode(Qt::TransparentMode);
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    for (std::string line : lines) {
        int w = GetTextExtent(line).cx;
        if (ellipsis && w > rc->Width()) {
            line = EndEllipsis(line, rc->Width());
            w = GetTextExtent(line).cx;
        }
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (rc->Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        if (m_s.bkMode == OPAQUE)
            m_painter->fillRect(QRect(x, y, w, lineH), ToQColor(m_s.bk));
        m_painter->setPen(ToQColor(m_s.text));
        DrawTextLine(*m_painter, m_s.fontVal.LogFont(), QPoint(x, y + tm.tmAscent), line);
        y += lineH;
    }
    m_painter->restore();
    return total;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return m_deviceRect.width();
    case VERTRES: return m_deviceRect.height();
    case BITSPIXEL: return 32;
    case RASTERCAPS: return RC_BITBLT;
    default: return 0;
    }
}
