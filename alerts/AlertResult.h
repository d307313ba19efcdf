#pragma once
// The alerts that fired, oldest first. A result outlives its condition and
// its security: it keeps the condition's name and the security's full code,
// so results whose condition was removed (keeping its results) or whose
// security is unknown at load are kept and written back.

#include "foundation/objmodel/QVObject.h"

#include <array>
#include <cstdint>
#include <string>

class CAlertCondition;
class CSecurities;

class CAlertResultItem : public CQVArchiveObj {
public:
    CAlertResultItem();
    // The full code: the security's, else the one read for an unknown security.
    std::string FullCode() const;
    void Serialize(CArchive& ar) override;

    CAlertCondition* m_pCondition = nullptr; // null once the condition is gone
    CSecurities* m_pSecurity = nullptr;      // null for a code no market knows
    std::string m_strFullCode;               // kept for an unknown security
    std::string m_strConditionName;
    float m_fPrice = 0;
    uint32_t m_tTime = 0;                    // seconds since 1970
    uint32_t m_dwReserved[2] = {0, 0};
    uint32_t m_dwNDayBits = 0;
    std::array<float, 4> m_fNDayValues{};
    std::array<uint8_t, 20> m_reserved{};    // zeros in files we write; kept as read
};

class CAlertResultGroup : public CQVObjGroup {
public:
    CAlertResultGroup();
    ~CAlertResultGroup() override;
    CAlertResultItem* GetResult(int index) const { return GetAtAs<CAlertResultItem>(index); }
    // Storing writes every result; loading reads them into fresh results
    // (the caller resolves their links).
    void Serialize(CArchive& ar) override;
};
