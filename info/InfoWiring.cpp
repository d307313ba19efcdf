/*
 * Connects the news document, notes and links to the driver and to the program's global slots, and
 * undoes the connections at exit. A static SInstalled remembers between the calls what RemoveInfo
 * has to unhook or save. Deliveries go from the dispatch through the receivers to the news
 * document, while requests go the other way through callbacks into the driver process. Without
 * data processing, neither direction is connected.
 */
#include "info/InfoWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DataRequest.h"
#include "acquisition/DriverDataDispatch.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/InfoRequests.h"
#include "info/NewsDataReceivers.h"
#include "info/NewsDoc.h"
#include "info/UserNote.h"
#include "info/WebUrl.h"
#include "platform/core/DataRoot.h"
#include "shell/startup/GlobalObjectTable.h"

#include <memory>

namespace {

struct SInstalled {
    std::unique_ptr<CNewsDataReceivers> receivers;
    CDriverDataDispatch* dispatch = nullptr;
    SMoraineGlobals* globals = nullptr; // where the notes and links live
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
        // Both callbacks hold this bare pointer, so the driver process must outlive their use.
        CDriverDataProcess* process = &g.dataProcess->DriverProcess();
        news.SetRequester([process](SDataRequest& request) { process->RequestData(request); });
        SetInfoDataRequester([process](SDataRequest& request) { process->RequestData(request); });
    }
    SInstalled& installed = Installed();
    installed.receivers = std::make_unique<CNewsDataReceivers>(&news);
    installed.dispatch = g.dataProcess ? g.dataProcess->Dispatch() : nullptr;
    if (installed.dispatch)
        installed.dispatch->SetReceivers(installed.receivers.get());
    InstallNotesAndLinks(g);
}

void InstallNotesAndLinks(SMoraineGlobals& g)
{
    const std::string userFolder = g.profile ? g.profile->m_strUserFolder : GetDataRoot() + "/User/";
    CWebUrlTree& links = g.webUrls.Create();
    links.SetFolder(userFolder);
    links.Load();
    // Published after Load, so nobody reaches the tree through the global pointer before its
    // folder is set and loading was attempted.
    CWebUrlTree::SetGlobal(&links);
    CUserNoteGroup& notes = g.userNotes.Create();
    notes.SetFolder(userFolder);
    notes.Load();
    CUserNoteGroup::SetGlobal(&notes);
    Installed().globals = &g;
}

void RemoveInfo()
{
    SInstalled& installed = Installed();
    SetInfoDataRequester(nullptr);
    // Saved at exit when changed; a file that failed to load is protected by
    // the archive layer (set aside before anything is written there).
    if (installed.globals) {
        // The slots are reached through the stored pointer, so RemoveInfo must run while the
        // globals still exist.
        if (CUserNoteGroup* notes = installed.globals->userNotes.Get(); notes && notes->IsModified())
            notes->Save();
        if (CWebUrlTree* links = installed.globals->webUrls.Get(); links && links->IsModified())
            links->Save();
        installed.globals = nullptr;
    }
    // The dispatch must let go of the receivers before they are freed below, or it would keep a
    // dangling pointer.
    if (installed.dispatch)
        installed.dispatch->SetReceivers(nullptr);
    installed.dispatch = nullptr;
    installed.receivers.reset();
}
