#include "info/InfoWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DataRequest.h"
#include "acquisition/DriverDataDispatch.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/InfoRequests.h"
#include "info/NewsDataReceivers.h"
#include "info/NewsDoc.h"
#include "platform/core/DataRoot.h"
#include "shell/startup/GlobalObjectTable.h"

#include <memory>

namespace {

struct SInstalled {
    std::unique_ptr<CNewsDataReceivers> receivers;
    CDriverDataDispatch* dispatch = nullptr;
};

SInstalled& Installed()
{
    static SInstalled installed;
    return installed;
}

} // namespace

void InstallInfo(SMoraineGlobals& g)
{
    // The keep count is read once, when the document is made.
    const int keep = g.profile ? g.profile->Settings().GetInt(SET_NEWS_KEEP_DAYS) : 5;
    CNewsDoc& news = g.newsDocument.Create(GetDataRoot() + "/News/", keep);
    if (g.dataProcess) {
        CDriverDataProcess* process = &g.dataProcess->DriverProcess();
        news.SetRequester([process](SDataRequest& request) { process->RequestData(request); });
        SetInfoDataRequester([process](SDataRequest& request) { process->RequestData(request); });
    }
    SInstalled& installed = Installed();
    installed.receivers = std::make_unique<CNewsDataReceivers>(&news);
    installed.dispatch = g.dataProcess ? g.dataProcess->Dispatch() : nullptr;
    if (installed.dispatch)
        installed.dispatch->SetReceivers(installed.receivers.get());
}

void RemoveInfo()
{
    SInstalled& installed = Installed();
    SetInfoDataRequester(nullptr);
    if (installed.dispatch)
        installed.dispatch->SetReceivers(nullptr);
    installed.dispatch = nullptr;
    installed.receivers.reset();
}
