#pragma once
// The securities' field texts ask later parts of the program for the field
// catalogue and the quote cell texts (IFieldTextServices). This answers those
// two from the quote lists and passes every other question on to the rest
// of the program's services (the bars, the vector candle slope), which the
// shell gives; without them those answers are "nothing".

#include "securities/FieldText.h"

class CQuoteFieldTextServices : public IFieldTextServices {
public:
    explicit CQuoteFieldTextServices(IFieldTextServices* rest = nullptr) : m_pRest(rest) {}

    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override;
    void GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text, uint32_t& style,
                     float& value) override;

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

private:
    IFieldTextServices* m_pRest;
};
