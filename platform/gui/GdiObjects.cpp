/*
 * Holds the GDI drawing objects and turns them into their Qt counterparts. Pens, brushes and fonts
 * store only their parameters, and a Qt object is built from them at each conversion, so a later
 * Create call shows in the next conversion. Bitmaps and regions hold a QImage or QRegion directly.
 * The Create methods set m_created on success and DeleteObject clears it. A bitmap also knows the
 * device context it is selected in and must tell it before going away.
 */
#include "platform/gui/GdiObjects.h"

#include <QPainterPath>
#include <QPolygon>
#include <cmath>

#include "platform/gui/Dc.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtConvert.h"

// Gives TRUE only for an object that was created, so a second call returns FALSE. The stored
// parameters stay; only the flag changes.
BOOL CGdiObject::DeleteObject()
{
    BOOL was = m_created;
    m_created = false;
    return was;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    m_style = style;
    m_width = width;
    m_colour = colour;
    m_dashes.clear();
    m_created = true;
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    m_style = style;
    m_width = width;
    m_colour = brush ? brush->lbColor : 0;
    // A null array or a count of zero or less gives an empty range, so no dashes are stored.
    m_dashes.assign(styles, styles + (styles && styleCount > 0 ? styleCount : 0));
    m_created = true;
    return TRUE;
}

// The pen kind, the end cap, the join and the geometric flag share the bits of m_style and are
// masked out one by one.
QPen CPen::ToQPen() const
{
    const int kind = m_style & PS_STYLE_MASK;
    if (kind == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(m_colour));
    const bool geometric = (m_style & PS_GEOMETRIC) != 0;
    const int width = m_width <= 1 ? 1 : m_width;
    pen.setWidth(width);
    // A thin plain pen is cosmetic: it stays one pixel wide whatever scale the painter has. A
    // geometric pen of width 1 takes the other branch, scales with the drawing and gets its own
    // caps and joins.
    if (width == 1 && !geometric) {
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        switch (m_style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
        case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
        default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (m_style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
    }
    switch (kind) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_USERSTYLE:
        // Without stored dashes the pen stays solid. With them, setDashPattern switches the pen to
        // a custom dash style itself, so no setStyle call is needed.
        if (!m_dashes.empty()) {
            // Qt counts dashes in pen widths; the program gives them in pixels.
            QList<qreal> pattern;
            // With width 2, dashes of 6 and 4 pixels become 3 and 2. The lower limit keeps a zero
            // entry from giving a zero length.
            for (DWORD d : m_dashes)
                pattern.append(std::max<qreal>(0.01, static_cast<qreal>(d) / width));
            // Qt expects pairs of dash and gap, so an odd list repeats its last entry: 4, 2, 1
            // becomes 4, 2, 1, 1.
            if (pattern.size() % 2)
                pattern.append(pattern.back());
            pen.setDashPattern(pattern);
        }
        break;
    default: break;
    }
    return pen;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_style = BS_SOLID;
    m_colour = colour;
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour)
{
    m_style = BS_HATCHED;
    m_hatch = hatch;
    m_colour = colour;
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateNullBrush()
{
    m_style = BS_NULL;
    m_created = true;
    return TRUE;
}

// Styles other than null and hatched become a solid brush of lbColor. A null pointer leaves the
// brush as it was.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return FALSE;
    if (lb->lbStyle == BS_NULL)
        return CreateNullBrush();
    if (lb->lbStyle == BS_HATCHED)
        return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    return CreateSolidBrush(lb->lbColor);
}

QBrush CBrush::ToQBrush() const
{
    if (m_style == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (m_style == BS_HATCHED) {
        // Horizontal lines are the result for any hatch value without a case below.
        Qt::BrushStyle s = Qt::HorPattern;
        switch (m_hatch) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
        }
        return QBrush(ToQColor(m_colour), s);
    }
    return QBrush(ToQColor(m_colour));
}

// Copies the LOGFONT, so the caller's structure may go away afterwards. No QFont is made until
// ToQFont.
BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return FALSE;
    m_lf = *lf;
    m_created = true;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const std::string& face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    // A weight of 0 means the caller does not mind, and is stored as the normal weight.
    lf.lfWeight = weight == 0 ? FW_NORMAL : weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const std::string& face, CDC*)
{
    LOGFONT lf;
    // The size is in tenths of a point at a fixed 96 dots per inch, whatever device context is
    // passed: 90 gives 90 * 96 / 720 = 12, stored as -12 for a character height.
    lf.lfHeight = -static_cast<int>(std::lround(pointSizeTenths * 96.0 / 720.0));
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

// Leaves *lf untouched and returns 0 when the font has not been created or was deleted.
int CFont::GetLogFont(LOGFONT* lf) const
{
    if (!lf || !m_created)
        return 0;
    *lf = m_lf;
    return 1;
}

QFont CFont::ToQFont() const { return MakeQFont(m_lf); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // A back buffer at the target's device pixels, so it is as sharp as direct painting.
    const qreal dpr = dc ? dc->DevicePixelRatio() : 1.0;
    // Sizes of zero or less also go this way, so that CreateBitmap refuses them.
    if (dpr == 1.0 || width <= 0 || height <= 0)
        return CreateBitmap(width, height);
    // Rounding up keeps the last partial pixel: 101 x 50 at a ratio of 1.5 needs 151.5 x 75 and
    // gets 152 x 75.
    if (!CreateBitmap(static_cast<int>(std::ceil(width * dpr)), static_cast<int>(std::ceil(height * dpr))))
        return FALSE;
    // Must follow CreateBitmap, which replaces m_image. With the ratio set, a painter on the image
    // works in the caller's logical units.
    m_image.setDevicePixelRatio(dpr);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull())
        return FALSE;
    // A new QImage has undefined contents, so it is filled with opaque black.
    m_image.fill(0xFF000000u);
    m_created = true;
    return TRUE;
}

BOOL CBitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return FALSE;
    // Format_RGB32 has no alpha channel, so transparency in the source is lost.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_created = !m_image.isNull();
    return m_created;
}

CBitmap::~CBitmap()
{
    // The device context would otherwise keep a pointer to a bitmap that no longer exists.
    if (m_selectedIn)
        m_selectedIn->BitmapGone(this);
}

BOOL CBitmap::DeleteObject()
{
    // The device context is told before the image is released, while its pixels still exist.
    if (m_selectedIn)
        m_selectedIn->BitmapGone(this);
    m_image = QImage();
    return CGdiObject::DeleteObject();
}

// Gives the region kind that the region methods return: no area, one rectangle, or several.
static int regionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b)
{
    CRect rc(l, t, r, b);
    // Corners may come in any order: (10, 10, 0, 0) describes the same region as (0, 0, 10, 10).
    rc.NormalizeRect();
    m_region = QRegion(ToQRect(rc));
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b)
{
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    m_region = QRegion(ToQRect(rc), QRegion::Ellipse);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int ellipseW, int ellipseH)
{
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    QPainterPath path;
    // The ellipse sizes are full diameters while Qt wants radii, so an ellipse 20 wide gives a
    // corner radius of 10.
    path.addRoundedRect(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1), ellipseW / 2.0, ellipseH / 2.0);
    m_region = QRegion(path.toFillPolygon().toPolygon());
    m_created = true;
    return TRUE;
}

// Fewer than three points enclose no area and are refused, leaving the old region in place. A
// fillMode other than WINDING fills by the odd-even rule.
BOOL CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    if (!points || count < 3)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    m_region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a)
        return RGN_ERROR;
    // Working on copies lets this region be a or b as well. A null b counts as empty, so RGN_AND
    // then gives an empty region while RGN_OR, RGN_XOR and RGN_DIFF give a.
    const QRegion ra = a->Region();
    const QRegion rb = b ? b->Region() : QRegion();
    switch (mode) {
    case RGN_AND: m_region = ra.intersected(rb); break;
    case RGN_OR: m_region = ra.united(rb); break;
    case RGN_XOR: m_region = ra.xored(rb); break;
    case RGN_DIFF: m_region = ra.subtracted(rb); break;
    case RGN_COPY: m_region = ra; break;
    // An unknown mode leaves the current region unchanged.
    default: return RGN_ERROR;
    }
    m_created = true;
    return regionKind(m_region);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region.translate(dx, dy);
    return regionKind(m_region);
}

// rc may be null when only the kind is wanted.
int CRgn::GetRgnBox(CRect* rc) const
{
    if (rc)
        *rc = m_region.isEmpty() ? CRect() : FromQRect(m_region.boundingRect());
    return regionKind(m_region);
}

// Returns shared objects that are built on the first call and live until the program ends. Callers
// do not own them, and a change to one, even DeleteObject, shows for every user of that id. An
// unknown id gives null.
CGdiObject* GetStockObject(int id)
{
    struct Stock {
        CBrush white{RGB(255, 255, 255)}, ltgray{RGB(192, 192, 192)}, gray{RGB(128, 128, 128)},
            dkgray{RGB(64, 64, 64)}, black{RGB(0, 0, 0)}, null;
        CPen whitePen{PS_SOLID, 1, COLORREF(RGB(255, 255, 255))}, blackPen{PS_SOLID, 1, COLORREF(0)}, nullPen{PS_NULL, 1, COLORREF(0)};
        CFont system, gui;
        Stock()
        {
            null.CreateNullBrush();
            // A copy, because the default is a shared constant and the face and height are changed
            // below for the system font.
            LOGFONT lf = DefaultGuiLogFont();
            gui.CreateFontIndirect(&lf);
            lf.lfFaceName = "System";
            lf.lfHeight = -16;
            system.CreateFontIndirect(&lf);
        }
    };
    static Stock s;
    switch (id) {
    case WHITE_BRUSH: return &s.white;
    case LTGRAY_BRUSH: return &s.ltgray;
    case GRAY_BRUSH: return &s.gray;
    case DKGRAY_BRUSH: return &s.dkgray;
    case BLACK_BRUSH: return &s.black;
    case NULL_BRUSH: return &s.null;
    case WHITE_PEN: return &s.whitePen;
    case BLACK_PEN: return &s.blackPen;
    case NULL_PEN: return &s.nullPen;
    case SYSTEM_FONT: return &s.system;
    case DEFAULT_GUI_FONT: return &s.gui;
    default: return nullptr;
    }
}
