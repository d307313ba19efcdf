/*
 * Runs a pane's formula groups over the chart's bars, turns their output lines into series, and
 * keeps the value axis, layout and title that go with them. CalculateIfChanged decides from the
 * dirty flag and a data signature whether to run; Calculate then takes each group through
 * CalcIndicator, RunGroupFormula and BuildSeries. The interpreter is shared, so a run's results
 * are read before its ClearCode. The groups also share one value axis, which the pane owns, while
 * the time axis is borrowed from the main pane. SetRect supplies the owner, without which no
 * formula runs.
 */
#include "chartcore/panes/IndicatorRegion.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/panes/PaneInterpreter.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FmlParamGroup.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"
// (securities/ExRightsAdjust.h names the adjustment settings again, clashing
// with SettingIds.h; only its flags are needed here.)
uint32_t GetExRightsAdjustFlags();

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Shared by the panes and not owned here. While it is null, AddIndicator goes without saved
// parameters.
CFmlParamGroup* g_pParamSets = nullptr;

} // namespace

void SetPaneParamSets(CFmlParamGroup* sets)
{
    g_pParamSets = sets;
}

CIndicatorRegion::CIndicatorRegion()
{
    m_pValueAxis = new CCoordinateAxis();
    m_pValueAxis->SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
    // The grid setting is read once, when the pane is made.
    m_pValueAxis->m_bShowGrid = GetMirrorSetting(SET_SHOW_HORZ_GRID) != 0;
}

CIndicatorRegion::~CIndicatorRegion()
{
    ReleaseDrawingSet(); // another pane may show the set now
    // The groups point at the value axis, so they are deleted before it.
    for (CObjArrGroup* group : m_arrGroups) {
        group->ClearObjArrs();
        delete group;
    }
    m_arrGroups.clear();
    delete m_pValueAxis;
    m_pValueAxis = nullptr;
}

// The time axis is borrowed and not deleted with this pane. The main pane is also where
// RunGroupFormulaNow looks for overlaid securities.
void CIndicatorRegion::SetMainPane(CIndicatorRegion* mainPane)
{
    m_pMainPane = mainPane;
    m_pTimeAxis = mainPane ? mainPane->GetTimeAxis() : nullptr;
}

void CIndicatorRegion::SetDataList(SChartDataList* list)
{
    CChartObject::SetDataList(list);
    // A null list leaves the last cycle in place.
    if (list)
        m_wDataCycle = list->m_wCycle;
    m_bDirty = true;
}

// A null rectangle keeps the old one, but the owner is replaced in either case, even by null.
BOOL CIndicatorRegion::SetRect(const CRect* rect, IChartPaneOwner* owner)
{
    if (rect)
        m_rcPane = *rect;
    m_pOwner = owner;
    // Read again on each call, so a changed axis setting takes effect at the next SetRect. Zero
    // puts the axis on the left.
    m_bAxisOnLeft = GetMirrorSetting(SET_RIGHT_AXIS) == 0;
    if (m_bAxisOnLeft) {
        m_pValueAxis->SetPlacement(AXIS_LEFT);
        m_bLeftAxis = TRUE;
        m_bRightAxis = FALSE;
    } else {
        m_pValueAxis->SetPlacement(AXIS_RIGHT);
        m_bLeftAxis = FALSE;
        m_bRightAxis = TRUE;
    }
    // Comes after the side flags, since RecalcLayout reads them to place the axis strip.
    OnRectChanged();
    return TRUE;
}

// Parameters come from the caller if given, else from the saved set, else from the formula's
// defaults. No series is built here; the dirty flag leaves that to the next calculation.
void CIndicatorRegion::AddIndicator(CFormulaObject* formula, const float* values)
{
    if (!formula)
        return;
    auto* group = new CObjArrGroup(this);
    group->m_pFormula = formula;
    group->m_pValueAxis = m_pValueAxis;
    group->m_nParamCount = std::clamp(formula->GetParamCount(), 0, CObjArrGroup::kMaxParams);
    m_pValueAxis->m_bAutoTicks = true;
    if (formula->GetKind() == FML_KIND_INDICATOR) {
        const auto* indicator = dynamic_cast<const CIndiAnaysisFormula*>(formula);
        if (indicator && !indicator->m_arrRefLines.empty())
            group->SetRefLines(indicator->m_arrRefLines);
    }
    const float* saved = nullptr;
    // Saved values are looked up by cycle, so SetDataList should have run first for m_wDataCycle
    // to be that of the chart.
    if (!values && GetMirrorSetting(SET_AUTO_SAVE_INDICATOR_PARAMS) != 0 && g_pParamSets)
        saved = g_pParamSets->FindParamValues(formula, m_wDataCycle);
    if (values)
        group->SetParamValues(values);
    else if (saved)
        group->SetParamValues(saved);
    else
        group->ResetParamValues();
    m_arrGroups.push_back(group);
    m_bDirty = true;
}

// The groups behind the removed one move down by one, so indexes a caller holds go stale. The
// remaining series stay as they are and no recalculation is requested.
BOOL CIndicatorRegion::RemoveIndicator(int index)
{
    if (index < 0 || index >= static_cast<int>(m_arrGroups.size()))
        return FALSE;
    CObjArrGroup* group = m_arrGroups[size_t(index)];
    group->ClearObjArrs();
    delete group;
    m_arrGroups.erase(m_arrGroups.begin() + index);
    return TRUE;
}

// Takes effect at the next calculation; until then the old series remain.
BOOL CIndicatorRegion::SetIndicatorParams(int index, const float* values)
{
    if (index < 0 || index >= static_cast<int>(m_arrGroups.size()))
        return FALSE;
    m_arrGroups[size_t(index)]->SetParamValues(values);
    m_bDirty = true;
    return TRUE;
}

CFormulaObject* CIndicatorRegion::GetFirstFormula() const
{
    return m_arrGroups.empty() ? nullptr : m_arrGroups.front()->m_pFormula;
}

std::string CIndicatorRegion::GetFormulaName() const
{
    return m_arrGroups.empty() ? std::string() : m_arrGroups.front()->GetFormulaName();
}

namespace {

// Whether two runs' series hold the same values everywhere but at bar
// lastBar (bit for bit, so that a NaN or -0 counts as itself).
bool SameBesideBar(const std::vector<CChartObjArr*>& before, const std::vector<CChartObjArr*>& after, int lastBar)
{
    // Series are matched by position, so the lists must be of equal length before the loop may
    // index both.
    if (before.size() != after.size())
        return false;
    for (size_t k = 0; k < before.size(); ++k) {
        const CChartObjArr& a = *before[k];
        const CChartObjArr& b = *after[k];
        const int n = a.GetCount();
        // An appended bar changes the count and so ends here as a difference. The values may be
        // null only for an empty series.
        if (n != b.GetCount() || a.m_nFirstValid != b.m_nFirstValid || a.m_nOutputIndex != b.m_nOutputIndex ||
            a.SeriesKind() != b.SeriesKind() || (n > 0 && (!a.Values() || !b.Values())))
            return false;
        // A drawing holds its call, not values: a run may change it anywhere.
        if (a.SeriesKind() == ChartSeriesKind::DrawFunction)
            return false;
        if (n == 0)
            continue;
        // With 100 values and lastBar 99, cut is 99 and rest 100, so bars 0 to 98 are compared.
        // With 50 values and lastBar 99 both are 50 and the whole series is compared.
        const int cut = std::clamp(lastBar, 0, n);
        const int rest = std::min(cut + 1, n);
        if (std::memcmp(a.Values(), b.Values(), size_t(cut) * sizeof(float)) != 0 ||
            std::memcmp(a.Values() + rest, b.Values() + rest, size_t(n - rest) * sizeof(float)) != 0)
            return false;
    }
    return true;
}

} // namespace

// Runs every group again and notes in m_bChangedBeforeLastBar whether anything other than the last
// bar changed. One differing group is enough to set it.
void CIndicatorRegion::Calculate()
{
    const SChartDataList* list = m_pOwner ? m_pOwner->GetMainDataList() : m_pDataList;
    const int lastBar = list ? list->GetCount() - 1 : -1;
    m_bChangedBeforeLastBar = false;
    for (size_t i = 0; i < m_arrGroups.size(); ++i) {
        CObjArrGroup* group = m_arrGroups[i];
        // Taken out of the extra list while the pointers are still good, as the old series are
        // cleared further down.
        for (CChartObjArr* series : group->m_arrObjArrs)
            m_arrExtraObjArrs.erase(std::remove(m_arrExtraObjArrs.begin(), m_arrExtraObjArrs.end(), series),
                                    m_arrExtraObjArrs.end());
        // The old series are kept through the run to compare with the new.
        std::vector<CChartObjArr*> before;
        // Leaves the group's list empty, so the ClearObjArrs inside CalcIndicator does not touch
        // the old series.
        before.swap(group->m_arrObjArrs);
        CalcIndicator(static_cast<int>(i));
        // AdoptKeptRange pairs old and new by index, which is sound only because a match has
        // already shown the lists to be equally long.
        if (!SameBesideBar(before, group->m_arrObjArrs, lastBar))
            m_bChangedBeforeLastBar = true;
        else
            for (size_t k = 0; k < before.size(); ++k)
                group->m_arrObjArrs[k]->AdoptKeptRange(*before[k], lastBar);
        // ClearObjArrs works on the group's own list, so the old series are swapped back in to be
        // cleared and the new ones then take their place.
        before.swap(group->m_arrObjArrs);
        group->ClearObjArrs();
        before.swap(group->m_arrObjArrs);
    }
    m_bDirty = false;
    // Records the data just calculated, so CalculateIfChanged stays idle until the data or the
    // dirty flag changes.
    m_signature = DataSignature();
}

BOOL CIndicatorRegion::CalculateIfChanged()
{
    // Reset even when nothing runs, so the flag does not repeat the answer of an earlier
    // calculation.
    m_bChangedBeforeLastBar = false;
    if (!m_bDirty && m_signature == DataSignature())
        return FALSE;
    Calculate();
    return TRUE;
}

CIndicatorRegion::SDataSignature CIndicatorRegion::DataSignature() const
{
    SDataSignature s;
    const SChartDataList* list = m_pOwner ? m_pOwner->GetMainDataList() : m_pDataList;
    s.list = list;
    s.security = m_pOwner ? m_pOwner->GetSecurity() : nullptr;
    if (list && list->GetCount() > 0) {
        const SHisData& last = list->BarAt(list->GetCount() - 1);
        s.count = list->GetCount();
        s.lastTime = last.time;
        s.lastClose = last.close;
        s.lastVolume = last.volume;
    }
    return s;
}

void CIndicatorRegion::CalcIndicator(int index)
{
    if (index < 0 || index >= static_cast<int>(m_arrGroups.size()) || !m_pDataList)
        return;
    CObjArrGroup* group = m_arrGroups[size_t(index)];
    // Cleared before the remaining checks, so a missing formula or security, or a failed run,
    // leaves no series behind.
    group->ClearObjArrs();
    CFormulaObject* formula = group->m_pFormula;
    CSecurities* security = m_pOwner ? m_pOwner->GetSecurity() : nullptr;
    if (!formula || !security)
        return;
    // The axis is shared by the groups, so the last group calculated decides whether the grid
    // shows.
    m_pValueAxis->m_bSuppressGrid = (formula->m_dwDisplayFlags & 1) != 0;

    IPaneInterpreter& run = GetPaneInterpreter();
    group->m_nRunError = RunGroupFormula(*group, run);
    if (group->m_nRunError == 0)
        BuildSeries(*group, run);
    // BuildSeries reads the interpreter's output lines, so they are cleared after it, and on
    // failure too.
    run.ClearCode();
}

namespace {

// Takes the raw bytes of the value. For a pointer that is the address, not what it points to.
template <typename T> void AppendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A run that spent its whole budget would spend it again on the same input:
// at every tick that is a freeze of the GUI thread for nothing.
bool EndsOverBudget(int error)
{
    return error == FML_RUN_TOO_LONG || error == FML_RUN_OUT_OF_MEMORY;
}

} // namespace

// Skips a run that would exhaust its budget again by keeping a key of its input with the group.
// Callers must have checked the owner, the formula and the security, since the owner and formula
// are used without a test.
int CIndicatorRegion::RunGroupFormula(CObjArrGroup& group, IPaneInterpreter& run)
{
    CFormulaObject* formula = group.m_pFormula;
    CSecurities* security = m_pOwner ? m_pOwner->GetSecurity() : nullptr;
    const SChartDataList* bars = m_pOwner->GetMainDataList();
    std::string key;
    AppendBytes(key, formula);
    AppendBytes(key, security);
    AppendBytes(key, m_pOwner->GetDataCycle());
    AppendBytes(key, GetExRightsAdjustFlags());
    // The count goes in but no prices do: a tick within bar 500 does not repeat a failed run,
    // while the arrival of bar 501 allows another try.
    AppendBytes(key, bars ? bars->GetCount() : -1);
    AppendBytes(key, group.m_nParamCount);
    key.append(reinterpret_cast<const char*>(group.m_fParamValues),
               sizeof(float) * size_t(std::clamp(group.m_nParamCount, 0, CObjArrGroup::kMaxParams)));
    // The formula's address stays the same when its text is edited, so source and code are part of
    // the key and an edited formula is run again.
    key.append(formula->m_strSource);
    key.append(reinterpret_cast<const char*>(formula->m_code.data()), formula->m_code.size());
    if (EndsOverBudget(group.m_nRunError) && group.m_strFailedRun == key)
        return group.m_nRunError;
    const int error = RunGroupFormulaNow(group, run);
    // Any other outcome, success included, empties the key, so the next call runs in full.
    group.m_strFailedRun = EndsOverBudget(error) ? std::move(key) : std::string();
    return error;
}

int CIndicatorRegion::RunGroupFormulaNow(CObjArrGroup& group, IPaneInterpreter& run)
{
    CFormulaObject* formula = group.m_pFormula;
    CSecurities* security = m_pOwner ? m_pOwner->GetSecurity() : nullptr;
    run.SetSecurity(security, m_pOwner->GetDataCycle(), GetExRightsAdjustFlags(), 0);
    run.SetDataList(m_pOwner->GetMainDataList());
    run.SetFormula(formula, m_pOwner);
    run.SetParamValues(group.m_nParamCount, group.m_fParamValues);
    // Overlay bars are handed over only to formulas whose code is flagged as using them.
    if (formula->m_wCodeFlags & FML_CODE_USES_DATAN) {
        // The overlays belong to the main pane. A pane with no main pane set asks itself.
        const CIndicatorRegion* source = m_pMainPane ? m_pMainPane : this;
        const int slots = std::min(source->GetOverlayCount(), kFormulaOverlaySlots);
        for (int k = 0; k < slots; ++k) {
            CSecurities* overlay = nullptr;
            SChartDataList* bars = nullptr;
            int first = -1;
            // An overlay without data leaves its slot unset and the others do not close up: if
            // overlay 1 is missing, overlay 2 still goes to slot 2.
            if (source->GetOverlayData(k, &overlay, &bars, &first))
                run.SetExtraData(k, overlay, bars, first);
        }
    }
    return run.Run();
}

// Turns each usable output line into a series of the group. The palette starts over here, so every
// group begins with the same first colour.
void CIndicatorRegion::BuildSeries(CObjArrGroup& group, const IPaneInterpreter& run)
{
    m_nPaletteIndex = 0;
    group.m_bExplains = FALSE;
    const int lines = run.GetOutputCount();
    for (int j = 0; j < lines; ++j) {
        CFormulaResultObj* line = run.GetOutputLine(j);
        if (line && line->m_wKind == FML_LINE_DRAWING) {
            AddDrawFncSeries(group, *line, j);
            continue;
        }
        if (!line || line->m_wKind != FML_LINE_VALUES)
            continue;
        CDataObjArr* values = line->m_pValues.get();
        // A line with no valid value in range has nothing to draw and gets no series.
        if (!values || values->GetCount() < 1 || values->GetFirstValid() < 0 ||
            values->GetFirstValid() >= values->GetCount())
            continue;
        CChartObjArr* series = group.CreateObjArr(line->m_nStyle, m_pDataList);
        if (!series)
            continue;
        series->m_nLeadingOffset = line->m_nShift;
        if (!series->SetValues(*values)) {
            // Not yet in the group's list, so nothing else would free it.
            delete series;
            continue;
        }
        // A value with the top bit set means no colour was given. If the series colour is then
        // still 0, AttachObjArr picks one from the palette.
        if (static_cast<int32_t>(line->m_dwColour) >= 0)
            series->m_crColour = line->m_dwColour;
        // Precision is stored one higher than the decimals: 3 gives 2 decimals and 0 gives -1.
        series->m_nDecimals = static_cast<int8_t>(line->m_nPrecision) - 1;
        const int thick = line->m_nThick;
        // Widths are halved with the fraction dropped, so 2 gives 1 and 5 gives 2. For 0 and 1 the
        // series keeps the width it has.
        if (thick >= 2 || thick < 0)
            series->m_nWidth = thick / 2;
        group.m_arrObjArrs.push_back(series);
        // The number of the output line, not the position in the group: skipped lines leave gaps.
        series->m_nOutputIndex = j;
        series->SetName(line->m_strName);
        AttachObjArr(series, TRUE);
    }
}

// Drawing series are reused from a pool that grows when no member is free. During Calculate a
// group's old series are out of its list, so its own earlier drawings count as free and may be
// taken again.
CDrawFncObjArr* CIndicatorRegion::TakePooledDrawFncSeries()
{
    // A pooled series still shown by another group of the pane is not reused.
    auto inUse = [this](const CChartObjArr* series) {
        for (const CObjArrGroup* g : m_arrGroups)
            if (std::find(g->m_arrObjArrs.begin(), g->m_arrObjArrs.end(), series) != g->m_arrObjArrs.end())
                return true;
        return false;
    };
    m_nDrawFncInUse = 0;
    CDrawFncObjArr* free = nullptr;
    // Goes through the whole pool even after a free series is found, because the number in use is
    // counted on the way.
    for (CChartObjArr* series : m_arrDrawFncObjArrs) {
        if (inUse(series))
            ++m_nDrawFncInUse;
        else if (!free)
            free = static_cast<CDrawFncObjArr*>(series);
    }
    if (!free) {
        free = new CDrawFncObjArr(this);
        m_arrDrawFncObjArrs.push_back(free);
    }
    ++m_nDrawFncInUse;
    return free;
}

void CIndicatorRegion::AddDrawFncSeries(CObjArrGroup& group, const CFormulaResultObj& line, int index)
{
    if (!line.m_pDrawData)
        return;
    CDrawFncObjArr* series = TakePooledDrawFncSeries();
    series->SetDrawData(line.m_pDrawData);
    series->SetDataList(m_pDataList);
    if (static_cast<int32_t>(line.m_dwColour) >= 0)
        series->m_crColour = line.m_dwColour;
    const int thick = line.m_nThick;
    if (thick >= 2 || thick < 0)
        series->m_nWidth = thick / 2;
    series->m_nLeadingOffset = line.m_nShift;
    series->m_nDecimals = static_cast<int8_t>(line.m_nPrecision) - 1;
    // Drawings carry their alignment as a negative style: -3 gives 3, while zero or a positive
    // style gives 0.
    series->m_nAlignment = line.m_nStyle < 0 ? -line.m_nStyle : 0;
    series->m_nOutputIndex = index;
    series->SetName(line.m_strName);
    if (series->m_bExplains)
        group.m_bExplains = TRUE;
    group.m_arrObjArrs.push_back(series);
    // Once one drawing of the group explains, it and the drawings after it get axes but no palette
    // colour.
    AttachObjArr(series, group.m_bExplains ? FALSE : TRUE);
}

void CIndicatorRegion::AttachObjArr(CChartObjArr* series, BOOL assignColour)
{
    if (!series)
        return;
    series->SetAxes(m_pValueAxis, m_pTimeAxis);
    if (!assignColour)
        return;
    // Zero stands for a colour not yet chosen. The palette index moves on only here, so a line
    // with its own colour uses up no entry, and after the last entry it returns to the first.
    if (series->m_crColour == 0) {
        series->m_crColour = PaneColour(kIndicatorPaletteFirst + m_nPaletteIndex);
        m_nPaletteIndex = (m_nPaletteIndex + 1) % kIndicatorPaletteSize;
        series->m_bAutoColour = TRUE;
    } else {
        series->m_bAutoColour = FALSE;
    }
}

// Drops the series but keeps the groups with their formulas and parameters, so a later Calculate
// can rebuild them.
void CIndicatorRegion::ClearAll()
{
    for (CObjArrGroup* group : m_arrGroups)
        group->ClearObjArrs();
    ClearObjArrs();
}

// The first group with a value range sets the axis. Outside the main pane the first group decides
// alone: if it has no range, the axis falls back to 10 down to 0, even when apply is FALSE. The
// main pane goes on to its next group and returns FALSE if none has a range.
BOOL CIndicatorRegion::AutoScale(BOOL apply)
{
    if (m_arrGroups.empty())
        return FALSE;
    for (CObjArrGroup* group : m_arrGroups) {
        if (group->CalcValueRange()) {
            if (apply)
                group->ApplyValueRange();
            // The pixels follow the new range at once: a change of the visible
            // bars rescales without a relayout.
            m_pValueAxis->RecalcPixelRange();
            return TRUE;
        }
        if (!m_bMainPane) {
            m_pValueAxis->SetValueRange(10.0f, 0.0f, TRUE, FALSE);
            m_pValueAxis->RecalcPixelRange();
            return TRUE;
        }
    }
    return FALSE;
}

// Cuts the pane into axis strip, time axis, title and plot area. For a pane 600 by 200 with a
// right axis of 50, a title of 16 and no time axis, the title is 0 to 550 by 0 to 16, the area 0
// to 550 by 16 to 200, and the axis 550 to 600 by 0 to 200.
void CIndicatorRegion::RecalcLayout()
{
    const int m0 = Metric(kMetricTitle), m1 = Metric(kMetricTimeAxis), m2 = Metric(kMetricAxisWidth),
              m3 = Metric(kMetricAxisInset);
    const CRect& r = m_rcPane;
    CTimeCoordinateAxis* time = m_pTimeAxis;
    m_pValueAxis->m_rcPlot = r;
    // The time axis is shared between panes, so only a pane that shows it may write its
    // rectangles.
    const bool timeHere = m_bTimeAxisTop || m_bTimeAxisBottom;
    if (time && timeHere)
        time->m_rcPlot = r;
    const int x0 = r.left + (m_bLeftAxis ? m2 : 0);
    const int x1 = r.right - (m_bRightAxis ? m2 : 0);
    const int y0 = r.top + (m_bTimeAxisTop ? m1 : 0);
    const int y1 = r.bottom - (m_bTimeAxisBottom ? m1 : 0);
    m_rcArea = CRect(x0, y0 + m0, x1, y1);
    m_rcTitle = CRect(x0, y0, x1, y0 + m0);
    if (m_bIntradayLayout && m_bRightAxis)
        m_rcTitle.left += m2;
    if (m_bLeftAxis || m_bRightAxis) {
        if (m_bIntradayLayout) {
            // The axis strip starts at the top of the title, so the margin includes the title
            // height: a title of 16 gives 18.
            m_pValueAxis->m_nStartMargin = m0 + 2;
            m_pValueAxis->m_nEndMargin = 1;
        } else {
            m_pValueAxis->m_nStartMargin = m_nExtraTopInset + m0 + 2;
            m_pValueAxis->m_nEndMargin = m3;
        }
    }
    if (time && timeHere) {
        if (m_bTimeAxisTop)
            time->SetAxisRect(x0, y0 - m1, x1, y0);
        else if (m_bTimeAxisBottom)
            time->SetAxisRect(x0, y1, x1, y1 + m1);
        time->m_rcGrid = m_rcArea;
    }
    if (m_bLeftAxis)
        m_pValueAxis->SetAxisRect(x0 - m2, y0, x0, y1);
    else if (m_bRightAxis)
        m_pValueAxis->SetAxisRect(x1, y0, x1 + m2, y1);
    // Last, as the pixel range depends on the margins and the axis rectangle set above.
    if (m_bLeftAxis || m_bRightAxis) {
        m_pValueAxis->m_rcGrid = m_rcArea;
        m_pValueAxis->RecalcPixelRange();
    }
}

// In the intraday layout a cursor outside the bars is pulled to the nearest one: with 240 bars, -1
// becomes 0 and 300 becomes 239. In other layouts both give -1, and the title then shows no
// values.
int CIndicatorRegion::TitleCursorIndex() const
{
    if (!m_pOwner || !m_pDataList)
        return -1;
    const int count = m_pDataList->GetCount();
    int i = m_pOwner->GetCursorBarIndex();
    if (m_bIntradayLayout && count > 0)
        i = std::clamp(i, 0, count - 1);
    return i >= 0 && i < count ? i : -1;
}

// Speaks for the first group only. An empty main pane is normal and gives no message, whereas an
// empty indicator pane reports its indicator as missing.
std::string CIndicatorRegion::PaneMessage() const
{
    static const char* const kMissing = "指标不存在或已被删除";
    if (m_arrGroups.empty())
        return m_bMainPane ? std::string() : kMissing;
    const CObjArrGroup& first = *m_arrGroups.front();
    if (!first.m_pFormula)
        return kMissing;
    // kPaneSilentError is a failure that is kept from the user, so it reads like success here.
    if (first.m_nRunError == 0 || first.m_nRunError == kPaneSilentError)
        return std::string();
    return Format("公式\"%s\"错误: %s", first.m_pFormula->m_strName.c_str(),
                  CActionPerformer::GetRunErrorText(first.m_nRunError).c_str());
}

std::string CIndicatorRegion::ParamText(const CObjArrGroup& group)
{
    return group.ParamText();
}

std::string CIndicatorRegion::TitleText() const
{
    const int cursor = TitleCursorIndex();
    std::string text;
    for (const CObjArrGroup* group : m_arrGroups) {
        if (!text.empty())
            text += " ";
        text += group->GetFormulaName() + ParamText(*group);
        // Without a cursor bar the names and parameters still appear, but no values.
        if (cursor < 0)
            continue;
        for (const CChartObjArr* series : group->m_arrObjArrs) {
            const std::string value = series->GetValueText(cursor);
            if (!value.empty())
                text += " " + value;
        }
    }
    return text;
}

// The pane's own security needs both the flag and a pointer; otherwise the window's is used.
// Formula runs do not go through here but take the owner's security directly.
CSecurities* CIndicatorRegion::PaneSecurity() const
{
    if (m_bOwnSecurity && m_pOwnSecurity)
        return m_pOwnSecurity;
    return m_pOwner ? m_pOwner->GetSecurity() : nullptr;
}

CSecurities* CIndicatorRegion::GetChartSecurity() const
{
    return PaneSecurity();
}

// The flag alone decides here, so the cycle is the pane's even while PaneSecurity falls back to
// the window's security. -1 means there is no owner to ask.
int CIndicatorRegion::GetChartCycle() const
{
    if (m_bOwnSecurity)
        return m_wDataCycle;
    return m_pOwner ? m_pOwner->GetDataCycle() : -1;
}

bool CIndicatorRegion::ShowsSwingPrices() const
{
    return m_bSwingLabels || (m_pOwner && m_pOwner->ShowsSwingPrices());
}

// Zero without an owner is the same answer the owner gives for an unknown field.
float CIndicatorRegion::GetQuoteField(int field, CSecurities* security) const
{
    return m_pOwner ? m_pOwner->GetQuoteField(field, security) : 0.0f;
}
