#pragma once
// What the data dispatch hands on of the driver's deliveries beyond the
// market stores: news lists (kind 15) and news items (kind 16) go to the news
// document, server notices to the notice shower the windows install (the
// main frame's popup), the upgrade question to whoever schedules it.

#include "acquisition/DriverDataReceivers.h"

#include <functional>
#include <string>

class CNewsDoc;

class CNewsDataReceivers : public IDriverDataReceivers {
public:
    explicit CNewsDataReceivers(CNewsDoc* news) : m_pNews(news) {}
    void OnNewsIndexPacket(const DriverDataBlock& block) override;
    void OnNewsItemsPacket(const DriverDataBlock& block) override;
    void ShowNotice(const std::string& caption, const std::string& message) override;
    void ScheduleUpgradeQuestion() override;

private:
    CNewsDoc* m_pNews;
};

// Where server notices are shown (caption, message with its "\r\n" breaks);
// none: they are dropped.
void SetNoticeShower(std::function<void(const std::string&, const std::string&)> shower);

// Who asks, a second later, whether to check for an upgrade now; none: nobody.
void SetUpgradeQuestionScheduler(std::function<void()> scheduler);
