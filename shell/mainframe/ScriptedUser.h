#pragma once
// The program driven as a user drives it, for tests and for the scripts that
// picture it (environment hooks of `terminal`):
//
//   MORAINE_TYPE_KEYS  keys typed into the window that has the keyboard,
//       one every 40 ms: plain characters as typed text, and in braces
//       {Enter} {Esc} {F5} {F8} {Left} {Right} {Up} {Down} {PageUp}
//       {PageDown} {Home} {End}, {wait:MS} (a pause), {known:CODE} (waits
//       until the master list knows the full code, as a user waits for the
//       first quotes), {shot:FILE} (a PNG picture of the main window),
//       {popupshot:FILE} (one of the newest corner notice), {click:X,Y} and
//       {rclick:X,Y} (a left or right click at that point of the main window,
//       negative from its right or bottom edge), {menu:TEXT} (the next
//       popup menu answers with its entry of that text), {end} (the
//       program ends in order, as at Ctrl+C, its stores saved).
//   MORAINE_STATE_LOG  a file that gets one JSON line whenever what the user
//       sees changes (looked at every 200 ms): which window has the
//       keyboard, the active chart's security, cycle and the bars of its data
//       list, and the geometry (and smallest size) of every visible
//       top-level window with its screen's free area.
//
// Both run on the program's event loop and need nothing else of it.

#include <QElapsedTimer>
#include <QObject>

#include <cstdio>
#include <string>
#include <vector>

class QTimer;

class CScriptedUser : public QObject {
public:
    // keys and logPath may be empty (that half does nothing).
    CScriptedUser(std::string keys, const std::string& logPath, QObject* parent);
    ~CScriptedUser() override;

    // The tokens of a key script, in order: a character, "{Name}" or "{wait:MS}".
    static std::vector<std::string> SplitKeys(const std::string& keys);
    // What the user sees now, as one JSON object (without the time).
    static std::string DescribeState();

private:
    void TypeNext();
    void LogState();

    std::vector<std::string> m_keys;
    size_t m_next = 0;
    qint64 m_resumeAt = 0;
    QElapsedTimer m_clock;
    QTimer* m_typing = nullptr;
    QTimer* m_looking = nullptr;
    std::FILE* m_log = nullptr;
    std::string m_lastState;
};
