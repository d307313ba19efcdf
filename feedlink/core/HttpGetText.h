#pragma once
// Fetches a text page over HTTP(S) on the calling thread's event loop, fresh
// from the server (no cache), with the driver's request headers. Qt checks
// the certificate of an https server.

#include <cstdint>
#include <string>

struct HttpText {
    enum : int { kOk = 0, kFailed = 2, kShort = 4 };
    int code = kFailed;
    std::string text; // the body's lines without their line breaks
};

// `hostKind` and `driverVersion` go into the User-Agent header.
HttpText HttpGetText(const std::string& url, uint32_t hostKind, uint32_t driverVersion, int timeoutMs = 20000);
