#pragma once
// The drawn-trend editor of the pattern design dialog, without its window:
// where the plot lies in the editor, the value and bar labels, the points
// in pixels, and the mouse editing (press in the plot, drag, release). The
// point being dragged is held between its neighbours here, in the logic,
// rather than by confining the pointer; the rubber band it shows is two
// lines from the neighbours to the band's end.

#include <string>
#include <vector>

class CPatternMatch;
struct SPatternPoint;

struct SEditorPoint {
    int x = 0;
    int y = 0;
    bool operator==(const SEditorPoint&) const = default;
};

class CPatternEditorLayout {
public:
    // One value level: its pixel row, whether it gets a dotted line, and
    // its left (percent from the middle) and right (value) labels.
    struct SLevel {
        int y = 0;
        bool dotted = false;
        std::string left, right;
    };
    // A bar label: its text ends at x, with a tick below the axis when set.
    struct SBarLabel {
        int x = 0;
        std::string text;
        bool tick = false;
    };

    // The editor rectangle (pixels) and the size of a label "00.00" + 2.
    void Layout(int left, int top, int right, int bottom, int labelWidth, int labelHeight, const CPatternMatch& p);

    SEditorPoint ToScreen(const SPatternPoint& point) const;
    std::vector<SEditorPoint> ScreenPoints() const;
    // Bottom to top: the five levels of the value axis.
    std::vector<SLevel> Levels() const;
    std::vector<SBarLabel> BarLabels() const;
    // "(%.0f,%.2f)" for every point but the first and the last.
    std::vector<std::string> PointLabels() const;

    // Mouse editing of the pattern; Press is true when it started a drag,
    // Release when it changed the pattern.
    bool Press(int x, int y);
    void Move(int x, int y);
    bool Release();
    bool IsDragging() const { return m_bDragging; }
    int DraggedPoint() const { return m_nDragged; }
    SEditorPoint LeftNeighbour() const { return m_left; }
    SEditorPoint RightNeighbour() const { return m_right; }
    SEditorPoint BandEnd() const { return m_band; }
    bool HasBand() const { return m_bDragging; }

    int editorLeft = 0, editorTop = 0, editorRight = 0, editorBottom = 0;
    int plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
    float xScale = 1, yScale = 1;

private:
    SEditorPoint NeighbourOnScreen(const SPatternPoint& point) const;
    void ClampBand();

    CPatternMatch* m_pPattern = nullptr;
    bool m_bDragging = false;
    int m_nDragged = -1;
    SEditorPoint m_left, m_right, m_band;
};
