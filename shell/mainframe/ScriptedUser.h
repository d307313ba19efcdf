#pragma once
// The program driven as a user drives it, for tests and for the scripts that
// picture it (environment hooks of `terminal`):
//
//   MORAINE_TYPE_KEYS  keys typed into the window that has the keyboard,
//       one every 40 ms: plain characters as typed text, and in braces
//       {Enter} {Esc} {F5} {F8} {F9} {Tab} {Left} {Right} {Up} {Down} {PageUp}
//       {PageDown} {Home} {End}, {Ctrl+X} (a letter with Ctrl), {wait:MS} (a pause, only where the time
//       itself matters), {known:CODE} (waits until the master list knows the
//       full code, as a user waits for the first quotes), {until:STATE}
//       (waits until what the user sees is so, see below), {cap:SECONDS}
//       (how long each later wait may take, 60 at first), {shot:FILE} (a
//       PNG picture of the main window, with the frameless tool windows
//       shown over it, such as the chart's pop-ups),
//       {popupshot:FILE} (one of the newest corner notice), {dialogshot:FILE}
//       (one of the newest shown dialog), {click:X,Y} and
//       {rclick:X,Y} (a left or right click at that point of the main window,
//       negative from its right or bottom edge), {dialogrclick:X,Y} (a right
//       click at that point of the newest dialog), {hover:X,Y} (the mouse
//       comes to rest at that point of the main window), {menu:TEXT} (the next
//       popup menu answers with its entry of that text), {menubar:A>B}
//       (a click on the menu bar's A, then on its entry B, ScriptedChoices.h;
//       an entry missing or disabled ends the program with status 3),
//       {button:TEXT} (a click on a shown tool bar's button of that text,
//       else on the newest dialog's push button of that text, the same), {end} (the
//       program ends in order, as at Ctrl+C, its stores saved).
//       The states of {until:STATE}:
//         window:KIND   a child window of the kind (chart, list, news, or
//                       window for any) is open, shown and painted
//         focus:KIND    the keyboard is in a window of the kind (chart, list,
//                       window, dialog, other)
//         focus:dialog:TITLE  the keyboard is in a dialog whose title holds the text
//         bars:N        the chart the user looks at holds at least N bars;
//         bars:N:CYCLE  ... on that cycle (8 days, 1 the intraday minutes)
//         chart:CODE    the chart the user looks at shows that full code
//         popup         a corner notice is shown
//         dialog:TITLE  a dialog whose title holds the text is shown (dialog
//                       alone: any dialog)
//         online        the driver has logged in and its quotes arrive
//         file:PATH     the file exists and is not empty
//         quotetime:T   a realtime batch brought a quote of time T (a Unix
//                       time) or later
//         history:CODE  the day, 5-minute and 1-minute files hold bars of CODE
//         ticks:CODE:T  the ticks of CODE reach back before time T (the
//                       day's minutes asked for have come)
//       and those later floors register (RegisterScriptedCondition; the
//       program's are in app/ScriptedConditions.h): quotes:N (the quote
//       list shows N rows that rose and N that fell), listcode:CODE (a quote
//       list shown holds a row of the full code), f10 (a chart's
//       base-information page shows its text). A wait
//       that passes its cap ends the program with status 3 and a line on
//       standard error naming what never came and what the user saw.
//   MORAINE_STATE_LOG  a file that gets one JSON line whenever what the user
//       sees changes (looked at every 200 ms, and whenever a wait's state
//       holds, so the log has what the wait saw): which window has the
//       keyboard, the active chart's security, cycle and the bars of its data
//       list, and the geometry (and smallest size) of every visible
//       top-level window with its screen's free area.
//
// Both run on the program's event loop and need nothing else of it.

#include <QElapsedTimer>
#include <QObject>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QTimer;
class QWidget;

// A state a later floor can tell, for {until:NAME:ARG}: true once it holds
// for the argument (the text after NAME and its colon). Asked on the GUI thread.
using ScriptedCondition = std::function<bool(const std::string& arg)>;
// A second condition of the same name replaces the first; null removes it.
void RegisterScriptedCondition(const std::string& name, ScriptedCondition condition);

class CScriptedUser : public QObject {
public:
    // keys and logPath may be empty (that half does nothing).
    CScriptedUser(std::string keys, const std::string& logPath, QObject* parent);
    ~CScriptedUser() override;

    // The tokens of a key script, in order: a character, "{Name}" or "{wait:MS}".
    static std::vector<std::string> SplitKeys(const std::string& keys);
    // What the user sees now, as one JSON object (without the time).
    static std::string DescribeState();

    // Whether the state of an {until:STATE} holds now.
    bool Holds(const std::string& state) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeNext();
    void LogState();
    // Whether the wait at the current token is over; ends the program when
    // the wait passed its cap.
    bool Waited(const std::string& what, bool holds);
    bool Painted(QWidget* widget) const;

    std::vector<std::string> m_keys;
    size_t m_next = 0;
    qint64 m_resumeAt = 0;
    qint64 m_capMs = 60000;
    size_t m_waitingAt = static_cast<size_t>(-1); // the token the wait began at
    qint64 m_waitStart = 0;
    std::set<const QObject*> m_painted; // widgets that had a paint event
    QElapsedTimer m_clock;
    QTimer* m_typing = nullptr;
    QTimer* m_looking = nullptr;
    std::FILE* m_log = nullptr;
    std::string m_lastState;
};
