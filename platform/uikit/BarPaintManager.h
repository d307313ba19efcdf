#pragma once
// The paint manager of the command bars: the menu bar, the tool bars, the
// popup menus that open from them, the dock rows they sit in and the bars
// floated by the user are drawn through one object, as the tab client draws
// through its CTabPaintManager. Without one the bars keep the style's look.
// Every operation runs on the GUI thread inside the bars' painting; draw
// false only lays out and measures.

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

class CBarPaintManager {
public:
    enum BarKind { kToolBar, kMenuBar, kPopupBar };
    enum BarPosition { kTop, kBottom, kLeft, kRight, kFloating, kPopup };

    struct SBar {
        BarKind kind = kToolBar;
        BarPosition position = kTop;
        QRect client;           // the bar's client rectangle
        QRect dockRow;          // the dock row it lies in, in the bar's coordinates (empty: none)
        bool hasParent = true;  // docked in a dock row
        bool dockRowVertical = false;
        int firstRowEnd = -1;   // bottom (right when vertical) of the first visible item's row + 1; -1 none
        std::vector<QRect> rows; // floating: the top of each row of items, in order
        QString title;
    };

    struct SPopupItem {
        QRect rect;
        QString text;
        QString shortcut;
        QIcon icon;
        bool enabled = true;
        bool highlighted = false;
        bool checked = false;
        bool submenu = false;   // opens a submenu
        bool revealed = false;  // shown by expanding the menu
    };

    virtual ~CBarPaintManager() = default;
    virtual void PaintBarBackground(QPainter& p, const SBar& bar) = 0;
    virtual void PaintDockBar(QPainter& p, const QRect& client, bool vertical) = 0;
    virtual QColor GetItemTextColor(bool selected, bool enabled, BarKind kind, BarPosition position) = 0;
    // The caption of a floating bar and the space it takes; (0, 0) docked.
    virtual QSize PaintFloatingCaption(QPainter* p, const SBar& bar, bool draw) = 0;
    // The button at the end of a bar that opens its hidden items: lays out
    // item within barSize (draw false) or draws it.
    virtual QSize PaintExpandButton(QPainter* p, QRect& item, const SBar& bar, QSize barSize, bool highlighted,
                                    bool hiddenItems, bool draw) = 0;
    virtual QSize PaintPopupItem(QPainter* p, const SPopupItem& item, bool draw) = 0;
};
