// The list of function families of the library. A new family adds its
// registration function here: one declaration and one row.

#include "formula/functions/FncRegistry.h"

void RegisterBarFunctions(CFncRegistry& registry);
void RegisterExRightsFunctions(CFncRegistry& registry);
void RegisterMovingAverageFunctions(CFncRegistry& registry);
void RegisterWindowFunctions(CFncRegistry& registry);
void RegisterCountingFunctions(CFncRegistry& registry);
void RegisterLogicStatsAndTurningFunctions(CFncRegistry& registry);

namespace {
using RegisterFamily = void (*)(CFncRegistry&);
const RegisterFamily kFamilies[] = {
    RegisterBarFunctions,
    RegisterExRightsFunctions,
    RegisterMovingAverageFunctions,
    RegisterWindowFunctions,
    RegisterCountingFunctions,
    RegisterLogicStatsAndTurningFunctions,
};
} // namespace

void RegisterAllFncFamilies(CFncRegistry& registry)
{
    for (RegisterFamily family : kFamilies)
        family(registry);
}
