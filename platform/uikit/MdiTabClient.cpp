#include "platform/uikit/MdiTabClient.h"

#include <QBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

CMdiTabClient::CMdiTabClient(QWidget* parent) : QWidget(parent)
{
    m_tabs = new QTabBar;
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->installEventFilter(this);
    m_stack = new QStackedWidget;
    m_stack->installEventFilter(this);
    m_listButton = new QToolButton;
    m_listButton->setText(QString::fromUtf8("▾"));
    m_listButton->setToolTip(QString::fromUtf8("窗口"));
    m_listButton->setAutoRaise(true);
    m_floatButton = new QToolButton;
    m_floatButton->setText(QString::fromUtf8("❐"));
    m_floatButton->setToolTip(QString::fromUtf8("浮动"));
    m_floatButton->setAutoRaise(true);
    m_strip = new QWidget;
    m_strip->setObjectName("tabStrip");
    m_strip->installEventFilter(this);
    m_stripLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_strip);
    m_stripLayout->setContentsMargins(4, 2, 4, 0);
    m_stripLayout->setSpacing(0);
    m_stripLayout->addWidget(m_tabs);
    m_stripLayout->addStretch(1);
    m_stripLayout->addWidget(m_listButton);
    m_stripLayout->addWidget(m_floatButton);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_strip);
    m_layout->addWidget(m_stack, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_switching || index < 0)
            return;
        QWidget* w = m_tabs->tabData(index).value<QWidget*>();
        Activate(w);
    });
    connect(m_listButton, &QToolButton::clicked, this, [this] {
        // The windows of the strip in tab order; the chosen one becomes active.
        QMenu menu;
        const std::vector<QWidget*> windows = Windows();
        for (size_t i = 0; i < windows.size(); ++i) {
            QString title = windows[i]->windowTitle();
            if (title.isEmpty() && m_active)
                title = m_active->windowTitle();
            menu.addAction(title)->setData(static_cast<int>(i));
        }
        if (onButton)
            onButton(kButtonWindowList);
        if (QAction* chosen = menu.exec(m_listButton->mapToGlobal(QPoint(0, m_listButton->height()))))
            Activate(windows[static_cast<size_t>(chosen->data().toInt())]);
    });
    connect(m_floatButton, &QToolButton::clicked, this, [this] {
        if (onButton)
            onButton(kButtonFloat);
    });
    SetColors(QColor(0, 0, 0), QColor(192, 192, 192), QColor(32, 32, 32));
    Relayout();
}

QWidget* CMdiTabClient::ClientArea() const { return m_stack; }

void CMdiTabClient::AddWindow(QWidget* window, const std::string& title)
{
    if (!window || IndexOf(window) >= 0)
        return;
    m_windows.push_back(window);
    m_stack->addWidget(window);
    m_switching = true;
    const int index = m_tabs->addTab(QString::fromStdString(title));
    m_tabs->setTabData(index, QVariant::fromValue(window));
    m_switching = false;
    window->setWindowTitle(QString::fromStdString(title));
    Activate(window);
    UpdateButtons();
}

void CMdiTabClient::RemoveWindow(QWidget* window)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    m_switching = true;
    m_tabs->removeTab(index);
    m_switching = false;
    m_windows.erase(m_windows.begin() + index);
    m_stack->removeWidget(window);
    if (m_active == window) {
        m_active = nullptr;
        QWidget* next = nullptr;
        for (int i = std::min<int>(index, static_cast<int>(m_windows.size()) - 1); i >= 0; --i)
            if (m_tabs->isTabVisible(i)) {
                next = m_windows[static_cast<size_t>(i)];
                break;
            }
        if (next)
            Activate(next);
        else if (onActivated)
            onActivated(nullptr, window);
    }
    UpdateButtons();
}

void CMdiTabClient::SetWindowTitle(QWidget* window, const std::string& title)
{
    const int index = IndexOf(window);
    if (index >= 0)
        m_tabs->setTabText(index, QString::fromStdString(title));
}

void CMdiTabClient::HideWindow(QWidget* window)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    m_tabs->setTabVisible(index, false);
    window->hide();
    if (m_active == window) {
        m_active = nullptr;
        for (int i = 0; i < static_cast<int>(m_windows.size()); ++i)
            if (m_tabs->isTabVisible(i)) {
                Activate(m_windows[static_cast<size_t>(i)]);
                break;
            }
        if (!m_active && onActivated)
            onActivated(nullptr, window);
    }
}

void CMdiTabClient::Activate(QWidget* window)
{
    const int index = IndexOf(window);
    if (index < 0)
        return;
    m_tabs->setTabVisible(index, true);
    QWidget* previous = m_active;
    m_active = window;
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    m_stack->setCurrentWidget(window);
    window->show();
    if (previous != window && onActivated)
        onActivated(window, previous);
}

QWidget* CMdiTabClient::ActiveWindow() const { return m_active; }

std::vector<QWidget*> CMdiTabClient::Windows() const { return m_windows; }

int CMdiTabClient::IndexOf(QWidget* window) const
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    return it == m_windows.end() ? -1 : static_cast<int>(it - m_windows.begin());
}

std::string CMdiTabClient::TitleAt(int index) const
{
    return index >= 0 && index < m_tabs->count() ? m_tabs->tabText(index).toStdString() : std::string();
}

void CMdiTabClient::ActivateNext()
{
    const int n = static_cast<int>(m_windows.size());
    if (n < 2)
        return;
    const int from = std::max(0, IndexOf(m_active));
    for (int step = 1; step < n; ++step) {
        const int i = (from + step) % n;
        if (m_tabs->isTabVisible(i)) {
            Activate(m_windows[static_cast<size_t>(i)]);
            return;
        }
    }
}

void CMdiTabClient::SetTabsShown(bool shown)
{
    m_shown = shown;
    Relayout();
}

void CMdiTabClient::SetPosition(int position)
{
    m_position = position >= kTop && position <= kRight ? position : kTop;
    Relayout();
}

void CMdiTabClient::SetColors(QColor background, QColor text, QColor tabBackground)
{
    setStyleSheet(QString("QWidget#tabStrip { background: %1; }"
                          "QTabBar::tab { background: %1; color: %2; padding: 3px 10px; border: 1px solid %3;"
                          " border-bottom: none; margin-right: 1px; }"
                          "QTabBar::tab:selected { background: %4; color: %2; }"
                          "QToolButton { color: %2; background: %1; border: none; padding: 0 4px; }"
                          "QStackedWidget { background: %4; }")
                      .arg(tabBackground.name(), text.name(), QColor(76, 76, 76).name(), background.name()));
}

bool CMdiTabClient::IsOverflowing() const
{
    const bool horizontal = m_position == kTop || m_position == kBottom;
    const QMargins m = m_stripLayout->contentsMargins();
    const int strip = horizontal ? m_strip->width() - m.left() - m.right() : m_strip->height() - m.top() - m.bottom();
    const int buttons = horizontal ? m_listButton->sizeHint().width() + m_floatButton->sizeHint().width()
                                   : m_listButton->sizeHint().height() + m_floatButton->sizeHint().height();
    int tabs = 0;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->isTabVisible(i))
            tabs += horizontal ? m_tabs->tabRect(i).width() : m_tabs->tabRect(i).height();
    return strip - buttons < tabs;
}

int CMdiTabClient::TabAt(CPoint point) const
{
    const QPoint local = m_tabs->mapFrom(this, QPoint(point.x, point.y));
    return m_tabs->rect().contains(local) ? m_tabs->tabAt(local) : -1;
}

bool CMdiTabClient::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == m_tabs || obj == m_strip || obj == m_stack) &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint here = mapFrom(static_cast<QWidget*>(obj), me->position().toPoint());
        const int index = obj == m_stack ? -1 : TabAt(CPoint(here.x(), here.y()));
        if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton && onRightClick &&
            obj != m_stack) {
            onRightClick(index, CPoint(here.x(), here.y()));
            return true;
        }
        if (e->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton && index >= 0 &&
            onDoubleClick) {
            onDoubleClick(index);
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void CMdiTabClient::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    UpdateButtons();
}

void CMdiTabClient::Relayout()
{
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedWest, QTabBar::RoundedSouth,
                                            QTabBar::RoundedEast};
    m_tabs->setShape(shapes[m_position]);
    const bool horizontal = m_position == kTop || m_position == kBottom;
    m_stripLayout->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    switch (m_position) {
    case kTop: m_layout->setDirection(QBoxLayout::TopToBottom); break;
    case kBottom: m_layout->setDirection(QBoxLayout::BottomToTop); break;
    case kLeft: m_layout->setDirection(QBoxLayout::LeftToRight); break;
    default: m_layout->setDirection(QBoxLayout::RightToLeft); break;
    }
    m_strip->setVisible(m_shown);
}

void CMdiTabClient::UpdateButtons()
{
    // An overflowing strip marks its buttons.
    const bool over = IsOverflowing();
    m_listButton->setText(QString::fromUtf8(over ? "▾▪" : "▾"));
    m_floatButton->setText(QString::fromUtf8(over ? "❐▪" : "❐"));
}
