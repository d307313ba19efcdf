#pragma once
// The two drawings of the appearance page: the palette of 20 swatches (4
// rows of 5) and the preview of a small chart over a small quote list,
// painted with the page's working colours and fonts.

#include <QWidget>

#include <functional>

class CFaceSchemeEditor;

class CFacePalette : public QWidget {
public:
    // clicked(swatch): a press inside the area; swatch -1 between swatches.
    CFacePalette(const CFaceSchemeEditor& editor, std::function<void(int)> clicked, QWidget* parent = nullptr);
    // The swatch under a point of the widget, by the last paint; -1 for none.
    int SwatchAt(QPoint point) const;
    QRect SwatchRect(int swatch) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const CFaceSchemeEditor& m_editor;
    std::function<void(int)> m_clicked;
    QRect m_rects[20];
};

class CFacePreview : public QWidget {
public:
    explicit CFacePreview(const CFaceSchemeEditor& editor, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CFaceSchemeEditor& m_editor;
};
