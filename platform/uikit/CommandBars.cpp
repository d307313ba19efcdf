/*
 * Builds a main window's menu bar, tool bars and drop-down menus from the program's own menu and
 * button descriptions, and sends each choice to the owner window as WM_COMMAND. Attach comes
 * first, since the menu, the tool bars and the stored layout need its window. A timer then polls
 * the owner for the state of visible buttons, while menus ask for theirs as they open.
 * SetPaintManager may come before or after the bars are filled: new bars take the existing style,
 * and existing bars are restyled.
 */
#include "platform/uikit/CommandBars.h"
#include "platform/uikit/BarStyle.h"

#include "platform/core/Registry.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/gui/WidgetEventScope.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Passed to both saveState and restoreState. Qt refuses a state with another version, so changing
// the number discards the layouts stored so far.
constexpr int kStateVersion = 1;

// The text shown for an item: "&" marks the key, as the menus give it.
QString ItemText(const std::string& text)
{
    QString t = QString::fromStdString(text);
    const int tab = t.indexOf('\t');
    return tab >= 0 ? t.left(tab) : t;
}

// Runs inside the event of the menu or tool button that chose the command,
// and Qt's menus go on using themselves after the choice: a command that
// closes the window (退出) must leave the bars' widgets to the event loop.
void SendCommand(CWnd* owner, UINT id)
{
    CWidgetEventScope insideAnEvent;
    if (owner && owner->IsWindow())
        owner->SendMessage(WM_COMMAND, id, 0);
}

} // namespace

// LoadState and SaveState both build their key here, so a section always reads back what it wrote.
std::string CommandBarsKey(const std::string& section)
{
    return "HKCU\\Software\\Moraine\\" + section;
}

CCommandBars::CCommandBars() = default;

CCommandBars::~CCommandBars()
{
    // The style and the dock painter belong to the window, which may outlive
    // the bars object: they go with it (the widgets fall back to the
    // application's style).
    if (m_style && m_window)
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (w->style() == m_style.data())
                w->setStyle(nullptr);
    // Both objects call back into this one for the manager, so neither may outlive it.
    delete m_style.data();
    delete m_dockPainter.data();
}

namespace {

// Paints the main window's dock rows through the manager before the window's own painting.
class CDockRowPainter : public QObject {
public:
    CDockRowPainter(QMainWindow* window, std::function<CBarPaintManager*()> manager)
        : QObject(window), m_window(window), m_manager(std::move(manager))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CBarPaintManager* m = m_manager();
        if (watched != m_window || event->type() != QEvent::Paint || !m)
            return false;
        QRect rows[4];
        for (QToolBar* bar : m_window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (bar->isFloating() || !bar->isVisible())
                continue;
            const int area = m_window->toolBarArea(bar);
            // Index 0 is left, 1 right, 2 top and 3 bottom; the test for vertical below relies on
            // the two side areas coming first.
            const int k = area == Qt::LeftToolBarArea ? 0 : area == Qt::RightToolBarArea ? 1 : area == Qt::TopToolBarArea ? 2 : 3;
            rows[k] |= bar->geometry();
        }
        QPainter p(m_window);
        for (int k = 0; k < 4; ++k) {
            if (rows[k].isEmpty())
                continue;
            const bool vertical = k < 2;
            // Horizontal rows are widened to the window: bars covering x 0 to 500 in a window 1000
            // wide give a row of 1000, so the space after the last bar is painted too. Side rows
            // keep the bars' extent.
            const QRect r = vertical ? rows[k] : QRect(0, rows[k].top(), m_window->width(), rows[k].height());
            p.save();
            // The manager receives a rectangle starting at (0, 0), so the painter's origin is
            // moved to the row.
            p.translate(r.topLeft());
            m->PaintDockBar(p, QRect(QPoint(0, 0), r.size()), vertical);
            p.restore();
        }
        // False passes the event on. The painter ends with this scope, before the window starts
        // its own.
        return false;
    }

private:
    QMainWindow* m_window;
    std::function<CBarPaintManager*()> m_manager;
};

} // namespace

// The style and the dock painter are created once and fetch m_paintManager on every call, so a
// later manager takes effect without replacing them. With a null manager they stay installed: the
// style falls back to its base and the dock painter does nothing.
void CCommandBars::SetPaintManager(std::unique_ptr<CBarPaintManager> manager)
{
    m_paintManager = std::move(manager);
    if (!m_style) {
        m_style = new CBarStyle([this] { return m_paintManager.get(); });
        m_style->setParent(m_window);
    }
    if (m_window && !m_dockPainter) {
        m_dockPainter = new CDockRowPainter(m_window, [this] { return m_paintManager.get(); });
        m_window->installEventFilter(m_dockPainter);
    }
    if (m_menuBar)
        ApplyBarStyle(m_menuBar);
    for (const Bar& b : m_bars) {
        ApplyBarStyle(b.bar);
        FollowFloating(b.bar);
    }
    if (m_window)
        m_window->update();
}

void CCommandBars::ApplyBarStyle(QWidget* widget)
{
    if (!m_style || !widget)
        return;
    widget->setStyle(m_style.data());
    // Qt does not hand a widget's style down to its children, so each one is set. Children added
    // afterwards need another call, which is why AddToolBar applies the style after its buttons
    // exist.
    for (QWidget* w : widget->findChildren<QWidget*>())
        w->setStyle(m_style.data());
}

void CCommandBars::FollowFloating(QToolBar* bar)
{
    // A floating bar keeps room for the caption its manager draws.
    auto place = [this, bar] {
        CBarPaintManager* m = m_paintManager.get();
        const QSize caption = m ? m->PaintFloatingCaption(nullptr, DescribeToolBar(bar), false) : QSize();
        // A caption 18 pixels high gives a top margin of 21. A docked bar reports height 0, and
        // the default QSize without a manager has height -1; both give no margin.
        bar->setContentsMargins(0, caption.height() > 0 ? caption.height() + 3 : 0, 0, 0);
    };
    QObject::connect(bar, &QToolBar::topLevelChanged, bar, place);
    place();
}

bool CCommandBars::Attach(QMainWindow* window, CWnd* owner)
{
    if (!window || !owner)
        return false;
    m_window = window;
    m_owner = owner;
    m_menuBar = window->menuBar();
    // A native menu bar would be drawn by the system and not by the bars' style.
    m_menuBar->setNativeMenuBar(false);
    m_updateTimer = new QTimer(window);
    // Buttons follow the owner's state within about a quarter of a second.
    m_updateTimer->setInterval(250);
    QObject::connect(m_updateTimer, &QTimer::timeout, window, [this] { UpdateButtons(); });
    m_updateTimer->start();
    return true;
}

// Turns each entry into a separator, a submenu or a command. An entry flagged as a popup but
// without a menu behind it becomes a command. Submenus go through FillPopup, which calls back
// here, so the whole tree is built at once.
void CCommandBars::FillMenu(QMenu* target, const CMenu& source)
{
    for (const MenuItem& item : source.Items()) {
        if (item.flags & MF_SEPARATOR) {
            target->addSeparator();
            continue;
        }
        if ((item.flags & MF_POPUP) && item.popup) {
            FillPopup(target->addMenu(ItemText(item.text)), item.popup);
            continue;
        }
        QAction* action = target->addAction(ItemText(item.text));
        action->setData(item.id); // the command, as a tool button carries it
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The id is copied, as the loop's item may be gone when the action fires.
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, m_window, [this, id] { SendCommand(m_owner, id); });
    }
}

bool CCommandBars::SetMenu(const CMenu& menu)
{
    if (!m_menuBar)
        return false;
    m_menu = std::make_unique<CMenu>(menu);
    m_menuBar->clear();
    for (const MenuItem& item : m_menu->Items()) {
        // A top-level entry without a popup acts as a command directly in the menu bar.
        if (!(item.flags & MF_POPUP) || !item.popup) {
            const UINT id = item.id;
            QAction* a = m_menuBar->addAction(ItemText(item.text));
            QObject::connect(a, &QAction::triggered, m_window, [this, id] { SendCommand(m_owner, id); });
            continue;
        }
        FillPopup(m_menuBar->addMenu(ItemText(item.text)), item.popup);
    }
    return true;
}

void CCommandBars::FillPopup(QMenu* menu, std::shared_ptr<CMenu> popup)
{
    if (m_style)
        menu->setStyle(m_style.data());
    // Just before showing, the owner updates the item states and the menu is rebuilt from them.
    // The handler shares ownership of the popup, so the source menu lives as long as the Qt menu,
    // even after SetMenu has replaced m_menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, popup] {
        popup->UpdateCmdUI(m_owner);
        menu->clear();
        FillMenu(menu, *popup);
    });
    FillMenu(menu, *popup);
}

QToolBar* CCommandBars::AddToolBar(const std::string& title, UINT id, const std::vector<SToolButton>& buttons,
                                   bool visible)
{
    if (!m_window)
        return nullptr;
    auto* bar = new QToolBar(QString::fromStdString(title), m_window);
    // Qt's saved layout identifies tool bars by object name, so id 5 is stored as "bar5". Ids must
    // be unique within the window, and a changed name loses the bar's stored place.
    bar->setObjectName(QString("bar%1").arg(id));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setFloatable(true);
    bar->setMovable(true);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const SToolButton& b : buttons) {
        // Id 0 marks a separator.
        if (b.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(QString::fromStdString(b.text.empty() ? std::to_string(b.id) : b.text));
        a->setToolTip(QString::fromStdString(b.text));
        // UpdateButtons reads the command id back from here.
        a->setData(b.id);
        const UINT cmd = b.id;
        QObject::connect(a, &QAction::triggered, m_window, [this, cmd] { SendCommand(m_owner, cmd); });
        if (b.dropDown)
            AddDropDown(bar, a, b.id);
    }
    m_window->addToolBar(Qt::TopToolBarArea, bar);
    bar->setVisible(visible);
    m_bars.push_back({id, bar});
    if (m_style) {
        ApplyBarStyle(bar);
        FollowFloating(bar);
    }
    return bar;
}

void CCommandBars::AddDropDown(QToolBar* bar, QAction* action, UINT id)
{
    CMenu resource;
    CMenu* first = resource.LoadMenu(id) ? resource.GetSubMenu(0) : nullptr;
    // The button exists only once the action is in the bar, so this must run after addAction.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    if (!first || !button)
        return; // a plain button: no menu of that id
    auto* menu = new QMenu(bar);
    // The first submenu is copied because the loaded resource ends with this function.
    FillPopup(menu, std::make_shared<CMenu>(*first));
    button->setMenu(menu);
    // The button's main part still sends its command; only the arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

QToolBar* CCommandBars::FindToolBar(UINT id) const
{
    for (const Bar& b : m_bars)
        if (b.id == id)
            return b.bar;
    return nullptr;
}

std::vector<QToolBar*> CCommandBars::ToolBars() const
{
    std::vector<QToolBar*> out;
    for (const Bar& b : m_bars)
        out.push_back(b.bar);
    return out;
}

void CCommandBars::ShowToolBar(UINT id, bool show)
{
    if (QToolBar* bar = FindToolBar(id))
        bar->setVisible(show);
}

bool CCommandBars::IsToolBarVisible(UINT id) const
{
    QToolBar* bar = FindToolBar(id);
    // Qt counts a widget as visible only when its parents are shown too, so this is false while
    // the window is hidden.
    return bar && bar->isVisible();
}

void CCommandBars::UpdateButtons()
{
    if (!m_owner || !m_owner->IsWindow())
        return;
    for (const Bar& b : m_bars) {
        if (!b.bar->isVisible())
            continue;
        for (QAction* a : b.bar->actions()) {
            if (a->isSeparator())
                continue;
            CCmdUI ui;
            ui.m_nID = a->data().toUInt();
            m_owner->OnUpdateCmdUI(&ui);
            // A value the owner did not set leaves the button as it is.
            if (ui.m_enable)
                a->setEnabled(*ui.m_enable);
            if (ui.m_check) {
                a->setCheckable(true);
                // setChecked does not emit triggered, so polling never sends a command. Every
                // non-zero value shows as checked.
                a->setChecked(*ui.m_check != 0);
            }
        }
    }
}

bool CCommandBars::LoadState(const std::string& section)
{
    std::string stored;
    if (!m_window || !RegGetString(CommandBarsKey(section), "BarLayout", stored))
        return false;
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(stored));
    // Only bars that already exist can be placed, so add them before loading. Missing, empty or
    // refused data gives false.
    return !bytes.isEmpty() && m_window->restoreState(bytes, kStateVersion);
}

void CCommandBars::SaveState(const std::string& section) const
{
    if (!m_window)
        return;
    // The state is binary, so Base64 makes it fit a string value.
    RegSetString(CommandBarsKey(section), "BarLayout", m_window->saveState(kStateVersion).toBase64().toStdString());
}
