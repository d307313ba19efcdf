#pragma once
// The web engine's profile of the program: cookies, cache and site data in a
// folder of the program's data root (never the user's home), requests of a
// remote page to the local network blocked (WebPageRules.h), and downloads
// only into a folder the user confirmed for the file.
//
// Chromium's sandbox is kept for ordinary users. Run as root it cannot start
// (and the engine with it), so the program then turns it off and says so on
// standard error.

#include <functional>
#include <string>

class QWebEngineProfile;

// The folder of the profile (made when missing): "WebData" in the data root
// unless set before the first page; with neither, the profile keeps
// everything in memory only.
void SetWebStorageFolder(const std::string& folder);
std::string WebStorageFolder();

// Asks where a download goes: gives the chosen folder, or empty to refuse
// the download. The default asks the user with a folder dialog; tests
// replace it. Returns the previous one.
using WebDownloadFolderPrompt = std::function<std::string(const std::string& fileName)>;
WebDownloadFolderPrompt SetWebDownloadFolderPrompt(WebDownloadFolderPrompt prompt);

// True when this build shows pages itself (built with the web engine).
bool WebPagesShownInside();

// The profile, made on first use (null in a build without the web engine).
QWebEngineProfile* ProgramWebProfile();
