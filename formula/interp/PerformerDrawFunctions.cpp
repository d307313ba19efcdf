/*
 * Turns drawing instructions into records the chart can paint. One handler serves every registered
 * id: it reads the arguments from the performer's stack, copies them into a new record and leaves
 * one value in their place. The condition becomes series 0 of the record and also supplies that
 * remaining value. The second argument is sorted by its kind, the later ones by the function id.
 * PLAYSOUND, once its record is complete, also resolves its name to a file and plays it.
 */
#include "formula/interp/PerformerDrawFunctions.h"

#include "formula/interp/ExtensionLibraries.h"
#include "formula/interp/PerformerCallHelpers.h"

#include "formula/core/DrawFncData.h"
#include "formula/core/FunctionTable.h"
#include "formula/functions/SoundPlayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A number fills the series over every bar; a series is copied.
bool FillSeries(CActionPerformer& p, CDataObjArr& target, FormulaValueCell& c)
{
    const int n = p.GetBarCount();
    if (c.IsNumber()) {
        target.SetSize(n, -1);
        target.Fill(c.number, 0);
        return true;
    }
    if (c.IsSeries()) {
        target.SetSize(n, -1);
        target.CopyFrom(*c.Series());
        // Sets the bar count again after the copy, passing the copied first valid index so that it
        // is kept.
        target.SetSize(n, target.GetFirstValid());
        return true;
    }
    // Other kinds leave the target untouched. Only the call for the condition turns this result
    // into an error.
    return false;
}

bool HasExtension(const std::string& name)
{
    // A dot at the very end is no extension: in "bell." it sits at 4, and 5 < 5 fails.
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot + 1 < name.size();
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string ResolveFormulaSound(const std::string& name)
{
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return {};
    // The bytes are compared as unsigned, since with a signed char the bytes of a UTF-8 name above
    // 0x7F would be negative and count as control characters.
    for (unsigned char c : name)
        if (c < 0x20)
            return {};
    std::string file = name;
    if (!HasExtension(file))
        file += ".wav";
    // Nothing is put between the two parts, so the folder text has to end with its separator.
    const std::string path = GetExtensionFolder() + file;
    return IsFile(path) ? path : std::string();
}

bool CallDrawFunction(CActionPerformer& p, const FormulaInstruction& ins, int argCount)
{
    const uint32_t id = ins.code;
    const FunctionTableEntry* entry = FindFunctionById(id);
    if (!entry) {
        p.SetError(1);
        return true;
    }
    // The argument count comes from the function table; the argCount passed in is not used.
    const int m = entry->ArgCount();
    CDrawFncData* data = p.NewDrawCall();
    data->m_dwFunctionId = id;
    if (m < 1 || p.GetStackDepth() < m) {
        p.SetError(1);
        return true;
    }
    (void)argCount;
    auto arg = [&](int k) -> FormulaValueCell& { return p.Arg(k, m); };
    const int n = p.GetBarCount();

    // The condition.
    FormulaValueCell& a1 = arg(0);
    if (!FillSeries(p, data->m_arrSeries[0], a1)) {
        p.SetError(1);
        return true;
    }
    data->m_nFirstBar = data->m_arrSeries[0].GetFirstValid();
    if (m == 1)
        return true; // the condition stays on the stack as the call's placeholder

    FormulaValueCell& a2 = arg(1);
    bool more = true;
    if (a2.IsNumber()) {
        if (id == ID_EXPLAINICON) {
            // Truncated, then held within 1 to 4: 2.7 gives 2 and 9 gives 4. A numeric argument
            // therefore cannot give 0, which marks a text below.
            data->m_fNumbers[0] = std::clamp(float(perf::Trunc(a2.number)), 1.0f, 4.0f);
            more = false;
        } else if (id == ID_DRAWGBK || id == ID_PLAYSOUND || id == ID_DRAWTEXTEX) {
            data->m_fNumbers[0] = a2.number;
        } else {
            FillSeries(p, data->m_arrSeries[1], a2);
        }
    } else if (a2.IsString()) {
        data->m_strText = a2.text;
        if (id == ID_EXPLAINICON) {
            data->m_fNumbers[0] = 0.0f;
            more = false;
        }
    } else if (a2.IsSeries()) {
        FillSeries(p, data->m_arrSeries[1], a2);
    } else {
        p.SetError(1);
        return true;
    }

    auto number = [&](int k) { return perf::LastValue(p, arg(k)); };
    // An argument that is not a text gives an empty text, not an error.
    auto text = [&](int k) { return arg(k).IsString() ? arg(k).text : std::string(); };
    if (more) {
        switch (id) {
        case ID_DRAWGBKLAST:
            data->m_fNumbers[4] = float(a2.kind);
            break;
        case ID_EXPLAINEX:
            FillSeries(p, data->m_arrSeries[1], arg(2));
            data->m_fNumbers[0] = number(3);
            data->m_fNumbers[1] = number(4);
            break;
        case ID_DRAWGBK:
        case ID_DRAWTEXTEX:
            data->m_fNumbers[1] = number(2);
            data->m_fNumbers[2] = number(3);
            if (id == ID_DRAWTEXTEX)
                data->m_strText = text(4);
            break;
        case ID_DRAWNUMBER:
            FillSeries(p, data->m_arrSeries[2], arg(2));
            data->m_fNumbers[0] = number(3);
            break;
        case ID_DRAWLINE:
        case ID_DRAWSL:
        case ID_STICKLINE:
        case ID_KLINE:
            FillSeries(p, data->m_arrSeries[2], arg(2));
            FillSeries(p, data->m_arrSeries[3], arg(3));
            data->m_fNumbers[0] = number(4);
            break;
        case ID_FILLRGN:
            FillSeries(p, data->m_arrSeries[2], arg(2));
            break;
        case ID_DRAWTEXT:
        case ID_PLAYSOUND:
            data->m_strText = text(2);
            break;
        case ID_DRAWICON:
            if (arg(2).IsString()) {
                data->m_strText = arg(2).text;
                // A negative number tells that the icon was given as a text.
                data->m_fNumbers[0] = -1.0f;
            } else {
                data->m_fNumbers[0] = number(2);
            }
            break;
        case ID_DRAWRECTABS:
        case ID_DRAWRECTREL:
            for (int k = 0; k < 5; ++k)
                data->m_fNumbers[k] = number(k);
            // The placeholder copied from this series starts at bar 0 too; m_nFirstBar was set
            // earlier and is not changed.
            data->m_arrSeries[0].SetFirstValid(0);
            break;
        default:
            break;
        }
    }

    if (id == ID_PLAYSOUND && !data->m_strText.empty()) {
        const CDataObjArr& cond = data->m_arrSeries[0];
        const int last = n - 1;
        // The index is tested before the read, so a run without bars (last is -1) stops here.
        // Zero, negative values and NaN all fail the comparison with FLT_MIN.
        if (cond.GetFirstValid() >= 0 && last >= cond.GetFirstValid() && cond[last] > FLT_MIN) {
            const std::string path = ResolveFormulaSound(data->m_strText);
            if (!path.empty())
                PlayFormulaSound(path);
        }
    }

    CDataObjArr placeholder(data->m_arrSeries[0]);
    p.Pop(m);
    p.PushSeries(placeholder);
    return true;
}

void RegisterDrawPerformerFunctions(CPerformerRegistry& registry)
{
    // The id list ends with a zero, so 0 cannot be a drawing id.
    for (const uint32_t* id = DrawFunctionIds; *id; ++id)
        registry.Add(*id, CallDrawFunction);
}
