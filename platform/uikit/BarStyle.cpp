/*
 * Routes the drawing of tool bars, the menu bar and popup menus to the bar paint manager. Each
 * drawing call asks m_manager for the current manager, turns the Qt widget into an SBar with one
 * of the Describe functions, and passes that on with the painter. Without a manager, or for
 * elements and widgets that are not the bars' own, the call falls through to QProxyStyle. The
 * style keeps nothing between calls, so a manager can be exchanged at any time between two paints.
 */
#include "platform/uikit/BarStyle.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>

namespace {

using SBar = CBarPaintManager::SBar;

// Looks at the direct parent only, so tool buttons placed elsewhere, or deeper inside a bar's
// child widget, keep the application's text colours. A null widget gives false.
bool IsBarButton(const QWidget* w)
{
    return w && qobject_cast<const QToolBar*>(w->parentWidget());
}

} // namespace

SBar DescribeToolBar(const QToolBar* bar)
{
    SBar b;
    b.kind = CBarPaintManager::kToolBar;
    b.client = bar->rect();
    b.title = bar->windowTitle();
    auto* main = qobject_cast<const QMainWindow*>(bar->parentWidget());
    // A bar that floats or does not sit directly in a main window has no dock row to share, so its
    // own rectangle stands in as the row and the function returns before asking for an area.
    if (bar->isFloating() || !main) {
        b.position = CBarPaintManager::kFloating;
        b.hasParent = false;
        b.dockRow = b.client;
        return b;
    }
    switch (main->toolBarArea(bar)) {
    case Qt::BottomToolBarArea: b.position = CBarPaintManager::kBottom; break;
    case Qt::LeftToolBarArea: b.position = CBarPaintManager::kLeft; break;
    case Qt::RightToolBarArea: b.position = CBarPaintManager::kRight; break;
    default: b.position = CBarPaintManager::kTop; break;
    }
    b.dockRowVertical = b.position == CBarPaintManager::kLeft || b.position == CBarPaintManager::kRight;
    // Neighbouring bars of one row share the row's gradient.
    b.dockRow = b.dockRowVertical ? QRect(0, -bar->y(), bar->width(), main->height())
                                  : QRect(-bar->x(), 0, main->width(), bar->height());
    return b;
}

SBar DescribeMenuBar(const QMenuBar* bar)
{
    SBar b;
    b.kind = CBarPaintManager::kMenuBar;
    b.position = CBarPaintManager::kTop;
    b.client = bar->rect();
    // The row spans the whole window even if the menu bar is narrower.
    b.dockRow = QRect(0, 0, bar->window() ? bar->window()->width() : bar->width(), bar->height());
    for (QAction* a : bar->actions())
        if (a->isVisible() && !a->isSeparator()) {
            const QRect r = bar->actionGeometry(a);
            if (r.isValid()) {
                // QRect::bottom() is top + height - 1, so the added 1 gives the first row past the
                // item: an item at top 0 with height 22 yields 22. Only the first visible item
                // with a valid rectangle counts; if there is none the field stays -1.
                b.firstRowEnd = r.bottom() + 1;
                break;
            }
        }
    return b;
}

SBar DescribePopup(const QWidget* menu)
{
    SBar b;
    b.kind = CBarPaintManager::kPopupBar;
    b.position = CBarPaintManager::kPopup;
    b.client = menu->rect();
    b.hasParent = false;
    return b;
}

CBarStyle::CBarStyle(ManagerOf manager) : m_manager(std::move(manager)) {}

// Cases that return have drawn the element completely; cases that break found a widget or option
// of another type and reach the base style at the end. The option is read without a check once a
// manager and a widget are present, so callers must pass one.
void CBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    CBarPaintManager* m = m_manager ? m_manager() : nullptr;
    if (!m || !widget)
        return QProxyStyle::drawControl(element, option, painter, widget);
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case CE_ToolBar:
        if (auto* bar = qobject_cast<const QToolBar*>(widget)) {
            const SBar b = DescribeToolBar(bar);
            m->PaintBarBackground(*painter, b);
            // The caption goes over the background, so it has to be painted second.
            if (b.position == CBarPaintManager::kFloating)
                m->PaintFloatingCaption(painter, b, true);
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        if (auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            m->PaintBarBackground(*painter, DescribeMenuBar(bar));
            return;
        }
        break;
    case CE_MenuBarItem:
        if (auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item)
                break;
            painter->save();
            // The background is described and painted for the whole bar but clipped to this item,
            // so that the item shows the same part of it as the empty area around it. The clip is
            // undone before the text is drawn.
            painter->setClipRect(option->rect);
            m->PaintBarBackground(*painter, DescribeMenuBar(bar));
            painter->restore();
            const bool selected = option->state & (State_Selected | State_Sunken);
            // A disabled item gets no highlight. The fill leaves one pixel of background on each
            // side, so an item of 60 by 22 is filled over 58 by 20.
            if (selected && enabled)
                painter->fillRect(option->rect.adjusted(1, 1, -1, -1), QColor(80, 80, 80));
            painter->setPen(m->GetItemTextColor(selected, enabled, CBarPaintManager::kMenuBar, CBarPaintManager::kTop));
            painter->drawText(option->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, item->text);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        if (qobject_cast<const QMenu*>(widget)) {
            m->PaintBarBackground(*painter, DescribePopup(widget));
            return;
        }
        break;
    case CE_MenuItem:
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && qobject_cast<const QMenu*>(widget)) {
            // Separators are drawn here with a fixed line and never reach PaintPopupItem.
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                const int y = option->rect.center().y();
                painter->setPen(QColor(145, 145, 145));
                painter->drawLine(option->rect.left() + 4, y, option->rect.right() - 4, y);
                return;
            }
            CBarPaintManager::SPopupItem p;
            p.rect = option->rect;
            // Qt passes the text and the shortcut in one string with a tab between them:
            // "Open\tCtrl+O" becomes text "Open" and shortcut "Ctrl+O". Without a tab the shortcut
            // stays empty.
            const int tab = item->text.indexOf('\t');
            p.text = tab < 0 ? item->text : item->text.left(tab);
            p.shortcut = tab < 0 ? QString() : item->text.mid(tab + 1);
            p.icon = item->icon;
            p.enabled = enabled;
            p.highlighted = option->state & State_Selected;
            // The checked flag counts only for checkable items.
            p.checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
            p.submenu = item->menuItemType == QStyleOptionMenuItem::SubMenu;
            m->PaintPopupItem(painter, p, true);
            return;
        }
        break;
    case CE_ToolButtonLabel:
        if (auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option); button && IsBarButton(widget)) {
            // The option is const, so the colours go into a copy. Both palette roles are set,
            // whichever of them the base style uses for the label, and the base style still does
            // the layout and drawing.
            QStyleOptionToolButton copy = *button;
            const SBar b = DescribeToolBar(static_cast<const QToolBar*>(widget->parentWidget()));
            const bool selected = option->state & (State_MouseOver | State_Sunken | State_On);
            const QColor text = m->GetItemTextColor(selected, enabled, b.kind, b.position);
            copy.palette.setColor(QPalette::ButtonText, text);
            copy.palette.setColor(QPalette::WindowText, text);
            return QProxyStyle::drawControl(element, &copy, painter, widget);
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Draws the popup's panel through the manager and suppresses two primitives by returning without
// painting; the menu bar's background comes from drawControl instead.
void CBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    CBarPaintManager* m = m_manager ? m_manager() : nullptr;
    if (m && widget) {
        switch (element) {
        case PE_PanelMenu:
            if (qobject_cast<const QMenu*>(widget)) {
                m->PaintBarBackground(*painter, DescribePopup(widget));
                return;
            }
            break;
        case PE_PanelMenuBar:
        case PE_IndicatorToolBarHandle: // docked bars show no gripper
            return;
        default: break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    CBarPaintManager* m = m_manager ? m_manager() : nullptr;
    // Qt gives the extension button of a tool bar this object name, and it is the only way the
    // button is told apart from ordinary tool buttons here.
    if (m && control == CC_ToolButton && widget && widget->objectName() == QLatin1String("qt_toolbar_ext_button")) {
        if (auto* bar = qobject_cast<const QToolBar*>(widget->parentWidget())) {
            // The button's own rectangle is the item; the bar's size lays it out.
            QRect item = option->rect;
            const bool highlighted = option->state & (State_MouseOver | State_Sunken | State_On);
            // Qt shows this button when items do not fit the bar, so hidden items are reported as
            // present. The rectangle is a local copy because the manager may change it.
            m->PaintExpandButton(painter, item, DescribeToolBar(bar), option->rect.size(), highlighted, true, true);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int CBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (m_manager && m_manager()) {
        // No frame width is reserved, in step with drawPrimitive, which paints no menu bar panel.
        if (metric == PM_MenuBarPanelWidth)
            return 0;
        if (metric == PM_ToolBarExtensionExtent)
            return 13; // 11 pixels and the inset at the bar's end
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
