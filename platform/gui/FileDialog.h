#pragma once
// Open and save file dialogs. The filter is written as the program writes it,
// "描述(*.a;*.b)|*.a;*.b||". Tests install ScriptedFileDialogs to give the
// answer without showing anything.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CWnd;

struct FileDialogRequest {
    bool open = true;
    std::string title;
    std::string defaultExt;
    std::string filter;
    std::string initialPath;
};

// Gives the chosen path, or empty when cancelled.
using FileDialogHandler = std::function<std::string(const FileDialogRequest&)>;

// Asks for an existing file to open (open) or a file name to save to
// (!open, confirming an overwrite). TRUE with the path when the user chose one.
BOOL PromptForFileName(CWnd* parent, const FileDialogRequest& request, std::string* path);

// Asks for one or more existing files; TRUE with their paths when the user
// chose any. A scripted answer gives several paths one per line.
BOOL PromptForFileNames(CWnd* parent, const FileDialogRequest& request, std::vector<std::string>* paths);

// Turns "描述(*.a;*.b)|*.a;*.b||" into Qt's "描述(*.a;*.b) (*.a *.b)" list.
std::string QtFileFilter(const std::string& filter);

class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    // The next dialog gives this path (empty: cancelled).
    void Answer(const std::string& path) { answers_.push_back(path); }
    const std::deque<FileDialogRequest>& Shown() const { return shown_; }

private:
    std::deque<std::string> answers_;
    std::deque<FileDialogRequest> shown_;
    FileDialogHandler previous_;
};
