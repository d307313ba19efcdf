#pragma once
// The parts of the program that take what the data driver delivers but are
// built later than the data acquisition: the main frame's popup window, the
// online upgrade and the news document. They implement this and register it
// with the dispatch at start-up; without it these deliveries are dropped.

#include "feedlink/interface/DriverInterface.h"

#include <string>

class IDriverDataReceivers {
public:
    virtual ~IDriverDataReceivers() = default;
    // A server notice to show in the popup window (UTF-8); the message keeps
    // its "\r\n" line breaks for the popup to split.
    virtual void ShowNotice(const std::string& /*caption*/, const std::string& /*message*/) {}
    // The server refused the driver as too old: one second later the user is
    // asked whether to check for an upgrade now.
    virtual void ScheduleUpgradeQuestion() {}
    // A news list (kind 15) or a news item (kind 16), the whole block; valid
    // during the call only.
    virtual void OnNewsIndexPacket(const DriverDataBlock& /*block*/) {}
    virtual void OnNewsItemsPacket(const DriverDataBlock& /*block*/) {}
};
