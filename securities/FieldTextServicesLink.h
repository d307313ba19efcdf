#pragma once
// The field-text services are a chain: each part of the program answers the
// questions it knows and hands every other one to the services installed
// before it. This link forwards everything, so a part overrides only its own
// answers; without a rest the answers are "nothing".

#include "securities/FieldText.h"

class CFieldTextServicesLink : public IFieldTextServices {
public:
    explicit CFieldTextServicesLink(IFieldTextServices* rest = nullptr) : m_pRest(rest) {}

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
    double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>& lows,
                                 int length) override
    {
        return m_pRest ? m_pRest->CalcVectorCandleSlope(highs, lows, length) : 0.0;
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
