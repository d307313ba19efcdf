#pragma once
// What the data dispatch hands on of the driver's deliveries beyond the
// market stores: news lists (kind 15) and news items (kind 16) go to the news
// document. Notices and the upgrade question are not taken here yet and stay
// dropped as before.

#include "acquisition/DriverDataReceivers.h"

class CNewsDoc;

class CNewsDataReceivers : public IDriverDataReceivers {
public:
    explicit CNewsDataReceivers(CNewsDoc* news) : m_pNews(news) {}
    void OnNewsIndexPacket(const DriverDataBlock& block) override;
    void OnNewsItemsPacket(const DriverDataBlock& block) override;

private:
    CNewsDoc* m_pNews;
};
