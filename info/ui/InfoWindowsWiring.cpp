/*
 * Connects the information windows to the program at start-up and disconnects them at the end.
 */
#include "info/ui/InfoWindowsWiring.h"

#include "info/NewsDataReceivers.h"
#include "info/ui/BaseInfoChartRegion.h"
#include "info/ui/InfoTreeCtrl.h"
#include "info/ui/MineBrowseDlg.h"
#include "info/ui/NewsView.h"
#include "info/ui/ViewBaseInfoWnd.h"
#include "shell/ui/PopupRecords.h"

void InstallInfoWindows(CNewsDoc* news, CWebUrlTree* links)
{
    // Server notices come up as the main frame's popup message, one line per text line.
    SetNoticeShower([](const std::string& caption, const std::string& message) {
        // A notice without text shows its caption as the message too, so the popup is not blank.
        ShowPopupMessage(caption, message.empty() ? caption : message, POPUP_NOTICE, 0);
    });
    InstallNewsView(news);
    InstallInfoTree(news, links);
    InstallMineBrowser();
    RegisterInfoRegionKinds();
    InstallBaseInfoPopup();
}

void RemoveInfoWindows()
{
    RemoveBaseInfoPopup();
    UnregisterInfoRegionKinds();
    RemoveMineBrowser();
    RemoveInfoTree();
    RemoveNewsView();
    // Cleared last, so a notice that arrives during the removal above can still be shown.
    SetNoticeShower(nullptr);
}
