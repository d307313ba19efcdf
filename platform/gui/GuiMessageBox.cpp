/*
 * Turns the core layer's message requests into Qt message boxes and the clicked button back into
 * an answer id. The installed handler runs on the asking thread: it answers at once when questions
 * have ended or there is no application, calls showBox directly on the GUI thread, and otherwise
 * blocks the worker while the GUI thread runs showBox. Boxes that wait for an answer are listed in
 * openBoxes while their loop runs, which is how EndQuestions finds them to close. The ended flag
 * then overrides whatever button a box reports.
 */
#include "platform/gui/GuiMessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/ScreenFit.h"

namespace {

// Atomic because the handler reads it on worker threads too.
std::atomic<bool> g_questionsEnded{false};

// The boxes on the GUI thread's stack, innermost last.
std::vector<QMessageBox*>& openBoxes()
{
    // No lock guards this list, so EndQuestions and IsQuestionOnStack belong on the GUI thread,
    // where showBox fills it.
    static std::vector<QMessageBox*> boxes;
    return boxes;
}

// A box sizes itself to its text; a short text must not cut its title: a
// spacer across its grid keeps it as wide as the title bar needs.
void KeepTitleWhole(QMessageBox& box)
{
    // The spacer takes a new last row across all columns and has no height, so it widens the box
    // without moving its contents. The layout owns it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

int answerAtOnce(const MessageBoxRequest& req)
{
    std::fprintf(stderr, "[%s] %s\n", req.caption.c_str(), req.text.c_str());
    return NoChangeMessageBoxAnswer(req.type);
}

// A message the caller does not wait for: it stays on screen until closed,
// and the call goes on at once.
int showWithoutWaiting(const MessageBoxRequest& req, QMessageBox::Icon icon)
{
    QWidget* parent = AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr;
    const std::string caption = req.caption.empty() ? ProductTitle() : req.caption;
    auto* box = new QMessageBox(icon, ToQString(caption), ToQString(req.text), QMessageBox::Ok, parent);
    // The box outlives this call, so it lives on the heap and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    KeepTitleWhole(*box);
    box->setModal(false);
    box->show();
    return IDOK;
}

int showBox(const MessageBoxRequest& req)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (req.type & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    // Only a plain OK box may skip the wait. A type that offers a choice ignores MB_NOWAIT,
    // because the caller needs the answer.
    if ((req.type & MB_NOWAIT) && (req.type & MB_TYPEMASK) == MB_OK)
        return showWithoutWaiting(req, icon);
    QWidget* parent = AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr;
    const std::string caption = req.caption.empty() ? ProductTitle() : req.caption;
    QMessageBox box(icon, ToQString(caption), ToQString(req.text), QMessageBox::NoButton, parent);
    struct B {
        QMessageBox::StandardButton qt;
        int id;
    };
    std::vector<B> buttons;
    switch (req.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const B& b : buttons)
        box.addButton(b.qt);
    // MB_YESNO with MB_DEFBUTTON2 gives index 1, which is No. A box with a single OK keeps index
    // 0, so the lookup stays in range.
    const size_t def = ((req.type & MB_DEFBUTTON2) && buttons.size() > 1) ? 1 : 0;
    box.setDefaultButton(buttons[def].qt);
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const B& b) { return b.id == IDCANCEL; });
    // Escape and the title bar's close then count as Cancel; without a Cancel button Qt's own rule
    // picks the escape button, if any.
    if (hasCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    // Tested again although the handler did: a worker's request may have been queued before
    // EndQuestions and run only now, and a box opened then would hold up the program's end.
    if (g_questionsEnded)
        return answerAtOnce(req);
    KeepTitleWhole(box);
    // Listed before exec, whose event loop can open further boxes on top of this one. It must be
    // off the list before it is destroyed on return, since EndQuestions calls through these
    // pointers.
    openBoxes().push_back(&box);
    box.exec();
    openBoxes().erase(std::find(openBoxes().begin(), openBoxes().end(), &box));
    // Closed for the program's end, whatever the box made of it.
    if (g_questionsEnded)
        return NoChangeMessageBoxAnswer(req.type);
    // With no clicked button this is NoButton, which matches no entry below.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B& b : buttons)
        if (b.qt == clicked)
            return b.id;
    // Closed without a button.
    return NoChangeMessageBoxAnswer(req.type);
}

} // namespace

void InstallGuiMessageBoxHandler()
{
    SetMessageBoxHandler([](const MessageBoxRequest& req) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || g_questionsEnded)
            return answerAtOnce(req);
        // A blocking queued call to the thread's own queue would deadlock, so the GUI thread calls
        // directly.
        if (QThread::currentThread() == app->thread())
            return showBox(req);
        // Preset so that a call which cannot be delivered still answers what changes nothing.
        int answer = NoChangeMessageBoxAnswer(req.type);
        // Capturing by reference works because the worker waits until the lambda has run. The GUI
        // thread must not itself be waiting for that worker, or neither goes on.
        QMetaObject::invokeMethod(app, [&] { answer = showBox(req); }, Qt::BlockingQueuedConnection);
        return answer;
    });
}

void EndQuestions(bool ended)
{
    // Raised before the boxes are rejected, so a request made meanwhile is answered at once and
    // each returning showBox finds it set.
    g_questionsEnded = ended;
    if (!ended)
        return;
    // Each box's own loop returns once the loops inside it have: close them all.
    for (QMessageBox* box : openBoxes())
        box->reject();
}

bool AreQuestionsEnded()
{
    return g_questionsEnded;
}

bool IsQuestionOnStack()
{
    return !openBoxes().empty();
}
