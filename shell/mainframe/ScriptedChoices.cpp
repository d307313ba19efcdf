/*
 * Turns texts into mouse events sent to the program's own menus, tool bars and dialogs. A menu
 * path is split at '>' and walked in one call: the title is clicked, then each entry is looked up
 * in the menu opened before it. The last click is queued on the event loop, as are tool bar and
 * dialog clicks, so true means that a click was scheduled, not that the command has run. Targets
 * are held as QPointers until then and checked again.
 */
#include "shell/mainframe/ScriptedChoices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>
#include <QTimer>

#include <cstdio>

namespace {

// The words of a menu entry as a user reads them: "退出(&X)\tAlt+Q" is 退出.
QString Words(const QAction* action)
{
    QString text = action->text();
    text = text.left(text.indexOf('\t') < 0 ? text.size() : text.indexOf('\t'));
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    // The order matters: cutting at the tab leaves "(&X)" at the end, where the pattern is
    // anchored, and the pattern needs the & that the next line drops.
    text.remove(mnemonic);
    text.remove('&');
    return text.trimmed();
}

void Click(QWidget* target, QPoint local)
{
    const QPointF at(local);
    const QPointF global(target->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!target->isVisible())
        return;
    // Qt expects the buttons still held after the event, hence NoButton here and LeftButton in the
    // press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QAction* Find(const QList<QAction*>& actions, const QString& words)
{
    // The first match wins. Disabled entries are returned too, so callers must check isEnabled()
    // themselves.
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && Words(a) == words)
            return a;
    return nullptr;
}

// A menu may close under the user's hand before the click (a window that
// popped up took the activation for a moment); the user then chooses again
// from the menu bar, a few times at most.
constexpr int kMenuBarTries = 5;

bool ChooseFromMenuBarTry(QWidget* top, const std::string& path, std::string& missing, int triesLeft)
{
    QMenuBar* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (!bar || !bar->isVisible()) {
        missing = "the menu bar";
        return false;
    }
    const QStringList steps = QString::fromStdString(path).split('>');
    QAction* title = Find(bar->actions(), steps.front().trimmed());
    if (!title || !title->isEnabled() || !title->menu()) {
        missing = steps.front().toStdString();
        return false;
    }
    Click(bar, bar->actionGeometry(title).center());
    QPointer<QMenu> menu = title->menu();
    for (qsizetype i = 1; i < steps.size(); ++i) {
        QAction* entry = menu && menu->isVisible() ? Find(menu->actions(), steps[i].trimmed()) : nullptr;
        if (!entry || !entry->isEnabled()) {
            missing = steps[i].toStdString();
            if (menu)
                menu->close();
            return false;
        }
        QPointer<QMenu> next = entry->menu();
        const QPoint at = menu->actionGeometry(entry).center();
        if (!next) {
            // The path goes on below a plain command: for "A>B>C" where B has no submenu, i is 1
            // of 3 steps and C is reported missing.
            if (i + 1 < steps.size()) {
                missing = steps[i + 1].toStdString();
                menu->close();
                return false;
            }
            // The command may open a modal dialog: clicked from the event
            // loop, so that the script goes on from the dialog's own loop.
            QPointer<QWidget> window = top;
            QTimer::singleShot(0, bar, [menu, at, window, path, triesLeft] {
                if (menu && menu->isVisible()) {
                    Click(menu, at);
                    return;
                }
                std::string again;
                // The count starts at 5, so the path is walked at most five times. The caller has
                // already been told true, so a failure here can only go to stderr.
                if (triesLeft <= 1 || !window || !ChooseFromMenuBarTry(window, path, again, triesLeft - 1)) {
                    std::fprintf(stderr, "scripted user: the menu of %s closed before the choice\n", path.c_str());
                    std::fflush(nullptr);
                }
            });
            return true;
        }
        Click(menu, at);
        // The next step searches only a visible menu, so a submenu the click left closed is popped
        // up beside its entry.
        if (!next->isVisible())
            next->popup(menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
        menu = next;
    }
    // Reached when the path is a title alone, or when its last entry opens a submenu instead of
    // being a command.
    missing = "a command at the end of " + path;
    if (menu)
        menu->close();
    return false;
}

} // namespace

bool ChooseFromMenuBar(QWidget* top, const std::string& path, std::string& missing)
{
    return ChooseFromMenuBarTry(top, path, missing, kMenuBarTries);
}

bool ClickToolBarButton(QWidget* top, const std::string& text)
{
    const QString words = QString::fromStdString(text);
    for (QToolBar* bar : top ? top->findChildren<QToolBar*>() : QList<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        QAction* action = Find(bar->actions(), words);
        QPointer<QWidget> button = action ? bar->widgetForAction(action) : nullptr;
        // A hidden or disabled match does not end the search; a later tool bar may hold a usable
        // button of the same text.
        if (!button || !button->isVisible() || !action->isEnabled())
            continue;
        QTimer::singleShot(0, button, [button] {
            if (button && button->isVisible())
                Click(button, button->rect().center());
        });
        return true;
    }
    return false;
}

bool ClickDialogButton(QWidget* dialog, const std::string& text)
{
    const QString words = QString::fromStdString(text);
    for (QAbstractButton* b : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || b->text() != words)
            continue;
        QPointer<QAbstractButton> button = b;
        QTimer::singleShot(0, button, [button] {
            if (button && button->isVisible())
                Click(button, button->rect().center());
        });
        return true;
    }
    return false;
}
