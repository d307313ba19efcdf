#include "info/ui/InfoWindowsWiring.h"

#include "info/ui/BaseInfoChartRegion.h"
#include "info/ui/InfoTreeCtrl.h"
#include "info/ui/MineBrowseDlg.h"
#include "info/ui/NewsView.h"
#include "info/ui/ViewBaseInfoWnd.h"

void InstallInfoWindows(CNewsDoc* news, CWebUrlTree* links)
{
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
}
