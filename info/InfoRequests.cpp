/*
 * Holds one process-wide callback that SetInfoDataRequester replaces and RequestInfoData calls, so
 * those who send requests need not know who serves them.
 */
#include "info/InfoRequests.h"

#include "acquisition/DataRequest.h"

#include <utility>

namespace {

std::function<void(SDataRequest&)>& Requester()
{
    static std::function<void(SDataRequest&)> requester;
    return requester;
}

} // namespace

void SetInfoDataRequester(std::function<void(SDataRequest&)> requester)
{
    Requester() = std::move(requester);
}

bool RequestInfoData(SDataRequest& request)
{
    if (!Requester())
        return false;
    Requester()(request);
    return true;
}
