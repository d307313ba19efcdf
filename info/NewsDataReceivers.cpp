/*
 * Passes news packets to the document and hands notices and the upgrade question to callbacks
 * installed by others. Each callback lives in a function-local static, so it is shared by all
 * receivers and stays installed when one is destroyed.
 */
#include "info/NewsDataReceivers.h"

#include "info/NewsDoc.h"

void CNewsDataReceivers::OnNewsIndexPacket(const DriverDataBlock& block)
{
    // Without a document the packet is dropped.
    if (m_pNews)
        m_pNews->OnNewsIndexPacket(block);
}

void CNewsDataReceivers::OnNewsItemsPacket(const DriverDataBlock& block)
{
    if (m_pNews)
        m_pNews->OnNewsItemsPacket(block);
}

namespace {

std::function<void(const std::string&, const std::string&)>& NoticeShower()
{
    static std::function<void(const std::string&, const std::string&)> shower;
    return shower;
}

} // namespace

void SetNoticeShower(std::function<void(const std::string&, const std::string&)> shower)
{
    NoticeShower() = std::move(shower);
}

void CNewsDataReceivers::ShowNotice(const std::string& caption, const std::string& message)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (NoticeShower())
        NoticeShower()(caption, message);
}

namespace {

std::function<void()>& UpgradeQuestionScheduler()
{
    static std::function<void()> scheduler;
    return scheduler;
}

} // namespace

void SetUpgradeQuestionScheduler(std::function<void()> scheduler)
{
    UpgradeQuestionScheduler() = std::move(scheduler);
}

void CNewsDataReceivers::ScheduleUpgradeQuestion()
{
    if (UpgradeQuestionScheduler())
        UpgradeQuestionScheduler()();
}
