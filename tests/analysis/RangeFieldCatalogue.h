#pragma once
// A field catalogue that knows the range fields a test shows and nothing
// else of the services: for tests whose day bars come from the history
// stores through CDayBarFieldTexts.

#include "securities/FieldText.h"

#include <algorithm>
#include <string>
#include <vector>

class CRangeFieldCatalogue : public IFieldTextServices {
public:
    explicit CRangeFieldCatalogue(std::vector<uint32_t> fields) : m_fields(std::move(fields)) {}
    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override
    {
        if (std::find(m_fields.begin(), m_fields.end(), fieldId) == m_fields.end())
            return false;
        info.caption = "F" + std::to_string(fieldId);
        return true;
    }
    void GetRealCell(CSecurities&, uint32_t, std::string&, uint32_t&, float&) override {}
    bool LoadDayBars(CSecurities&, std::vector<SHisData>&) override { return false; }
    bool FillDayBars(CSecurities&, std::vector<SHisData>&) override { return false; }
    bool IsAlternateExRightsAdjust() override { return false; }
    bool BuildAlternateDayBars(CSecurities&, std::vector<SHisData>&) override { return false; }
    double CalcVectorCandleSlope(const std::vector<double>&, const std::vector<double>&, int) override { return 0; }

private:
    std::vector<uint32_t> m_fields;
};
