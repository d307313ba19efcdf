// The interpreter's function families of references, drawing, strings and
// calls by argument count, registered together.

#include "formula/interp/FormulaReferences.h"
#include "formula/interp/PerformerArgCount.h"
#include "formula/interp/PerformerDrawFunctions.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/PerformerStringFunctions.h"

void RegisterCallPerformerFunctions(CPerformerRegistry& registry)
{
    RegisterReferencePerformerFunctions(registry);
    RegisterDrawPerformerFunctions(registry);
    RegisterStringPerformerFunctions(registry);
    // Last: it leaves the ids already taken to their families.
    RegisterArgCountPerformerFunctions(registry);
}
