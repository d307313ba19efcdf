#pragma once
// Where the information windows send what they ask the data driver for (an
// F10 text, an info-mine content file, the news list). The program installs
// the driver's request entry at start-up; until then, and in tests that do
// not install one, a request goes nowhere.

#include <functional>

struct SDataRequest;

void SetInfoDataRequester(std::function<void(SDataRequest&)> requester);
// Passes the request on; false when no requester is installed.
bool RequestInfoData(SDataRequest& request);
