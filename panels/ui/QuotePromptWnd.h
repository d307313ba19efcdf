#pragma once
// The quote prompt: a small see-through pop-up over the main chart with the
// details of the minute or bar under the crosshair. It never takes the
// keyboard, is dragged by any point, and on every paint decides again
// whether it still has something to show, hiding itself otherwise.

#include "panels/QuotePromptRows.h"
#include "platform/gui/Geometry.h"

#include <QWidget>

#include <vector>

class CDC;
class CMainChartWnd;

class CQuotePromptWnd : public QWidget {
public:
    explicit CQuotePromptWnd(CMainChartWnd* owner);

    // The window made once, owned by the chart's view window; later calls
    // answer true at once.
    bool Create(QWidget* parent);
    // Placed at the rectangle (screen coordinates; its height follows the
    // rows) only when not shown yet; while shown later calls repaint it.
    // Hidden when there is nothing to show.
    void ShowAt(const CRect& screen);
    void Hide();
    bool Shown() const { return m_shown; }
    // What it shows for the owner's cursor now; empty: it hides.
    std::vector<SPromptRow> Rows() const;
    // The rows drawn into the client rectangle.
    void Paint(CDC* dc, const std::vector<SPromptRow>& rows);
    // Pixels of one row in the label font.
    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CMainChartWnd* m_owner;
    bool m_created = false;
    bool m_shown = false;
};
