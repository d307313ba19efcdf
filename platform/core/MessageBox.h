#pragma once
// The one place where the program tells the user something or asks a question.
// Core code calls QVMessageBox; the GUI installs a handler that shows a real box;
// tests install ScriptedMessageBoxes to answer and to read the texts.

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Button sets and icons (values as the Parts name them).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    // An OK message shown without waiting for the user: the call returns IDOK
    // at once. For what the program says from inside a driver's delivery,
    // where a box's own event loop would let the driver deliver again.
    MB_NOWAIT = 0x100000,
};

// Answers.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDYESTOALL = 10,
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned type = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// The product title, used as caption when none is given.
const std::string& ProductTitle();

// Shows a message box (or asks the installed handler) and returns the button pressed.
int QVMessageBox(const std::string& text, unsigned type = MB_OK, const std::string& caption = {});
// Tells the user that the named feature is not there yet: "「name」尚未提供".
void ShowNotProvided(const std::string& name);

// Installs a handler; returns the previous one. An empty handler restores the
// headless default, which writes the text to stderr and gives the default button.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The answer a headless box gives: OK for OK boxes, the first button otherwise
// (second with MB_DEFBUTTON2).
int DefaultMessageBoxAnswer(unsigned type);

// The answer of a box closed by anything but the user's choice (a signal, the
// window's close, the program's end): the one that changes nothing, Cancel
// where the box has it, else No, Abort for Abort/Retry/Ignore, OK for OK.
int NoChangeMessageBoxAnswer(unsigned type);

// Test helper: answers boxes from a queue (default answer when it runs dry) and
// records every request. Restores the previous handler when destroyed.
class ScriptedMessageBoxes {
public:
    explicit ScriptedMessageBoxes(std::vector<int> answers = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(int id) { answers_.push_back(id); }
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    std::vector<std::string> Texts() const;
    void Clear() { shown_.clear(); }

private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    MessageBoxHandler previous_;
};
