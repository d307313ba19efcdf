#pragma once
// The tab area's paint manager in the program's colours: dark tabs beside
// dark windows. The colour set takes the program colour table's entries 0
// "背景", 1 "图形文字" and 39 "标签背景"; the appearance set draws each tab
// with its separator bars.

#include "platform/uikit/TabPaintManager.h"

#include <functional>

class CWorkSpacePaintManager : public CTabPaintManager {
public:
    // Program colour k as the scheme gives it now.
    using ProgramColor = std::function<QColor(int entry)>;

    class CWSColorSet {
    public:
        // Takes the program's colours (on every metrics refresh).
        void RefreshMetrics(const ProgramColor& color);

        QColor m_clrHeaderFrom, m_clrHeaderTo; // the header gradient
        QColor m_clrFace;                      // tab faces and borders
        QColor m_clrSelectedFace;              // the tab in front: the windows' background
        QColor m_clrText;                      // captions, lines and glyphs
        QColor m_clrDisabledText;
        QColor m_clrHighlight;                 // the caption of the tab under the mouse
        QColor m_clrBackground;                // where no window covers the area (the system's dark shadow)
        QColor m_clrButtonShadow, m_clrButtonLight;
    };

    class CWSAppearanceSet {
    public:
        explicit CWSAppearanceSet(const CWSColorSet& colors) : m_colors(colors) {}
        void DrawSingleButton(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool hot,
                              int position) const;

    private:
        const CWSColorSet& m_colors;
    };

    explicit CWorkSpacePaintManager(ProgramColor color);

    void RefreshMetrics();
    const CWSColorSet& ColorSet() const { return m_colorSet; }

    void DrawTabControl(QPainter& p, const QRect& strip, int position) override;
    void DrawTab(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool hot,
                 int position) override;
    void DrawButtonFace(QPainter& p, const QRect& button, bool pressed, bool hot) override;
    QColor GlyphColor() const override { return m_colorSet.m_clrText; }
    QColor ClientBackground() const override { return m_colorSet.m_clrBackground; }

private:
    ProgramColor m_color;
    CWSColorSet m_colorSet;
    CWSAppearanceSet m_appearance{m_colorSet};
};
