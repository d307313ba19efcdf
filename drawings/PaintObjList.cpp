/*
 * Owns every drawing set of the program, the default style of each drawing kind and the drawings
 * still being edited, and loads and saves the first two. A chart is identified by security, period
 * and key together, and storing drawings goes through that lookup so that a chart already present
 * is reused. Reading fills the list through Serialize, while the default colour is set aside until
 * the caller knows that the read succeeded. A new drawing starts in the editing list, which owns
 * it until it is detached. Changes to the charts are announced through a callback.
 */
#include "drawings/PaintObjList.h"

#include "chartcore/axes/ChartPixels.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObject.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/FileErrors.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cmath>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CPaintObjList, CQVArchiveObj)

namespace {

// Shared by all lists and drawing sets, and null until one is registered, so callers test it
// before use.
ILineAlertRegistrar* g_registrar = nullptr;

// The smallest chart record: versions, period, an empty key, the security
// flag and the object count.
constexpr uint32_t kMinChartBytes = 15;
// The smallest kind-default record (without its flags word).
constexpr uint32_t kMinParamBytes = 32;

template <class T>
void DeleteAll(std::vector<T*>& v)
{
    for (T* p : v)
        delete p;
    v.clear();
}

} // namespace

void SetLineAlertRegistrar(ILineAlertRegistrar* registrar)
{
    g_registrar = registrar;
}

ILineAlertRegistrar* GetLineAlertRegistrar()
{
    return g_registrar;
}

CPaintObjList::CPaintObjList()
{
    m_wKindId = QVKIND_PAINTOBJLIST;
    m_wMinVersion = 3;
    m_wVersion = 3;
    m_bLocked = GetMirrorSetting(SET_LOCK_DRAWINGS) != 0 ? 1 : 0;
}

CPaintObjList::~CPaintObjList()
{
    DeleteAll(m_arrCharts); // each set lets the alerts go of its drawings
    DeleteAll(m_arrParams);
    DeleteEditingObjects();
}

// The order is base record, file header, charts, kind defaults and default colour. Storing always
// uses the newest layout, with flags words and colour, while reading depends on the file's
// version.
void CPaintObjList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CQVArchiveObj::Serialize(ar);
        SerializeFileHeader(ar, false);
        ar << static_cast<uint32_t>(m_arrCharts.size());
        for (CChartPaintObj* chart : m_arrCharts)
            chart->SerializeRecord(ar, nullptr, true);
        ar << static_cast<uint32_t>(m_arrParams.size());
        for (CPaintObjParam* param : m_arrParams)
            param->SerializeRecord(ar, true);
        ar << GetDefaultDrawingColour();
        return;
    }
    // Every file is read by the rules of its own version (1 to 3), whatever
    // the list held before; a file of another kind changes nothing.
    const uint16_t version = m_wVersion, subVersion = m_wSubVersion, state = m_wState;
    const uint32_t saveTime = m_dwSaveTime, count = m_dwCount;
    m_wVersion = 1;
    CQVArchiveObj::Serialize(ar);
    if (!SerializeFileHeader(ar, true)) {
        m_wVersion = version, m_wSubVersion = subVersion, m_wState = state, m_dwSaveTime = saveTime,
        m_dwCount = count;
        return;
    }
    const uint16_t fileVersion = m_wVersion;
    // Version 3 brought the flags words and version 2 the trailing colour. A version 2 file
    // therefore has a colour but no flags words, and a version 1 file has neither.
    const bool flagsWords = fileVersion >= 3;
    const CSecuritiesList* securities = m_pSecurities ? m_pSecurities : CSecuritiesList::GetGlobal();
    // Only an accepted header gets this far, so the old contents survive a file of another kind,
    // but not one that turns out damaged later on.
    Clear();
    uint32_t charts = 0;
    ar >> charts;
    ReadBoundedCount(ar, charts, kMinChartBytes);
    for (uint32_t i = 0; i < charts; ++i) {
        auto chart = std::make_unique<CChartPaintObj>();
        // The record is read in full even if the chart is then dropped, since the next one starts
        // where it ends.
        chart->SerializeRecord(ar, securities, flagsWords);
        // A chart of a code the program does not know, or without drawings, is dropped.
        if (chart->m_pSecurity && !chart->m_arrObjects.empty())
            m_arrCharts.push_back(chart.release());
    }
    uint32_t params = 0;
    ar >> params;
    ReadBoundedCount(ar, params, kMinParamBytes);
    for (uint32_t i = 0; i < params; ++i) {
        auto param = std::make_unique<CPaintObjParam>();
        param->SerializeRecord(ar, flagsWords);
        // The first default of a kind wins. A repeated one is freed by its unique_ptr, which keeps
        // one entry per kind for FindKindParam.
        if (!FindKindParam(static_cast<int>(param->m_nKind)))
            m_arrParams.push_back(param.release());
    }
    m_bReadColour = fileVersion >= 2;
    // Only remembered here. Load and OpenPath make it the default colour after the whole file has
    // been read without error.
    if (m_bReadColour)
        ar >> m_crReadColour;
    m_bModified = 0;
}

BOOL CPaintObjList::Load()
{
    if (m_strPath.empty())
        m_strPath = DefaultPath();
    m_bReadColour = false;
    const BOOL ok = LoadFile(m_strPath) ? TRUE : FALSE;
    // What a damaged file gave before its damage is not the user's drawings:
    // the list falls back to its default, empty, and is written as that.
    if (!ok)
        Clear();
    if (ok && m_bReadColour)
        SetDefaultDrawingColour(m_crReadColour);
    m_bModified = 0;
    RefreshCharts(TRUE, TRUE);
    return ok;
}

BOOL CPaintObjList::Save()
{
    if (m_strPath.empty())
        m_strPath = DefaultPath();
    m_save.Saved();
    return SaveFile(m_strPath) ? TRUE : FALSE;
}

// Reads into this list and reports failures to the user. After a failure the list may hold part of
// the file, so OpenPath calls this on a separate list.
BOOL CPaintObjList::ReadUserFile(const std::string& path)
{
    const std::string name = GetFileNamePart(path);
    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeRead, &openError)) {
        ReportFileException(openError, name);
        return FALSE;
    }
    CArchive ar(&file, CArchive::load);
    try {
        Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        ar.Abort();
        ReportFileException(e, name);
        return FALSE;
    } catch (const std::exception&) {
        // Other exceptions, such as a failed allocation, are reported as a damaged archive.
        ar.Abort();
        ReportFileException(CArchiveException(CArchiveException::badIndex, name), name);
        return FALSE;
    }
    // Serialize returns quietly for a file of another kind instead of throwing, so this has to be
    // checked separately.
    if (IsForeignFile() || m_wKindId != QVKIND_PAINTOBJLIST) {
        ReportFileException(CArchiveException(CArchiveException::badIndex, name), name);
        return FALSE;
    }
    return TRUE;
}

BOOL CPaintObjList::OpenPath(const std::string& path)
{
    // The file is read into a list of its own, and the current drawings are cleared only once that
    // has succeeded. A damaged file thus leaves them as they were.
    CPaintObjList read;
    // Charts whose security cannot be found are dropped, so both lists must look codes up in the
    // same place.
    read.m_pSecurities = m_pSecurities;
    if (!read.ReadUserFile(path))
        return FALSE;
    Clear();
    TakeContents(read);
    m_wVersion = read.m_wVersion;
    m_wSubVersion = read.m_wSubVersion;
    m_wState = read.m_wState;
    m_dwSaveTime = read.m_dwSaveTime;
    if (read.m_bReadColour)
        SetDefaultDrawingColour(read.m_crReadColour);
    // A later Save writes to this path, not to the default one.
    m_strPath = path;
    m_bModified = 0;
    RefreshCharts(TRUE, TRUE);
    return TRUE;
}

BOOL CPaintObjList::SaveAsPath(const std::string& path)
{
    m_strPath = path;
    return Save();
}

BOOL CPaintObjList::LoadDefault()
{
    // The drawings of the file left behind stay in that file; without a
    // line.dat the list is empty rather than writing them into it at exit.
    Clear();
    // An empty path makes Load fall back to DefaultPath.
    m_strPath.clear();
    return Load();
}

// Copies the charts, so the other list keeps its own. The refresh is sent once at the end and not
// per chart, and the return value counts charts, not drawings.
int CPaintObjList::ImportFrom(const CPaintObjList& other, BOOL replace)
{
    int taken = 0;
    for (const CChartPaintObj* chart : other.m_arrCharts) {
        StoreChartObjects(chart, replace, FALSE);
        ++taken;
    }
    if (taken)
        RefreshCharts(TRUE, TRUE);
    return taken;
}

// This list must be empty beforehand, because the sets it held would be overwritten without being
// deleted. The other list is left with no pointers, so its destructor cannot delete what was
// handed over. Drawings being edited are not moved.
void CPaintObjList::TakeContents(CPaintObjList& other)
{
    m_arrCharts = std::move(other.m_arrCharts);
    m_arrParams = std::move(other.m_arrParams);
    other.m_arrCharts.clear();
    other.m_arrParams.clear();
}

// Securities are compared by pointer, so the security must be the very object the chart was given.
CChartPaintObj* CPaintObjList::FindChart(const CSecurities* security, uint16_t period, const std::string& key) const
{
    for (CChartPaintObj* chart : m_arrCharts)
        if (chart->m_pSecurity == security && chart->m_wPeriod == period && chart->m_strKey == key)
            return chart;
    return nullptr;
}

CChartPaintObj* CPaintObjList::AddChart(CSecurities* security, uint16_t period, const std::string& key)
{
    auto* chart = new CChartPaintObj;
    chart->m_pSecurity = security;
    chart->m_wPeriod = period;
    chart->m_strKey = key;
    m_arrCharts.push_back(chart);
    SetModified();
    return chart;
}

// With A and B in the chart and B and C in the source, adding gives A, B and C, while replacing
// gives B and C. When replacing, the source must not be the chart itself, as the chart is emptied
// before the copying starts.
void CPaintObjList::StoreChartObjects(const CChartPaintObj* source, BOOL replace, BOOL temporary)
{
    if (!source)
        return;
    CChartPaintObj* chart = FindChart(source->m_pSecurity, source->m_wPeriod, source->m_strKey);
    if (!chart) {
        chart = AddChart(source->m_pSecurity, source->m_wPeriod, source->m_strKey);
    } else if (replace) {
        chart->DeleteAllObjects();
    }
    chart->MergeObjects(source, temporary);
    for (CPaintObject* o : chart->m_arrObjects)
        o->m_pSecurity = chart->m_pSecurity;
    if (!temporary)
        SetModified();
}

BOOL CPaintObjList::RemoveChart(CChartPaintObj* chart)
{
    // The pointer is only compared until it is found in the list, so an unknown one is neither
    // read nor deleted.
    auto it = std::find(m_arrCharts.begin(), m_arrCharts.end(), chart);
    if (it == m_arrCharts.end())
        return FALSE;
    m_arrCharts.erase(it);
    delete chart;
    // Raised before the refresh, so that the callback already sees the new generation.
    ++m_nGeneration;
    SetModified();
    RefreshCharts(TRUE, TRUE);
    return TRUE;
}

// Does not mark the list as modified, since loading goes through here too. A caller that removes
// drawings for the user calls SetModified itself.
void CPaintObjList::DeleteAllCharts()
{
    DeleteAll(m_arrCharts);
    ++m_nGeneration;
    RefreshCharts(TRUE, TRUE);
}

void CPaintObjList::DeleteAllKindParams()
{
    DeleteAll(m_arrParams);
}

void CPaintObjList::DeleteEditingObjects()
{
    // The callback runs while the drawings still exist, which lets whoever holds a pointer to one
    // let go of it in time.
    if (!m_arrEditing.empty() && m_onEditingDropping)
        m_onEditingDropping();
    DeleteAll(m_arrEditing);
}

BOOL CPaintObjList::Clear()
{
    DeleteAllCharts();
    DeleteAllKindParams();
    DeleteEditingObjects();
    return TRUE;
}

void CPaintObjList::RefreshCharts(BOOL reattach, BOOL repaint)
{
    if (m_onChartsChanged)
        m_onChartsChanged(reattach != 0, repaint != 0);
}

CPaintObjParam* CPaintObjList::FindKindParam(int kind) const
{
    for (CPaintObjParam* p : m_arrParams)
        if (static_cast<int>(p->m_nKind) == kind)
            return p;
    return nullptr;
}

// Leaves the object as it is when its kind has no stored default. Otherwise both arrays are copied
// whole, not just the values counted, so the object's arrays must be at least as long as the 20
// entries here.
void CPaintObjList::ApplyKindParam(CPaintObject* object) const
{
    const CPaintObjParam* p = object ? FindKindParam(object->m_nKind) : nullptr;
    if (!p)
        return;
    object->m_crColour = p->m_crColour;
    object->m_nPenStyle = static_cast<int>(p->m_nPenStyle);
    object->m_nPenWidth = static_cast<int>(p->m_nPenWidth);
    object->m_nParamCount = p->m_nValueCount;
    object->m_dwFlags = p->m_dwFlags;
    std::copy(std::begin(p->m_fValues), std::end(p->m_fValues), object->m_fParam);
    object->m_nExtraCount = p->m_nExtraCount;
    std::copy(std::begin(p->m_extra), std::end(p->m_extra), object->m_extra);
}

// The reverse of ApplyKindParam: the object's style becomes the default for new drawings of its
// kind. An existing entry is overwritten, which keeps one per kind.
BOOL CPaintObjList::SetKindDefaults(const CPaintObject* object)
{
    if (!object)
        return FALSE;
    CPaintObjParam* p = FindKindParam(object->m_nKind);
    if (!p) {
        p = new CPaintObjParam;
        p->m_nKind = static_cast<uint32_t>(object->m_nKind);
        m_arrParams.push_back(p);
    }
    p->m_crColour = object->m_crColour;
    p->m_nPenStyle = static_cast<uint32_t>(object->m_nPenStyle);
    p->m_nPenWidth = static_cast<uint32_t>(object->m_nPenWidth);
    p->m_nValueCount = object->m_nParamCount;
    p->m_dwFlags = object->m_dwFlags;
    std::copy(std::begin(object->m_fParam), std::end(object->m_fParam), p->m_fValues);
    p->m_nExtraCount = object->m_nExtraCount;
    std::copy(std::begin(object->m_extra), std::end(object->m_extra), p->m_extra);
    SetModified();
    return TRUE;
}

// The list keeps ownership of the new drawing. To put it into a set, detach it first, or both
// would delete it.
CPaintObject* CPaintObjList::NewPaintObject(int kind, CSecurities* security)
{
    if (!security)
        return nullptr;
    auto* object = new CPaintObject(kind);
    ApplyKindParam(object);
    object->m_pSecurity = security;
    m_arrEditing.push_back(object);
    return object;
}

// On TRUE the caller owns the drawing, as nothing is deleted here. FALSE means it was not being
// edited in this list.
BOOL CPaintObjList::DetachEditingObject(CPaintObject* object)
{
    auto it = std::find(m_arrEditing.begin(), m_arrEditing.end(), object);
    if (it == m_arrEditing.end())
        return FALSE;
    m_arrEditing.erase(it);
    return TRUE;
}

// Recounts from zero and returns whether there are any alerts. With registerThem FALSE, or without
// a registrar, it only counts, and ReleaseTrendLineAlertsForReplace relies on that count.
BOOL CPaintObjList::RegisterLineAlerts(BOOL registerThem)
{
    m_nLineAlertCount = 0;
    for (CChartPaintObj* chart : m_arrCharts) {
        if (!chart->m_pSecurity)
            continue;
        for (CPaintObject* o : chart->m_arrObjects) {
            // The first parameter is truncated before the test, so 0.9 counts as off and 1.0 as
            // on.
            if (o->m_nKind != 12 || TruncPixel(o->m_fParam[0]) == 0)
                continue;
            ++m_nLineAlertCount;
            if (registerThem && g_registrar)
                g_registrar->AddTrendLineAlert(o, chart->m_wPeriod, o->m_pSecurity);
        }
    }
    return m_nLineAlertCount > 0;
}
