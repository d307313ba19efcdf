#pragma once
// The securities' field texts ask for the vector K-line slope through
// IFieldTextServices; this answers that one question with CalcVectorSlope
// and passes every other on to the services installed before.

#include "securities/FieldText.h"

class CVectorSlopeFieldTexts : public IFieldTextServices {
public:
    explicit CVectorSlopeFieldTexts(IFieldTextServices* rest = nullptr) : m_pRest(rest) {}

    // length: the scale argument of CalcVectorSlope (57 lets the bar count choose).
    double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>& lows,
                                 int length) override;

    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override
    {
        return m_pRest && m_pRest->FindFieldDef(fieldId, info);
    }
    void GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text, uint32_t& style,
                     float& value) override
    {
        if (m_pRest)
            m_pRest->GetRealCell(security, fieldId, text, style, value);
    }
    bool LoadDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->LoadDayBars(security, bars);
    }
    void PreloadDayBars(std::span<CSecurities* const> securities) override
    {
        if (m_pRest)
            m_pRest->PreloadDayBars(securities);
    }
    bool FillDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->FillDayBars(security, bars);
    }
    bool IsAlternateExRightsAdjust() override { return m_pRest && m_pRest->IsAlternateExRightsAdjust(); }
    bool BuildAlternateDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->BuildAlternateDayBars(security, bars);
    }
    int GetMovingCostDays() override { return m_pRest ? m_pRest->GetMovingCostDays() : 100; }
    uint32_t GetDefaultTextColor() override
    {
        return m_pRest ? m_pRest->GetDefaultTextColor() : IFieldTextServices::GetDefaultTextColor();
    }

    IFieldTextServices* Rest() const { return m_pRest; }

private:
    IFieldTextServices* m_pRest;
};
