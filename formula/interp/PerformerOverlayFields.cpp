// DATA2..DATA10 fields: a bar field of an overlay list aligned bar by bar to
// the bound bars.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerFunctions.h"

#include "foundation/util/BarHelpers.h"
#include "foundation/util/HisData.h"

namespace {

bool LoadExtraField(CActionPerformer& p, const FormulaInstruction& ins, int /*argCount*/)
{
    CDataObjArr& result = p.ResultSeries();
    result.SetFirstValid(-1);
    const int slot = ins.operand[0];
    const int field = ins.operand[1];
    int first = -1;
    const std::vector<void*>* bars = p.GetOverlayBars(slot, &first);
    if (!bars || bars->empty() || field > 5) {
        p.SetError(51);
        p.PushSeries(result);
        return true;
    }
    const int n = p.GetBarCount();
    const int count = static_cast<int>(bars->size()) < n ? static_cast<int>(bars->size()) : n;
    for (int i = 0; i < count; ++i) {
        const SHisData* bar = static_cast<const SHisData*>((*bars)[size_t(i)]);
        result[i] = bar ? static_cast<float>(GetBarFieldByFunctionId(0x40114u + uint32_t(field), *bar)) : 0.0f;
    }
    // An overlay shorter than the bound bars leaves the bars past its end without values.
    if (count == n && first >= 0 && first < n)
        result.SetFirstValid(first);
    p.PushSeries(result);
    return true;
}

} // namespace

void RegisterBarPerformerFunctions(CPerformerRegistry& r)
{
    r.Add(FML_CODE_PUSH_DATAN, LoadExtraField);
}
