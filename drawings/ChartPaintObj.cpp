/*
 * Keeps the drawings of one chart and the default style of one drawing kind, and moves both to and
 * from the archive. A set deletes the drawings it holds, so whatever is read, merged or appended
 * belongs to it from then on. Trend-line alerts refer to the same objects by pointer, which is why
 * both ways of deleting drawings tell the alert registrar before any memory is freed. Counts read
 * from a file are checked against the bytes left before they drive a loop.
 */
#include "drawings/ChartPaintObj.h"

#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CChartPaintObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CPaintObjParam, CQVArchiveObj)

namespace {

// The smallest drawing record: versions, anchor count, kind, parameter
// count, extra count, colour, pen width and pen style.
constexpr uint32_t kMinObjectBytes = 32;

} // namespace

// Dividing the remaining bytes avoids the overflow that count times itemBytes could run into. With
// 100 bytes left and items of 32 bytes the limit is 3, so a count of 4 throws.
uint32_t ReadBoundedCount(CArchive& ar, uint32_t count, uint32_t itemBytes)
{
    if (itemBytes > 0 && count > ar.RemainingBytes() / itemBytes)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    return count;
}

std::string DrawingCycleName(int period)
{
    static const char* const kNames[] = {"",       "实时",   "分笔",   "1分钟", "5分钟", "15分钟",
                                         "30分钟", "60分钟", "日线",   "周线",  "月线",  "年线",
                                         "季线",   "半年线", "多秒线", "多分钟线", "多日线"};
    return period >= 0 && period < static_cast<int>(std::size(kNames)) ? kNames[period] : "";
}

CChartPaintObj::CChartPaintObj() = default;

CChartPaintObj::~CChartPaintObj()
{
    DeleteAllObjects();
}

void CChartPaintObj::Serialize(CArchive& ar)
{
    SerializeRecord(ar, CSecuritiesList::GetGlobal(), true);
}

// The securities and flagsWord arguments matter only for reading: storing writes each drawing with
// its flags word whatever is passed. The fields must be written and read in the same order, as
// nothing in the stream names them.
void CChartPaintObj::SerializeRecord(CArchive& ar, const CSecuritiesList* securities, bool flagsWord)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wPeriod << m_strKey;
        ar << static_cast<uint32_t>(m_pSecurity ? 1 : 0);
        if (m_pSecurity)
            ar << m_pSecurity->GetFullCode();
        // The count uses the same m_bPersist test as the loop that writes the drawings. If the two
        // differed, a reader would lose its place in the stream.
        const auto persistent = static_cast<uint32_t>(
            std::count_if(m_arrObjects.begin(), m_arrObjects.end(), [](const CPaintObject* o) { return o->m_bPersist; }));
        ar << persistent;
        for (CPaintObject* o : m_arrObjects)
            if (o->m_bPersist)
                o->SerializeRecord(ar, true);
        return;
    }
    uint32_t hasSecurity = 0, count = 0;
    ar >> m_wPeriod >> m_strKey >> hasSecurity;
    m_pSecurity = nullptr;
    if (hasSecurity) {
        // The code is read even when there is no list to look it up in, because the fields after
        // it depend on the position. An unknown code leaves the security null.
        const std::string code = ar.ReadString();
        m_pSecurity = securities ? securities->FindSecurity(code) : nullptr;
    }
    ar >> count;
    // Checked before the old drawings are deleted, so an impossible count throws while they are
    // still there.
    ReadBoundedCount(ar, count, kMinObjectBytes);
    DeleteAllObjects();
    for (uint32_t i = 0; i < count; ++i) {
        // The unique_ptr frees a half-read drawing if the archive throws. Those already appended
        // stay with the set, whose destructor deletes them.
        auto object = std::make_unique<CPaintObject>();
        object->SerializeRecord(ar, flagsWord);
        object->ApplyDefaultLevels();
        object->m_pSecurity = m_pSecurity;
        m_arrObjects.push_back(object.release());
    }
}

std::string CChartPaintObj::GetKeyText() const
{
    if (!m_pSecurity)
        return "";
    return Format("%s-%s-%s-%s", m_pSecurity->GetFullCode().c_str(), m_pSecurity->GetName().c_str(),
                  DrawingCycleName(m_wPeriod).c_str(), m_strKey.c_str());
}

std::string CChartPaintObj::ExportText() const
{
    std::string text;
    for (const CPaintObject* o : m_arrObjects) {
        text += PaintKindName(o->m_nKind) + "\r\n";
        for (int i = 0; i < o->m_nAnchorCount; ++i) {
            const ChinaDateTime t = ToChinaTime(o->m_dwTime[i]);
            text += Format("\t%04d-%02d-%02d\t%.0f\t%.2f\r\n", t.year, t.month, t.day, o->m_fBarPos[i],
                           o->m_fValue[i]);
        }
    }
    return text;
}

BOOL CChartPaintObj::ContainsObject(const CPaintObject* object) const
{
    return object && std::find(m_arrObjects.begin(), m_arrObjects.end(), object) != m_arrObjects.end();
}

void CChartPaintObj::DeleteAllObjects()
{
    // The alerts hold drawings by pointer: they let go first.
    if (!m_arrObjects.empty())
        if (ILineAlertRegistrar* alerts = GetLineAlertRegistrar())
            alerts->DetachTrendLineAlerts(this);
    for (CPaintObject* o : m_arrObjects)
        delete o;
    m_arrObjects.clear();
}

// Each candidate is compared with the set as it grows, so two equal drawings within the source are
// added only once. The source keeps its own objects, since only copies are appended.
int CChartPaintObj::MergeObjects(const CChartPaintObj* source, BOOL temporary)
{
    if (!source)
        return 0;
    int added = 0;
    for (const CPaintObject* o : source->m_arrObjects) {
        const bool present = std::any_of(m_arrObjects.begin(), m_arrObjects.end(),
                                         [o](const CPaintObject* mine) { return mine->IsSameAs(o); });
        if (present)
            continue;
        auto copy = std::make_unique<CPaintObject>();
        copy->CopyFrom(o);
        copy->m_bPersist = temporary ? 0 : 1;
        m_arrObjects.push_back(copy.release());
        ++added;
    }
    return added;
}

IPaneDrawing* CChartPaintObj::DrawingAt(int index) const
{
    return index >= 0 && index < DrawingCount() ? m_arrObjects[index] : nullptr;
}

// The set takes ownership: the drawing is deleted with the set or by DeleteDrawing, so the caller
// must not delete it.
void CChartPaintObj::AppendDrawing(IPaneDrawing* drawing)
{
    // Every drawing a pane hands in is one of ours.
    if (drawing)
        m_arrObjects.push_back(static_cast<CPaintObject*>(drawing));
}

bool CChartPaintObj::DeleteDrawing(IPaneDrawing* drawing)
{
    // A drawing this set does not hold is left untouched, and the caller gets false.
    auto it = std::find(m_arrObjects.begin(), m_arrObjects.end(), drawing);
    if (it == m_arrObjects.end())
        return false;
    CPaintObject* object = *it;
    // The object leaves the list first but is deleted last, because the registrar still needs a
    // valid pointer to detach its alert.
    m_arrObjects.erase(it);
    if (ILineAlertRegistrar* alerts = GetLineAlertRegistrar())
        alerts->DetachTrendLineAlert(object);
    delete object;
    return true;
}

void CPaintObjParam::Serialize(CArchive& ar)
{
    SerializeRecord(ar, true);
}

// Without the flags word, reading leaves m_dwFlags as it was, which is 0 for a new object.
void CPaintObjParam::SerializeRecord(CArchive& ar, bool flagsWord)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nKind << m_crColour << m_nPenWidth << m_nPenStyle << m_dwFlags;
        // The counts are public fields, so they are held to the array size before they bound the
        // loops. A count of 25 writes 20 values, and the number written ahead of them is 20 as
        // well.
        const int values = std::clamp(m_nValueCount, 0, 20), extras = std::clamp(m_nExtraCount, 0, 20);
        ar << static_cast<uint32_t>(values);
        for (int i = 0; i < values; ++i)
            ar << m_fValues[i];
        ar << static_cast<uint32_t>(extras);
        for (int i = 0; i < extras; ++i)
            ar << m_extra[i];
        return;
    }
    ar >> m_nKind >> m_crColour >> m_nPenWidth >> m_nPenStyle;
    if (flagsWord)
        ar >> m_dwFlags;
    m_nValueCount = ReadCountedValues(ar, m_fValues);
    m_nExtraCount = ReadCountedValues(ar, m_extra);
}
