#pragma once
// Opens a web link in the user's browser. Only an absolute http or https URL
// with a host is opened (link controls also open mailto: addresses); any other scheme (file:, mailto:, telnet:, a program
// handler) and any malformed text is refused, so a link written into a cell
// or a page cannot start other programs or open local files.

#include <functional>
#include <string>

#include "platform/core/WinTypes.h"

class QUrl;

// The URL to open for the text, or false when the text is refused.
bool ParseWebUrl(const std::string& text, QUrl* url);

// TRUE when the link was handed to the browser.
BOOL OpenWebUrl(const std::string& text);

// The links a user clicks on a link control: a web URL as above, or a
// "mailto:" address (with something after the scheme), which opens the
// mail program. Everything else is refused as above.
bool ParseLinkUrl(const std::string& text, QUrl* url);
BOOL OpenLinkUrl(const std::string& text);

// Opens a file or folder of this machine with the desktop's program for it
// (a file the program has just written, or the folder holding it). Only an
// absolute path to an existing regular file or folder is opened.
BOOL OpenLocalPath(const std::string& path);

// What OpenWebUrl and OpenLocalPath hand an accepted URL to (the desktop's opener unless
// replaced); returns the previous one. Tests replace it to see what would open.
using WebUrlLauncher = std::function<bool(const QUrl&)>;
WebUrlLauncher SetWebUrlLauncher(WebUrlLauncher launcher);
