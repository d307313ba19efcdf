/*
 * Registers the pool's region kind, view maker and property editor; RemoveSecuPool sets them to
 * null in reverse order.
 */
#include "screening/ui/SecuPoolWiring.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "screening/ui/SecuPoolEditors.h"
#include "screening/ui/SecuPoolRegion.h"
#include "screening/ui/SecuPoolView.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/workspace/ChildWindowKinds.h"

namespace {

CBaseChartRegion* MakeRegion(uintptr_t)
{
    return new CSecuPoolRegion;
}

} // namespace

void InstallSecuPool(SMoraineGlobals&)
{
    RegisterRegionKind(CSecuPoolRegion::kKind, &MakeRegion);
    RegisterChildViewMaker(CWK_SECURITIES_POOL, [](CLogicChildWindow* window) { return new CSecuPoolView(window); });
    // Assigned through the reference that Editor returns, so it serves regions that already exist
    // too.
    CSecuPoolRegion::Editor() = &EditSecuPoolObject;
}

void RemoveSecuPool()
{
    // With an empty editor EditPoolObject returns false without opening a dialog.
    CSecuPoolRegion::Editor() = nullptr;
    RegisterChildViewMaker(CWK_SECURITIES_POOL, nullptr);
    RegisterRegionKind(CSecuPoolRegion::kKind, nullptr);
}
