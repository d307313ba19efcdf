#include "shell/mainframe/ScriptedUser.h"

#include "acquisition/DriverDataDispatch.h"
#include "chartcore/BaseChartRegion.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/ui/BaseLogicView.h"
#include "marketdata/HisDataManager.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/TickData.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/ScriptedChoices.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kKeyGapMs = 40;
constexpr int kLookMs = 200;

std::map<std::string, ScriptedCondition>& Conditions()
{
    static std::map<std::string, ScriptedCondition> conditions;
    return conditions;
}

int NamedKey(const std::string& name)
{
    static const struct {
        const char* name;
        int key;
    } keys[] = {
        {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},     {"F5", Qt::Key_F5},       {"F8", Qt::Key_F8},
        {"F9", Qt::Key_F9},        {"Tab", Qt::Key_Tab},
        {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},    {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
        {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
    };
    for (const auto& k : keys)
        if (name == k.name)
            return k.key;
    return 0;
}

// Where a key goes: the window with the keyboard, else the active window,
// else the main frame's keyboard widget. A window that takes no keyboard (a
// corner notice) never holds it under a window system; a platform that
// activated it anyway for a moment still sends the keys to the frame below.
QWidget* KeyTarget()
{
    QWidget* focus = QApplication::focusWidget();
    // Behind a modal dialog no window takes keys: a user's keys go to the
    // dialog's field even when the platform left it without activation.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        bool inside = false;
        for (QWidget* w = focus; w && !inside; w = w->parentWidget())
            inside = w == modal;
        if (!inside)
            return modal->focusWidget() ? modal->focusWidget() : modal;
    }
    if (focus)
        return focus;
    QWidget* active = QApplication::activeWindow();
    if (active && !(active->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return active;
    CMainFrame* frame = GetMainFrame();
    QWidget* main = frame ? frame->GetWidget() : nullptr;
    return main && main->focusWidget() ? main->focusWidget() : main;
}

void Press(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The press may have closed the window that took it.
    if (QWidget* now = KeyTarget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(now, &release);
    }
}

// The dialog the user looks at: the modal one on top, else the active
// window when it is a dialog, else the last shown dialog; null when none is shown.
QWidget* NewestDialog()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible() && qobject_cast<QDialog*>(active))
        return active;
    QWidget* newest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w))
            newest = w;
    return newest;
}

// A click on a push button of that text of the modal dialog on top, else of
// any shown dialog.
bool ClickShownDialogButton(const std::string& text)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return ClickDialogButton(modal, text);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w) && ClickDialogButton(w, text))
            return true;
    return false;
}

// The main window, or with inDialog the newest shown dialog.
QWidget* ClickTop(bool inDialog)
{
    if (inDialog)
        return NewestDialog();
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetWidget() : nullptr;
}

// The mouse rests at that point of the main window (negative: from its right
// or bottom edge): the cursor is there and the window under it hears a move.
void HoverAt(int x, int y)
{
    QWidget* top = ClickTop(false);
    if (!top)
        return;
    if (x < 0)
        x += top->width();
    if (y < 0)
        y += top->height();
    const QPoint global = top->mapToGlobal(QPoint(x, y));
    QCursor::setPos(global);
    if (QWidget* target = top->childAt(x, y)) {
        QMouseEvent move(QEvent::MouseMove, target->mapFrom(top, QPoint(x, y)), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
}

// A click of the button at that point of the main window or of the newest
// dialog (negative: from its right or bottom edge).
void ClickAt(int x, int y, Qt::MouseButton button, bool inDialog = false)
{
    QWidget* top = ClickTop(inDialog);
    if (!top)
        return;
    // Negative: from the right or bottom edge.
    if (x < 0)
        x += top->width();
    if (y < 0)
        y += top->height();
    QWidget* target = top->childAt(x, y);
    if (!target)
        return;
    const QPointF local = target->mapFrom(top, QPoint(x, y));
    const QPointF global = top->mapToGlobal(QPoint(x, y));
    auto click = [local, global, button](QWidget* at) {
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(at, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(at, &release);
    };
    if (!inDialog) {
        click(target);
        return;
    }
    // From the event loop just after: what the click opens (a menu whose
    // command opens a modal dialog) must not hold up the script.
    QPointer<QWidget> later = target;
    QTimer::singleShot(0, later, [later, click] {
        if (later)
            click(later);
    });
}

// The command of the menu's entry of that text, looked for in its submenus
// too, as a user opens them to find it; 0 when there is none.
UINT FindMenuEntry(const CMenu& menu, const std::string& text)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (const CMenu* sub = menu.GetSubMenu(i)) {
            if (const UINT id = FindMenuEntry(*sub, text))
                return id;
        } else if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == text) {
            return menu.GetMenuItemID(i);
        }
    }
    return 0;
}

// The next menu the program tracks answers with its entry of that text.
void AnswerNextMenuWith(const std::string& text)
{
    SetMenuTrackHandler([text](const CMenu& menu, CPoint) -> UINT {
        // Once: the interactive menu is back after this call has returned.
        QTimer::singleShot(0, [] { SetMenuTrackHandler(nullptr); });
        return FindMenuEntry(menu, text);
    });
}

// The newest visible frameless tool window (a corner notice); null when none is shown.
QWidget* NewestPopup()
{
    QWidget* newest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::FramelessWindowHint) &&
            (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
            newest = w;
    return newest;
}

void SavePopupPicture(const std::string& path)
{
    if (QWidget* newest = NewestPopup())
        newest->grab().save(QString::fromStdString(path), "PNG");
}

// The main window as the user sees it: with the frameless tool windows
// shown over it (the chart's pop-ups, a corner notice) where they lie.
void SaveMainPicture(QWidget* frame, const std::string& path)
{
    QPixmap picture = frame->grab();
    QPainter painter(&picture);
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != frame && w->isVisible() && (w->windowFlags() & Qt::FramelessWindowHint) &&
            (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
            painter.drawPixmap(w->geometry().topLeft() - origin, w->grab());
    painter.end();
    picture.save(QString::fromStdString(path), "PNG");
}

void SaveDialogPicture(const std::string& path)
{
    if (QWidget* newest = NewestDialog())
        newest->grab().save(QString::fromStdString(path), "PNG");
}

std::string JsonText(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            out += Format("\\u%04x", c);
        else
            out += c;
    }
    return out + "\"";
}

std::string JsonRect(const QRect& r)
{
    return Format("[%d,%d,%d,%d]", r.x(), r.y(), r.width(), r.height());
}

std::string KindName(uint16_t kind)
{
    return kind == CWK_CHART ? "chart" : kind == CWK_QUOTE_LIST ? "list" : kind == CWK_NEWS ? "news" : "window";
}

// The kind of window holding the widget: a child window's ("chart", "list",
// "window"), a dialog's, or "other".
std::string KindOfWidget(QWidget* widget)
{
    if (!widget)
        return "none";
    CMainFrame* frame = GetMainFrame();
    CWorkSpaceManager* spaces = frame ? frame->WorkSpaces() : nullptr;
    CLogicWorkSpace* live = spaces ? spaces->GetLiveWorkSpace() : nullptr;
    if (live)
        for (CLogicChildWindow* child : live->Children()) {
            CViewFrame* shown = frame->FrameOf(child);
            CWnd* view = shown ? shown->GetActiveView() : nullptr;
            QWidget* w = view ? view->GetWidget() : nullptr;
            if (w && (w == widget || w->isAncestorOf(widget)))
                return KindName(child->m_wKind);
        }
    if (qobject_cast<QDialog*>(widget->window()))
        return "dialog";
    return "other";
}

// The chart the user looks at: the active child window when it is one, else the first chart.
CLogicChildWindow* ShownChart()
{
    CMainFrame* frame = GetMainFrame();
    CWorkSpaceManager* spaces = frame ? frame->WorkSpaces() : nullptr;
    CLogicWorkSpace* live = spaces ? spaces->GetLiveWorkSpace() : nullptr;
    if (!live)
        return nullptr;
    if (CLogicChildWindow* active = frame->GetActiveChildWindow(); active && active->m_wKind == CWK_CHART)
        return active;
    return live->FindFirstOfKind(CWK_CHART);
}

// The bars of the chart's first visible pane that has any; null when none has.
const SChartDataList* MainDataList(CLogicChildWindow* chart)
{
    CBaseLogicView* logic = chart ? chart->m_pLogicView : nullptr;
    std::vector<CBaseChartRegion*>* regions = logic ? logic->GetRegions() : nullptr;
    if (regions)
        for (CBaseChartRegion* region : *regions)
            if (auto* owner = dynamic_cast<IChartPaneOwner*>(region); owner && region->m_bVisible)
                if (const SChartDataList* data = owner->GetMainDataList())
                    return data;
    return nullptr;
}

std::string DescribeChart(CLogicChildWindow* chart)
{
    const SChartDataList* data = MainDataList(chart);
    CSecurities* security = chart ? chart->GetSecurity() : nullptr;
    std::string out = "{\"code\":" + JsonText(security ? security->GetFullCode() : std::string());
    out += Format(",\"cycle\":%d,\"bars\":[", data ? static_cast<int>(data->m_wCycle) : -1);
    for (int i = 0; data && i < data->GetCount(); ++i) {
        const SHisData& b = data->BarAt(i);
        out += Format("%s[%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g]", i ? "," : "", b.time, b.open, b.high, b.low, b.close,
                      b.volume, b.amount);
    }
    return out + "]}";
}

// The name of a state and its argument: "bars:60:8" is "bars" and "60:8".
std::pair<std::string, std::string> SplitState(const std::string& state)
{
    const size_t colon = state.find(':');
    if (colon == std::string::npos)
        return {state, std::string()};
    return {state.substr(0, colon), state.substr(colon + 1)};
}

bool IsBuiltInState(const std::string& name)
{
    static const char* const names[] = {"window", "focus", "bars",      "chart",   "popup", "dialog",
                                        "online", "file",  "quotetime", "history", "ticks"};
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// What a wait waited for, in words, for the line of a wait that gave up.
std::string StateInWords(const std::string& state)
{
    const auto [name, arg] = SplitState(state);
    if (name == "known")
        return "the master list knowing " + arg + " with the main window shown";
    if (name == "window")
        return "a " + arg + " window open and painted";
    if (name == "focus")
        return "the keyboard in a " + arg + " window";
    if (name == "bars")
        return "the chart holding at least " + arg.substr(0, arg.find(':')) + " bars" +
               (arg.find(':') == std::string::npos ? std::string() : " on cycle " + arg.substr(arg.find(':') + 1));
    if (name == "chart")
        return "the chart showing " + arg;
    if (name == "popup")
        return "a corner notice shown";
    if (name == "dialog")
        return arg.empty() ? std::string("a dialog shown") : "the dialog \"" + arg + "\" shown";
    if (name == "online")
        return "the driver logged in and quoting";
    if (name == "file")
        return "the file " + arg;
    if (name == "quotetime")
        return "a quote of time " + arg + " or later";
    if (name == "history")
        return "the day, 5-minute and 1-minute bars of " + arg + " stored";
    if (name == "ticks")
        return "ticks of " + arg.substr(0, arg.find(':')) + " from before " + arg.substr(arg.find(':') + 1);
    return "\"" + state + "\"";
}

} // namespace

void RegisterScriptedCondition(const std::string& name, ScriptedCondition condition)
{
    if (condition)
        Conditions()[name] = std::move(condition);
    else
        Conditions().erase(name);
}

CScriptedUser::CScriptedUser(std::string keys, const std::string& logPath, QObject* parent)
    : QObject(parent), m_keys(SplitKeys(keys))
{
    m_clock.start();
    if (!m_keys.empty()) {
        m_typing = new QTimer(this);
        connect(m_typing, &QTimer::timeout, this, [this] { TypeNext(); });
        m_typing->start(kKeyGapMs);
        // Which widgets have painted, for the waits on a window shown and painted.
        qApp->installEventFilter(this);
        // A script cut short (the run's time was up) says where it stood.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_next < m_keys.size())
                std::fprintf(stderr, "scripted user: the program ended before the script did, at %s (token %zu of %zu)\n",
                             m_keys[m_next].c_str(), m_next + 1, m_keys.size());
        });
    }
    if (!logPath.empty() && (m_log = std::fopen(logPath.c_str(), "w"))) {
        m_looking = new QTimer(this);
        connect(m_looking, &QTimer::timeout, this, [this] { LogState(); });
        m_looking->start(kLookMs);
    }
}

CScriptedUser::~CScriptedUser()
{
    if (m_log)
        std::fclose(m_log);
}

bool CScriptedUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && m_painted.insert(watched).second)
        connect(watched, &QObject::destroyed, this, [this](QObject* gone) { m_painted.erase(gone); });
    return false;
}

bool CScriptedUser::Painted(QWidget* widget) const
{
    for (const QObject* painted : m_painted)
        if (painted == widget || widget->isAncestorOf(static_cast<const QWidget*>(painted)))
            return true;
    return false;
}

bool CScriptedUser::Holds(const std::string& state) const
{
    const auto [name, arg] = SplitState(state);
    CMainFrame* frame = GetMainFrame();
    if (name == "window") {
        CWorkSpaceManager* spaces = frame ? frame->WorkSpaces() : nullptr;
        CLogicWorkSpace* live = spaces ? spaces->GetLiveWorkSpace() : nullptr;
        if (live)
            for (CLogicChildWindow* child : live->Children()) {
                if (arg != "window" && KindName(child->m_wKind) != arg)
                    continue;
                CViewFrame* shown = frame->FrameOf(child);
                CWnd* view = shown ? shown->GetActiveView() : nullptr;
                QWidget* w = view ? view->GetWidget() : nullptr;
                if (w && w->isVisible() && Painted(w))
                    return true;
            }
        return false;
    }
    if (name == "focus" && arg.rfind("dialog:", 0) == 0) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* top = focus ? focus->window() : nullptr;
        return top && qobject_cast<QDialog*>(top) && top->windowTitle().contains(QString::fromStdString(arg.substr(7)));
    }
    if (name == "focus")
        return KindOfWidget(QApplication::focusWidget()) == arg;
    if (name == "bars") {
        int bars = 0, cycle = -1;
        if (std::sscanf(arg.c_str(), "%d:%d", &bars, &cycle) < 1)
            return false;
        const SChartDataList* data = MainDataList(ShownChart());
        return data && data->GetCount() >= bars && (cycle < 0 || static_cast<int>(data->m_wCycle) == cycle);
    }
    if (name == "chart") {
        CLogicChildWindow* chart = ShownChart();
        CSecurities* security = chart ? chart->GetSecurity() : nullptr;
        return security && security->GetFullCode() == arg;
    }
    if (name == "popup")
        return NewestPopup() != nullptr;
    if (name == "dialog") {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog*>(w) && w->windowTitle().contains(QString::fromStdString(arg)))
                return true;
        return false;
    }
    if (name == "online")
        return GetLastQuoteTime() != 0;
    if (name == "quotetime")
        return GetLastQuoteTime() >= std::strtoul(arg.c_str(), nullptr, 10);
    if (name == "history" || name == "ticks") {
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        CSecurities* security = list ? list->FindSecurity(arg.substr(0, arg.find(':'))) : nullptr;
        if (!security)
            return false;
        if (name == "ticks") {
            const std::vector<STickData*>& ticks = security->TickPointers();
            const unsigned long before = std::strtoul(arg.c_str() + std::min(arg.size(), arg.find(':') + 1), nullptr, 10);
            return !ticks.empty() && ticks.front() && ticks.front()->time < before;
        }
        CSecMarket* market = security->GetMarket();
        for (const uint16_t kind : {1, 2, 3}) { // the day, 5-minute and 1-minute files
            auto* bars = market ? dynamic_cast<CHisDataManager*>(market->GetDataManager(kind)) : nullptr;
            std::vector<SHisData> newest;
            if (!bars || bars->ReadNewestRecords(security->GetCode(), 1, newest) < 1)
                return false;
        }
        return true;
    }
    if (name == "file") {
        std::error_code error;
        const auto size = std::filesystem::file_size(arg, error);
        return !error && size > 0;
    }
    const auto registered = Conditions().find(name);
    return registered != Conditions().end() && registered->second(arg);
}

bool CScriptedUser::Waited(const std::string& what, bool holds)
{
    if (holds) {
        m_waitingAt = static_cast<size_t>(-1);
        // The log holds the state the wait saw, though the next key may change it at once.
        if (m_log)
            LogState();
        return true;
    }
    if (m_waitingAt != m_next) {
        m_waitingAt = m_next;
        m_waitStart = m_clock.elapsed();
    }
    if (m_clock.elapsed() - m_waitStart <= m_capMs)
        return false;
    // What never came, and what the user saw instead; then an end the test
    // cannot take for a good run.
    if (m_log)
        LogState();
    std::fprintf(stderr, "scripted user: gave up after %lld s waiting for %s (%s)\nwhat the user saw: %s\n",
                 static_cast<long long>(m_capMs / 1000), StateInWords(what).c_str(), m_keys[m_next].c_str(),
                 DescribeState().c_str());
    std::fflush(nullptr);
    _exit(3);
}

std::vector<std::string> CScriptedUser::SplitKeys(const std::string& keys)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        if (keys[i] == '{' && keys.find('}', i) != std::string::npos)
            end = keys.find('}', i) + 1;
        else
            while (end < keys.size() && (static_cast<unsigned char>(keys[end]) & 0xC0) == 0x80)
                ++end; // the rest of a UTF-8 character
        out.push_back(keys.substr(i, end - i));
        i = end;
    }
    return out;
}

void CScriptedUser::TypeNext()
{
    if (m_next >= m_keys.size()) {
        m_typing->stop();
        return;
    }
    if (m_clock.elapsed() < m_resumeAt)
        return;
    // A copy, and the script moves on before the token acts: a click or a key
    // that opens a modal dialog runs the next tokens from the dialog's own loop.
    const std::string token = m_keys[m_next];
    if (token.size() > 2 && token.front() == '{') {
        const std::string name = token.substr(1, token.size() - 2);
        if (name.rfind("known:", 0) == 0) {
            CSecuritiesList* list = CSecuritiesList::GetGlobal();
            CMainFrame* frame = GetMainFrame();
            if (!Waited(name, list && list->FindSecurity(name.substr(6)) && frame && frame->GetWidget()->isVisible()))
                return; // asked again at the next tick
        } else if (name.rfind("until:", 0) == 0) {
            const std::string state = name.substr(6);
            const std::string stateName = SplitState(state).first;
            if (!IsBuiltInState(stateName) && !Conditions().count(stateName)) {
                std::fprintf(stderr, "scripted user: no such state to wait for: %s\n", token.c_str());
                std::fflush(nullptr);
                _exit(3);
            }
            if (!Waited(state, Holds(state)))
                return;
        }
        ++m_next;
        if (name.rfind("cap:", 0) == 0) {
            m_capMs = 1000LL * std::max(1, std::atoi(name.c_str() + 4));
        } else if (name.rfind("wait:", 0) == 0) {
            m_resumeAt = m_clock.elapsed() + std::atoi(name.c_str() + 5);
        } else if (name.rfind("shot:", 0) == 0) {
            if (CMainFrame* frame = GetMainFrame())
                SaveMainPicture(frame->GetWidget(), name.substr(5));
        } else if (name.rfind("popupshot:", 0) == 0) {
            SavePopupPicture(name.substr(10));
        } else if (name.rfind("dialogshot:", 0) == 0) {
            SaveDialogPicture(name.substr(11));
        } else if (name.rfind("hover:", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str() + 6, "%d,%d", &x, &y) == 2)
                HoverAt(x, y);
        } else if (name.rfind("dialogrclick:", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str() + 13, "%d,%d", &x, &y) == 2)
                ClickAt(x, y, Qt::RightButton, true);
        } else if (name.rfind("rclick:", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str() + 7, "%d,%d", &x, &y) == 2)
                ClickAt(x, y, Qt::RightButton);
        } else if (name.rfind("click:", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str() + 6, "%d,%d", &x, &y) == 2)
                ClickAt(x, y, Qt::LeftButton);
        } else if (name.rfind("menu:", 0) == 0) {
            AnswerNextMenuWith(name.substr(5));
        } else if (name.rfind("menubar:", 0) == 0) {
            CMainFrame* frame = GetMainFrame();
            std::string missing;
            if (!ChooseFromMenuBar(frame ? frame->GetWidget() : nullptr, name.substr(8), missing)) {
                std::fprintf(stderr, "scripted user: %s: no %s to choose\n", token.c_str(), missing.c_str());
                std::fflush(nullptr);
                _exit(3);
            }
        } else if (name.rfind("button:", 0) == 0) {
            CMainFrame* frame = GetMainFrame();
            if (!ClickToolBarButton(frame ? frame->GetWidget() : nullptr, name.substr(7)) &&
                !ClickShownDialogButton(name.substr(7))) {
                std::fprintf(stderr, "scripted user: %s: no such button shown\n", token.c_str());
                std::fflush(nullptr);
                _exit(3);
            }
        } else if (name == "end") {
            // The same orderly end as Ctrl+C: the stores are saved.
            std::raise(SIGTERM);
        } else if (name.size() == 6 && name.rfind("Ctrl+", 0) == 0 && std::isalpha(static_cast<unsigned char>(name[5]))) {
            // A letter with Ctrl, with the control character the keyboard gives.
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
            Press(Qt::Key_A + (letter - 'A'), QString(QChar(letter - 'A' + 1)), Qt::ControlModifier);
        } else if (const int key = NamedKey(name)) {
            Press(key, key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
        }
        return;
    }
    ++m_next;
    const QString text = QString::fromStdString(token);
    const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
    Press(c.unicode() < 0x80 ? c.unicode() : Qt::Key_unknown, text);
}

std::string CScriptedUser::DescribeState()
{
    std::string out = "{\"focus\":" + JsonText(KindOfWidget(QApplication::focusWidget()));
    out += ",\"chart\":" + DescribeChart(ShownChart());
    out += ",\"windows\":[";
    bool first = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        const QScreen* screen = w->screen();
        out += std::string(first ? "" : ",") + "{\"title\":" + JsonText(w->windowTitle().toStdString()) +
               ",\"geometry\":" + JsonRect(w->geometry()) + ",\"frame\":" + JsonRect(w->frameGeometry()) +
               Format(",\"minimum\":[%d,%d]", w->minimumWidth(), w->minimumHeight()) +
               ",\"maximized\":" + (w->isMaximized() ? "true" : "false") +
               ",\"minimized\":" + (w->isMinimized() ? "true" : "false") +
               ",\"active\":" + (w->isActiveWindow() ? "true" : "false") +
               ",\"available\":" + JsonRect(screen ? screen->availableGeometry() : QRect()) +
               Format(",\"scale\":%.3g", screen ? screen->devicePixelRatio() : 1.0);
        // A dialog's words say which question or notice took the keys.
        if (qobject_cast<QDialog*>(w)) {
            std::string words;
            for (const QLabel* label : w->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    words += (words.empty() ? "" : " | ") + label->text().left(120).toStdString();
            out += ",\"texts\":" + JsonText(words);
        }
        out += "}";
        first = false;
    }
    return out + "]}";
}

void CScriptedUser::LogState()
{
    std::string state = DescribeState();
    if (state == m_lastState)
        return;
    m_lastState = state;
    std::fprintf(m_log, "{\"ms\":%lld,%s\n", static_cast<long long>(m_clock.elapsed()), state.c_str() + 1);
    std::fflush(m_log);
}
