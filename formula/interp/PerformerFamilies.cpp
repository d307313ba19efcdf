// The list of the interpreter's own function families. A new family adds its
// registration function here: one declaration and one row.

#include "formula/interp/PerformerFunctions.h"

void RegisterBarPerformerFunctions(CPerformerRegistry& registry);
void RegisterCallPerformerFunctions(CPerformerRegistry& registry);
void RegisterQuoteDataPerformerFunctions(CPerformerRegistry& registry);
void RegisterTickPerformerFunctions(CPerformerRegistry& registry);

namespace {
using RegisterFamily = void (*)(CPerformerRegistry&);
const RegisterFamily kFamilies[] = {
    RegisterBarPerformerFunctions,
    RegisterCallPerformerFunctions,
    RegisterQuoteDataPerformerFunctions,
    RegisterTickPerformerFunctions,
};
} // namespace

const CPerformerRegistry& GetPerformerRegistry()
{
    static const CPerformerRegistry registry = [] {
        CPerformerRegistry r;
        for (RegisterFamily family : kFamilies)
            family(r);
        return r;
    }();
    return registry;
}
