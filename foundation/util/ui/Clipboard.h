#pragma once
// Putting a text on the system clipboard, telling the user how it went.

#include <functional>
#include <string>

// Puts the text (an empty one too) on the clipboard as plain text and shows
// "数据已拷贝到剪贴板"; 1 then. When there is no clipboard it shows
// "打开剪贴板失败", when the clipboard does not hold the text afterwards
// "数据拷贝到剪贴板失败"; 0 then.
int CopyTextToClipboard(const std::string& text);

enum class ClipboardResult { Copied, CannotOpen, NotHeld };

// What CopyTextToClipboard hands the text to: the system clipboard unless
// replaced; returns the previous one. Tests replace it to make the clipboard fail.
using ClipboardWriter = std::function<ClipboardResult(const std::string& text)>;
ClipboardWriter SetClipboardWriter(ClipboardWriter writer);
