#include "alerts/AlertResult.h"

#include "platform/core/Archive.h"
#include "securities/Securities.h"

#include <memory>

namespace {

// The smallest stored result: versions, two empty texts, the fixed words.
constexpr uint64_t kMinResultBytes = 2 + 2 + 1 + 1 + 4 + 4 + 4 + 4 + 4 + 16 + 20;

} // namespace

CAlertResultItem::CAlertResultItem() = default;

std::string CAlertResultItem::FullCode() const
{
    return m_pSecurity ? m_pSecurity->GetFullCode() : m_strFullCode;
}

void CAlertResultItem::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << FullCode() << m_strConditionName << m_dwReserved[0] << m_dwReserved[1] << m_fPrice << m_tTime
           << m_dwNDayBits;
        for (float v : m_fNDayValues)
            ar << v;
        ar.Write(m_reserved.data(), m_reserved.size());
        return;
    }
    ar >> m_strFullCode >> m_strConditionName >> m_dwReserved[0] >> m_dwReserved[1] >> m_fPrice >> m_tTime
        >> m_dwNDayBits;
    for (float& v : m_fNDayValues)
        ar >> v;
    ar.ReadExact(m_reserved.data(), m_reserved.size());
}

CAlertResultGroup::CAlertResultGroup()
{
    m_bVersioned = 1;
}

CAlertResultGroup::~CAlertResultGroup()
{
    DeleteAll();
}

void CAlertResultGroup::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(GetCount());
        for (int i = 0; i < GetCount(); ++i)
            GetResult(i)->Serialize(ar);
        return;
    }
    DeleteAll();
    uint32_t count = 0;
    ar >> count;
    if (uint64_t(count) * kMinResultBytes > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        auto result = std::make_unique<CAlertResultItem>();
        result->Serialize(ar);
        Add(result.release());
    }
}
