/*
 * Every message goes through one process-wide handler slot, guarded by a mutex. QVMessageBox
 * builds the request and passes it to the installed handler, or writes to stderr and gives the
 * default answer when the slot is empty. ScriptedMessageBoxes occupies the slot while it lives and
 * puts the earlier handler back at its end.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

// A function-local static is built on first use, so a box shown during another file's static
// initialisation still finds a ready mutex.
std::mutex& handlerMutex()
{
    static std::mutex m;
    return m;
}

MessageBoxHandler& currentHandler()
{
    static MessageBoxHandler h;
    return h;
}

} // namespace

const std::string& ProductTitle()
{
    static const std::string title = "Moraine";
    return title;
}

int DefaultMessageBoxAnswer(unsigned type)
{
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the mask leaves 0x4 and the second button gives IDNO.
    bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

int NoChangeMessageBoxAnswer(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

int QVMessageBox(const std::string& text, unsigned type, const std::string& caption)
{
    MessageBoxRequest req{text, caption.empty() ? ProductTitle() : caption, type};
    // The handler is copied under the lock and called outside it, so it may itself show a box or
    // install another handler without deadlock.
    MessageBoxHandler h;
    {
        std::lock_guard<std::mutex> lock(handlerMutex());
        h = currentHandler();
    }
    if (h)
        return h(req);
    std::fprintf(stderr, "[%s] %s\n", req.caption.c_str(), req.text.c_str());
    return DefaultMessageBoxAnswer(type);
}

void ShowNotProvided(const std::string& name)
{
    QVMessageBox("「" + name + "」尚未提供", MB_OK | MB_ICONINFORMATION);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    MessageBoxHandler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers)
    : answers_(answers.begin(), answers.end())
{
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        shown_.push_back(r);
        if (answers_.empty())
            return DefaultMessageBoxAnswer(r.type);
        int a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    // Nested instances must end in reverse order of creation, since each puts back the handler it
    // found.
    SetMessageBoxHandler(std::move(previous_));
}

std::vector<std::string> ScriptedMessageBoxes::Texts() const
{
    std::vector<std::string> t;
    for (const auto& r : shown_)
        t.push_back(r.text);
    return t;
}
