#pragma once
// The dark look of the main frame's command bars: tool bars in a vertical
// gradient of interface colours 21 to 22, popups on colour 24 with their
// highlighted item in 25 and the others in 26, item texts in 23, the menu bar
// in a grey band over colour 24, and the floating bars' captions and the
// expand button drawn by hand. Every colour is read from the current scheme's
// interface table at paint, so a scheme change recolours every part.

#include "platform/uikit/BarPaintManager.h"

class CFrameBarTheme : public CBarPaintManager {
public:
    CFrameBarTheme();
    ~CFrameBarTheme() override;

    void PaintBarBackground(QPainter& p, const SBar& bar) override;
    void PaintDockBar(QPainter& p, const QRect& client, bool vertical) override;
    QColor GetItemTextColor(bool selected, bool enabled, BarKind kind, BarPosition position) override;
    QSize PaintFloatingCaption(QPainter* p, const SBar& bar, bool draw) override;
    QSize PaintExpandButton(QPainter* p, QRect& item, const SBar& bar, QSize barSize, bool highlighted,
                            bool hiddenItems, bool draw) override;
    QSize PaintPopupItem(QPainter* p, const SPopupItem& item, bool draw) override;

    // The fixed colours of the theme.
    static constexpr QRgb kCaptionColor = 0xFF5B7DAD;      // RGB(91, 125, 173): a floating menu bar's caption
    static constexpr QRgb kToolCaptionColor = 0xFF505050;  // RGB(80, 80, 80): a floating tool bar's caption
    static constexpr QRgb kHighlightFill = 0xFF505050;     // a highlighted popup item
    static constexpr QRgb kDisabledText = 0xFF919191;      // RGB(145, 145, 145)
    static constexpr QRgb kBandTop = 0xFFCBCED4;           // RGB(203, 206, 212): gradient 2
    static constexpr QRgb kBandBottom = 0xFF9EA9AF;        // RGB(158, 169, 175)

private:
    // Interface colour n of the current scheme.
    static QColor Secondary(int entry);
    int CaptionHeight() const;
};
