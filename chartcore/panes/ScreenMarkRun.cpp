/*
 * Forwards a mark request to the one registered maker, held for the process, so registration must
 * precede requests.
 */
#include "chartcore/panes/ScreenMarkRun.h"

namespace {

ScreenMarkRunMaker g_maker = nullptr;

} // namespace

void SetScreenMarkRunMaker(ScreenMarkRunMaker maker) { g_maker = maker; }

std::unique_ptr<IScreenMarkRun> MakeScreenMarkRun(const SScreenMarkRequest& request)
{
    if (!g_maker || (!request.condition && !request.formula))
        return nullptr;
    return g_maker(request);
}
