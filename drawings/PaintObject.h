#pragma once
// One drawing on a chart pane: a line, shape, tool or text anchored to the
// chart's data by up to 16 anchors, each held in data coordinates (bar
// position, time, value) that survive scrolling, period changes and
// restarts, and in the screen coordinates of the pane that shows it.
// Draw paints it, paints it in XOR while it is dragged, or without a sink
// only recomputes its shape and tests the mouse point against it.

#include "chartcore/panes/PaneDrawings.h"
#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <cfloat>
#include <cstdint>
#include <string>

class CCoordinateAxis;
class CSecurities;
class CTimeCoordinateAxis;
class IPaintSink;
class SChartDataList;

constexpr int kMaxAnchors = 16;
constexpr int kMaxPaintParams = 20;
constexpr int kMaxExtraValues = 20;
// The anchor value that means "none yet: take it from the screen y".
constexpr float kNoAnchorValue = FLT_MIN;
// Flag bits: the first and the second anchor are locked.
constexpr uint32_t kLockFirstAnchor = 2;
constexpr uint32_t kLockSecondAnchor = 4;
// Pixels within which a line or an anchor counts as hit.
constexpr int kDrawingHitTolerance = 6;

// The colour every reset drawing takes; every drawing file read sets it.
COLORREF GetDefaultDrawingColour();
void SetDefaultDrawingColour(COLORREF colour);
// The colour of XOR painting and of the selection handles.
constexpr COLORREF kXorDrawingColour = RGB(255, 255, 255);

class CPaintObject : public CQVArchiveObj, public IPaneDrawing {
    QV_DECLARE_DYNCREATE(CPaintObject)
public:
    CPaintObject();
    explicit CPaintObject(int kind);
    ~CPaintObject() override = default;

    void Reset();
    // The kind's anchor count, extend-beyond-data flag, anchors and parameters.
    void ApplyKindDefaults();
    // The level defaults of a level kind (also after a read).
    void ApplyDefaultLevels();

    // Anchor i at (x, y) with value (FLT_MIN: none yet); no checks.
    void SetAnchor(int x, int y, int i, float value);
    // The same for an existing object: an index outside 0..15 and a locked
    // anchor are ignored; FLT_MIN or NaN set only the point.
    void SetAnchorPoint(int x, int y, int i, float value);
    void MoveBy(int dx, int dy);
    void ScreenToAnchors() override;
    void AnchorsToScreen(BOOL fromBarPositions, BOOL alignToTimes);
    // The further anchors of the wave and pattern kinds from the first two.
    void BuildPatternAnchors();
    void CopyFrom(const CPaintObject* source);
    BOOL IsSameAs(const CPaintObject* other) const;
    uint32_t GetExtraValue(int i) const { return i >= 0 && i < kMaxExtraValues ? m_extra[i] : 0; }
    BOOL IsTimeAlignedKind() const;
    BOOL HasOptionSwitches() const;
    BOOL HasLevelList() const;

    // The record; flagsWord: whether the last word (the lock flags) is read,
    // which depends on the version of the file being read (3 or more).
    void Serialize(CArchive& ar) override;
    void SerializeRecord(CArchive& ar, bool flagsWord);

    // ---- painting and hit testing
    // sink null: hit test of the mouse point. Returns the hit flag.
    BOOL Draw(IPaintSink* sink, BOOL painting, BOOL xorMode);
    BOOL HitTestHandles(int x, int y);
    void DrawHandles(IPaintSink* sink);
    // mode 0 segment, 1 whole line, 2 ray. Painting: draws and returns 0;
    // else 1 when the mouse point lies within 6 pixels of the line.
    BOOL DrawLine(IPaintSink* sink, int x1, int y1, int x2, int y2, int mode);
    BOOL DrawLineF(IPaintSink* sink, float x1, float y1, float x2, float y2, int mode);
    BOOL DrawSegmentWithCentre(IPaintSink* sink, int x1, int y1, int x2, int y2);
    void DrawSlopeLabel(IPaintSink* sink);

    // IPaneDrawing
    void SetPaneLinks(CTimeCoordinateAxis* time, CCoordinateAxis* value, SChartDataList* bars) override;
    void SetPaneArea(const CRect& area) override { m_rcRegion = area; }
    CSecurities* GetDrawingSecurity() const override { return m_pSecurity; }
    void SetDrawingSecurity(CSecurities* security) override { m_pSecurity = security; }
    bool IsMarkedDeleted() const override { return m_bDeleted != 0; }
    bool HitTestPoint(int x, int y) override { return HitTestHandles(x, y) != 0; }
    void SetDrawingSelected(bool selected) override { m_bSelected = selected ? 1 : 0; }
    int GetDrawingKind() const override { return m_nKind; }
    // The wave and pattern polylines are placed by their first two points;
    // the others follow from those (BuildPatternAnchors).
    int PlacedPointCount() const override;
    CPoint PlacedPoint(int i) const override { return i >= 0 && i < m_nAnchorCount ? m_pt[i] : CPoint(); }
    void SetPlacedPoint(int i, int x, int y) override;
    void MoveDrawingBy(int dx, int dy) override;
    int GrabbedPoint() const override { return m_nHitAnchor - 1; }
    bool SettleDrawing() override;
    void SetDrawingText(const std::string& text) override { m_strText = text; }

    // A box line (kind 61): its ends snap to the bars under them, its box to
    // their highest high and lowest low, and its text and first two
    // parameters take the range's figures. FALSE without security or bars.
    BOOL BoxLineStatistics();

    // ---- data (working state is marked)
    CPoint m_pt[kMaxAnchors];                 // working: screen points
    uint32_t m_bValuePending[kMaxAnchors];    // working
    float m_fValue[kMaxAnchors];
    float m_fBarPos[kMaxAnchors];
    uint32_t m_dwTime[kMaxAnchors];
    float m_fX[kMaxAnchors];                  // precise screen x (recomputed by Draw)
    float m_fY[kMaxAnchors];
    uint32_t m_dwFlags = 0;
    CPoint m_ptMouse;                         // working
    int m_nAnchorCount = 0;
    int m_nKind = 0;
    int m_nHitAnchor = 0;                     // working: 0 none, i + 1 anchor i
    int m_nParamCount = 0;
    float m_fParam[kMaxPaintParams];
    CRect m_rcRegion;                         // working
    uint32_t m_bExtendBeyondData = 1;         // working
    CSecurities* m_pSecurity = nullptr;       // working, not owned
    std::string m_strValueFormat;             // working
    std::string m_strText;
    uint32_t m_bPainting = 1;                 // working
    uint32_t m_bXor = 0;                      // working
    // Set while the drawing is painted as it is being placed or carried with
    // the mouse (the regression kinds then mark their range).
    uint32_t m_bPlacing = 0;                  // working
    uint32_t m_bHit = 0;                      // working
    uint32_t m_bOwnFont = 0;
    uint32_t m_bPersist = 1;                  // working
    uint32_t m_bSelected = 0;                 // working
    uint32_t m_bDeleted = 0;                  // working
    LOGFONT m_font;
    int m_nExtraCount = 0;
    uint32_t m_extra[kMaxExtraValues];
    CTimeCoordinateAxis* m_pTimeAxis = nullptr; // working, not owned
    CCoordinateAxis* m_pValueAxis = nullptr;    // working, not owned
    SChartDataList* m_pBars = nullptr;          // working, not owned
    COLORREF m_crColour = 0;
    int m_nPenWidth = 1;
    int m_nPenStyle = 0;
    CSize m_glyph;                              // working

private:
    bool Placed(int i) const { return m_pt[i].x != 0 && m_pt[i].y != 0; }
    float PixelToValue(int y) const;
    void DrawKind(IPaintSink* sink);
    // The kind routines of the texts, marks and lines.
    void DrawTextBox(IPaintSink* sink);
    void DrawSymbol(IPaintSink* sink);
    void DrawArrowMark(IPaintSink* sink);
    void DrawSegment(IPaintSink* sink);
    void DrawArrowSegment(IPaintSink* sink);
    void DrawHorizontalLine(IPaintSink* sink);
    void DrawVerticalLine(IPaintSink* sink);
    void DrawTrendLine(IPaintSink* sink);
    void DrawTriangle(IPaintSink* sink);
    void DrawParallelogram(IPaintSink* sink);
    void DrawPolyline(IPaintSink* sink);
    void DrawRegression(IPaintSink* sink);
    void SnapAnchorsToFittedBars(int barCount);
    // The time tools: cycle lines and rulers.
    void DrawCycleLine(IPaintSink* sink);
    void DrawSymmetricLine(IPaintSink* sink);
    void DrawSymmetricAngleLine(IPaintSink* sink);
    void DrawFreeCycle(IPaintSink* sink);
    void DrawTimeRuler(IPaintSink* sink);
    void DrawCycleRuler(IPaintSink* sink);
    void DrawAmplitudeRuler(IPaintSink* sink);
    void DrawTurningRuler(IPaintSink* sink);
    // The closed shapes.
    void DrawRectangle(IPaintSink* sink);
    void DrawCircle(IPaintSink* sink);
    void DrawEllipse(IPaintSink* sink);
    void DrawArc(IPaintSink* sink);
    void DrawMultiArc(IPaintSink* sink);
    void DrawTimeSpaceRect(IPaintSink* sink);
    void DrawBoxLine(IPaintSink* sink);
    // The curves and the resolution point.
    void DrawParabola(IPaintSink* sink);
    void DrawThreePointParabola(IPaintSink* sink);
    void DrawSineLine(IPaintSink* sink);
    void DrawSpiral(IPaintSink* sink);
    void DrawResolutionPoint(IPaintSink* sink);
    // The repeating lines, the levels and the Gann tools.
    void DrawWaveRuler(IPaintSink* sink);
    void DrawParallelNet(IPaintSink* sink);
    void DrawChannel(IPaintSink* sink);
    void DrawMultiChannel(IPaintSink* sink);
    void DrawPitchfork(IPaintSink* sink);
    void DrawPriceLevels(IPaintSink* sink);
    void DrawFreeRatio(IPaintSink* sink);
    void DrawFibonacciTime(IPaintSink* sink);
    void DrawFibonacciLine(IPaintSink* sink);
    void DrawGannFan(IPaintSink* sink);
    void DrawGannGrid(IPaintSink* sink);
    void DrawGannBox(IPaintSink* sink);
    void DrawSpeedLines(IPaintSink* sink);
    // A line's hit flag joins the object's; true when hit testing may stop.
    bool HitStops(BOOL hit)
    {
        m_bHit |= hit;
        return m_bHit && !m_bPainting;
    }
    // Helpers of the kinds above. The pixel of a bar or a value is rounded;
    // false when the conversion gives no finite number.
    bool HasAxes() const { return m_pTimeAxis && m_pValueAxis; }
    // A coordinate held far outside every pane, so that the sums and
    // doublings the shapes make of it cannot overflow.
    static int Held(double v);
    bool BarPixel(double bar, int* x) const;
    bool ValuePixel(double value, int* y) const;
    double BarOfPixel(double x) const;
    // Level i is drawn while its switch (extra value 2 + i) is on.
    bool LevelOn(int i) const;
    // XOR mode: anchors 0..count-1 snap to the nearest bar (their x to its
    // pixel when moveX); false when the first two share a bar.
    bool SnapAnchorsToBars(int count, bool moveX);
    // Dotted, or back to the object's own pen (only while painting).
    void UseDottedPen(IPaintSink* sink);
    void UseOwnPen(IPaintSink* sink);
    // A text of normal painting (none in XOR or while hit testing).
    void Label(IPaintSink* sink, int x, int y, const std::string& text);
    // A change in percent of from, or "—" when there is nothing to relate it to.
    static std::string PercentText(float change, float from);
    // Text and symbol: the object's font, else the default text font.
    void SelectTextFont(IPaintSink* sink);
    bool HitsTextBox() const;
};
