#pragma once
// The field texts' day bars from the history stores: the range-statistics
// and history reports compute their figures from them. Every other question
// goes to the services installed before (the quote lists' catalogue and
// cells). The bars are loaded into a list of their own, so several workers
// may load at once.

#include "securities/FieldText.h"

class CDayBarFieldTexts : public IFieldTextServices {
public:
    explicit CDayBarFieldTexts(IFieldTextServices* rest) : m_pRest(rest) {}

    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override
    {
        return m_pRest && m_pRest->FindFieldDef(fieldId, info);
    }
    void GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text, uint32_t& style, float& value) override
    {
        if (m_pRest)
            m_pRest->GetRealCell(security, fieldId, text, style, value);
    }
    // Day bars adjusted forward by difference whatever the settings say,
    // today's bar appended;
    // the earlier services' when they have some.
    bool LoadDayBars(CSecurities& security, std::vector<SHisData>& bars) override;
    void PreloadDayBars(std::span<CSecurities* const> securities) override;
    bool FillDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->FillDayBars(security, bars) ? true : LoadDayBars(security, bars);
    }
    bool IsAlternateExRightsAdjust() override { return m_pRest && m_pRest->IsAlternateExRightsAdjust(); }
    bool BuildAlternateDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->BuildAlternateDayBars(security, bars);
    }
    double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>& lows, int length) override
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
