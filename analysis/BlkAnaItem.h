#pragma once
// One column of a block analysis: a short formula-language expression over
// a security's quote fields (such as "DYNAINFO(7)"), the bar cycle it runs
// on, how the member values of a block are condensed (BlkAnaAggregation.h),
// how many of the smallest members take part, and how the value is shown.

#include "foundation/objmodel/QVObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBlkAnaObj;
class CIndiAnaysisFormula;

class CBlkAnaItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CBlkAnaItem)
public:
    static constexpr int kMaxParams = 16;

    CBlkAnaItem();
    ~CBlkAnaItem() override;
    CBlkAnaItem(const CBlkAnaItem&) = delete;
    CBlkAnaItem& operator=(const CBlkAnaItem&) = delete;

    // Version words, u16 cycle, u16 aggregation, caption, expression, u32 top
    // count, u32 display format, u32 parameter count, 16 f32 values. A record
    // claiming more than 16 parameters is refused (CArchiveException).
    void Serialize(CArchive& ar) override;
    // Everything but the compiled formula, which the copy has none of.
    void CopyFrom(const CBlkAnaItem& other);

    CIndiAnaysisFormula* GetFormula() const { return m_pFormula.get(); }
    CIndiAnaysisFormula* GetOrCreateFormula();

    uint16_t m_wCycle = 8;
    uint16_t m_wAggregation = 0;
    std::string m_strCaption;
    std::string m_strExpression;
    int32_t m_nTopCount = 0;   // 0: every member
    int32_t m_nFormat = 0;     // 0..4, see CBlkAnaObj::FormatValue
    CBlkAnaObj* m_pOwner = nullptr;
    std::array<float, kMaxParams> m_arrParams{};
    uint32_t m_nParamCount = 0;
    // The output line whose value is taken; not stored (an item made from a
    // star field's formula axis takes the line the user chose).
    uint16_t m_wLine = 0;

private:
    std::unique_ptr<CIndiAnaysisFormula> m_pFormula;
};
