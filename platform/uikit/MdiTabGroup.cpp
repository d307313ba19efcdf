/*
 * Runs one tab group: a strip with a tab row and buttons, next to a stack of windows. The tab row
 * and m_windows run in parallel, so an index from one is used in the other. A tab the user picks
 * travels through the bar's currentChanged to the client's Activate; changes the group makes
 * itself raise m_switching first, so they are not reported back as choices. Edits to tabs, buttons
 * or position, and resizes, re-measure the strip for the buttons' overflow marks. Colours and tab
 * faces come from the client's paint manager.
 */
#include "platform/uikit/MdiTabGroup.h"

#include "platform/uikit/MdiTabClient.h"
#include "platform/uikit/TabNavigateButton.h"
#include "platform/uikit/TabPaintManager.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace {

bool IsSideways(int position)
{
    return position == CTabPaintManager::kLeft || position == CTabPaintManager::kRight;
}

} // namespace

// ---------------------------------------------------------------- the tab row

CTabGroupBar::CTabGroupBar(CMdiTabGroup& group) : m_group(group)
{
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    // Without tracking, moves arrive only while a mouse button is held, and the hot tab would not
    // follow the pointer.
    setMouseTracking(true);
    // The scroll buttons are the kit's ids 0 and 1.
    const QList<QToolButton*> scrolls = findChildren<QToolButton*>();
    if (scrolls.size() >= 2) {
        scrolls[0]->setToolTip(QString::fromUtf8("前一个"));
        scrolls[1]->setToolTip(QString::fromUtf8("后一个"));
    }
}

QSize CTabGroupBar::tabSizeHint(int index) const
{
    const QFontMetrics fm = fontMetrics();
    const int length = fm.horizontalAdvance(tabText(index)) + 20;
    const int thickness = fm.height() + 8;
    // The literals 1 and 3 are kLeft and kRight. A caption 40 wide in a font 14 high gives 60 x 22
    // at the top or bottom and 22 x 60 at a side.
    return IsSideways(shape() == QTabBar::RoundedWest ? 1 : shape() == QTabBar::RoundedEast ? 3 : 0)
               ? QSize(thickness, length)
               : QSize(length, thickness);
}

void CTabGroupBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    CTabPaintManager& paint = m_group.PaintManager();
    // The reverse of the shape table in SetPosition; the two must change together.
    const int position = shape() == QTabBar::RoundedWest   ? CTabPaintManager::kLeft
                         : shape() == QTabBar::RoundedEast  ? CTabPaintManager::kRight
                         : shape() == QTabBar::RoundedSouth ? CTabPaintManager::kBottom
                                                            : CTabPaintManager::kTop;
    paint.DrawTabControl(p, rect(), position);
    // From the last tab to the first, as the kit draws them.
    for (int i = count() - 1; i >= 0; --i) {
        // A hidden tab keeps its index, so it is skipped here rather than missing from the count.
        if (!isTabVisible(i))
            continue;
        const QRect rc = tabRect(i);
        // A tab without a caption shows the title of the active window.
        QString caption = tabText(i);
        if (caption.isEmpty())
            if (QWidget* active = m_group.Client().ActiveWindow())
                caption = active->windowTitle();
        if (rc.isValid() && rc.intersects(rect()))
            paint.DrawTab(p, rc, caption, i == currentIndex(), i == m_hot, position);
    }
}

void CTabGroupBar::mouseMoveEvent(QMouseEvent* e)
{
    const int hot = tabAt(e->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
    QTabBar::mouseMoveEvent(e);
}

void CTabGroupBar::leaveEvent(QEvent* e)
{
    m_hot = -1;
    update();
    QTabBar::leaveEvent(e);
}

// ---------------------------------------------------------------- the group

CMdiTabGroup::CMdiTabGroup(CMdiTabClient& client) : m_client(client)
{
    m_tabs = new CTabGroupBar(*this);
    m_tabs->installEventFilter(this);
    // The stack and strip start without a parent; adding them to m_layout below makes them
    // children of the group, which then deletes them.
    m_stack = new QStackedWidget;
    m_strip = new QWidget;
    m_strip->installEventFilter(this);
    m_strip->setAutoFillBackground(false);
    m_stripLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_strip);
    // The appearance set's button margins: left 4, top 2, right 4, bottom 0.
    m_stripLayout->setContentsMargins(4, 2, 4, 0);
    m_stripLayout->setSpacing(0);
    m_stripLayout->addWidget(m_tabs);
    m_stripLayout->addStretch(1);
    m_buttonLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttonLayout->setSpacing(0);
    m_stripLayout->addLayout(m_buttonLayout);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_strip);
    m_layout->addWidget(m_stack, 1);
    // Comes after the strip and its layouts are built, because InsertButton ends in
    // UpdateOverflow, which measures them.
    InsertButton(0, new CTabCloseButton(*this));

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The bar reports -1 when no tab is current, and m_switching marks changes that the group
        // is making itself.
        if (m_switching || index < 0 || index >= static_cast<int>(m_windows.size()))
            return;
        m_client.Activate(m_windows[static_cast<size_t>(index)]);
    });
}

CTabPaintManager& CMdiTabGroup::PaintManager() const { return m_client.PaintManager(); }

// The result is also the window's tab index. Null gives -1, since Add never stores it.
int CMdiTabGroup::IndexOf(QWidget* window) const
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    return it == m_windows.end() ? -1 : static_cast<int>(it - m_windows.begin());
}

bool CMdiTabGroup::Contains(QWidget* window) const { return IndexOf(window) >= 0; }

// Null and repeated windows are ignored, which keeps IndexOf unambiguous. The stack becomes the
// window's parent. m_current stays as it was, even for the first window: SetCurrent has to follow.
void CMdiTabGroup::Add(QWidget* window, const QString& title)
{
    if (!window || Contains(window))
        return;
    m_windows.push_back(window);
    m_stack->addWidget(window);
    // The first tab of an empty bar becomes current at once and emits currentChanged, which must
    // not activate the window.
    m_switching = true;
    m_tabs->addTab(title);
    m_switching = false;
    UpdateOverflow();
}

void CMdiTabGroup::Remove(QWidget* window)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    // Removing the current tab makes the bar pick another while m_windows still has the old order.
    // With A, B, C and A removed, the bar reports 0 for B, but m_windows[0] is still A.
    m_switching = true;
    m_tabs->removeTab(index);
    m_switching = false;
    m_windows.erase(m_windows.begin() + index);
    m_stack->removeWidget(window);
    // Back where windows wait for a tab: a group that goes must not take the window with it.
    window->setParent(m_client.ClientArea());
    // No successor is chosen here; the group has no current window until SetCurrent runs again.
    if (m_current == window)
        m_current = nullptr;
    UpdateOverflow();
}

void CMdiTabGroup::SetCurrent(QWidget* window)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    m_current = window;
    m_switching = true;
    // The tab may have been hidden by SetTabVisible, so it is brought back before it is selected.
    m_tabs->setTabVisible(index, true);
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    m_stack->setCurrentWidget(window);
    // SetTabVisible hides the window itself, and the stack does nothing when the window is already
    // its current page, so it is shown explicitly.
    window->show();
}

void CMdiTabGroup::SetTitle(QWidget* window, const QString& title)
{
    if (const int index = IndexOf(window); index >= 0) {
        m_tabs->setTabText(index, title);
        UpdateOverflow();
    }
}

QString CMdiTabGroup::TitleOf(QWidget* window) const
{
    const int index = IndexOf(window);
    return index >= 0 ? m_tabs->tabText(index) : QString();
}

// A hidden tab's window stays in m_windows and in the stack, so indexes do not move. Showing the
// tab again does not show the window; that is left to SetCurrent.
void CMdiTabGroup::SetTabVisible(QWidget* window, bool visible)
{
    if (const int index = IndexOf(window); index >= 0) {
        m_switching = true;
        m_tabs->setTabVisible(index, visible);
        m_switching = false;
        if (!visible) {
            window->hide();
            if (m_current == window)
                m_current = nullptr;
        }
        UpdateOverflow();
    }
}

bool CMdiTabGroup::IsTabVisible(QWidget* window) const
{
    const int index = IndexOf(window);
    return index >= 0 && m_tabs->isTabVisible(index);
}

// Searches forward, then backward from the nearest. With A, B, C, D, D hidden and C given, the
// first loop passes over D and the second returns B. A window outside the group has index -1: the
// first loop then covers the whole group and the second does not run.
QWidget* CMdiTabGroup::NeighbourOf(QWidget* window) const
{
    const int index = IndexOf(window);
    const int n = static_cast<int>(m_windows.size());
    for (int i = index + 1; i < n; ++i)
        if (m_windows[static_cast<size_t>(i)] != window && m_tabs->isTabVisible(i))
            return m_windows[static_cast<size_t>(i)];
    for (int i = std::min(index, n) - 1; i >= 0; --i)
        if (m_windows[static_cast<size_t>(i)] != window && m_tabs->isTabVisible(i))
            return m_windows[static_cast<size_t>(i)];
    return nullptr;
}

void CMdiTabGroup::InsertButton(size_t position, CTabNavigateButton* button)
{
    // A position past the end appends. The vector and m_buttonLayout hold the same buttons in the
    // same order, so one index serves both.
    position = std::min(position, m_buttons.size());
    m_buttons.insert(m_buttons.begin() + static_cast<std::ptrdiff_t>(position), button);
    m_buttonLayout->insertWidget(static_cast<int>(position), button);
    UpdateOverflow();
}

CTabNavigateButton* CMdiTabGroup::FindButton(UINT id) const
{
    for (CTabNavigateButton* b : m_buttons)
        if (b->Id() == id)
            return b;
    return nullptr;
}

void CMdiTabGroup::SetPosition(int position, bool shown)
{
    // Indexed by CTabPaintManager::Position, so the order must match that enum and position must
    // lie in 0..3.
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedWest, QTabBar::RoundedSouth,
                                            QTabBar::RoundedEast};
    m_position = position;
    m_tabs->setShape(shapes[position]);
    const bool sideways = IsSideways(position);
    m_stripLayout->setDirection(sideways ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_buttonLayout->setDirection(sideways ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The strip is the first item of m_layout, so the direction alone decides which edge it takes:
    // BottomToTop puts it below the stack.
    switch (position) {
    case CTabPaintManager::kTop: m_layout->setDirection(QBoxLayout::TopToBottom); break;
    case CTabPaintManager::kBottom: m_layout->setDirection(QBoxLayout::BottomToTop); break;
    case CTabPaintManager::kLeft: m_layout->setDirection(QBoxLayout::LeftToRight); break;
    default: m_layout->setDirection(QBoxLayout::RightToLeft); break;
    }
    m_strip->setVisible(shown);
    UpdateOverflow();
}

int CMdiTabGroup::TabsLength() const
{
    const bool sideways = IsSideways(m_position);
    int length = 0;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->isTabVisible(i)) {
            const QSize s = m_tabs->tabRect(i).isValid() ? m_tabs->tabRect(i).size() : m_tabs->sizeHint();
            length += sideways ? s.height() : s.width();
        }
    return length;
}

void CMdiTabGroup::UpdateOverflow()
{
    // Set when the strip, less its margins and the button itself, is shorter
    // than the group's tabs.
    const bool sideways = IsSideways(m_position);
    const QMargins m = m_stripLayout->contentsMargins();
    const int strip = sideways ? m_strip->height() - m.top() - m.bottom() : m_strip->width() - m.left() - m.right();
    const int tabs = TabsLength();
    // A horizontal strip 200 wide loses margins of 4 and 4, leaving 192, and a button 16 wide
    // leaves 176. Tabs of 180 set the mark; tabs of exactly 176 do not.
    for (CTabNavigateButton* b : m_buttons) {
        const int own = sideways ? b->sizeHint().height() : b->sizeHint().width();
        b->SetOverflow(strip - own < tabs);
    }
}

void CMdiTabGroup::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    UpdateOverflow();
}

void CMdiTabGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), PaintManager().ClientBackground());
}

bool CMdiTabGroup::eventFilter(QObject* obj, QEvent* e)
{
    // The strip is a plain QWidget, so its background is painted from here. Returning false lets
    // the event go on to the strip; its children are painted afterwards, on top.
    if (obj == m_strip && e->type() == QEvent::Paint) {
        QPainter p(m_strip);
        PaintManager().DrawTabControl(p, m_strip->rect(), m_position);
        return false;
    }
    // The strip can change size while the group does not, as when SetPosition turns the layout.
    if (obj == m_strip && e->type() == QEvent::Resize)
        UpdateOverflow();
    if ((obj == m_tabs || obj == m_strip) &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint inBar = m_tabs->mapFrom(static_cast<QWidget*>(obj), me->position().toPoint());
        // A point on the strip beside the tab row yields -1 and so a null window, which a right
        // click passes on to the client.
        const int index = m_tabs->rect().contains(inBar) ? m_tabs->tabAt(inBar) : -1;
        QWidget* window = index >= 0 ? m_windows[static_cast<size_t>(index)] : nullptr;
        // The bar lies inside the client, so the client maps from the screen:
        // mapFrom walks only up from the client and would run off its top.
        const QPoint inClient = m_client.mapFromGlobal(me->globalPosition().toPoint());
        // The client's answer decides whether the event stops here. Left presses fall through to
        // the tab row, which selects the tab and emits currentChanged.
        if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton)
            return m_client.OnGroupRightClick(*this, window, inClient);
        if (e->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton && window)
            return m_client.OnGroupDoubleClick(*this, window);
    }
    return QWidget::eventFilter(obj, e);
}
