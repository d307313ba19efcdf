#pragma once
// How a tab area paints itself: the strip behind the tabs, each tab's face
// and caption, and the faces of the strip's buttons. The tab area asks its
// manager for every pixel it draws, so an owner that brings its own manager
// gets its own colours and tab shapes; the plain one below serves the rest.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

class CTabPaintManager {
public:
    // Where the tabs sit (the tab area's positions).
    enum Position { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

    virtual ~CTabPaintManager() = default;
    // The strip behind the tabs and buttons.
    virtual void DrawTabControl(QPainter& p, const QRect& strip, int position) = 0;
    // One tab: face, separators and caption (the caption reads along the tab).
    virtual void DrawTab(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool hot,
                         int position) = 0;
    // A navigate button's face before its glyph is drawn.
    virtual void DrawButtonFace(QPainter& p, const QRect& button, bool pressed, bool hot) = 0;
    // The colour glyphs are drawn in.
    virtual QColor GlyphColor() const = 0;
    // The area where no child window covers the client.
    virtual QColor ClientBackground() const = 0;
};

// A flat dark look: what a tab area paints with before its owner gives it a manager.
class CPlainTabPaintManager : public CTabPaintManager {
public:
    void DrawTabControl(QPainter& p, const QRect& strip, int position) override;
    void DrawTab(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool hot,
                 int position) override;
    void DrawButtonFace(QPainter& p, const QRect& button, bool pressed, bool hot) override;
    QColor GlyphColor() const override { return m_text; }
    QColor ClientBackground() const override { return m_background; }

    QColor m_background{0, 0, 0};
    QColor m_text{192, 192, 192};
    QColor m_tab{32, 32, 32};
};

// Draws a caption along a tab: turned for tabs at the left or right.
void DrawTabCaption(QPainter& p, const QRect& tab, const QString& caption, const QColor& color, int position);
