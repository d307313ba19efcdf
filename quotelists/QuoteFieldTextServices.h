#pragma once
// The securities' field texts ask later parts of the program for the field
// catalogue and the quote cell texts (IFieldTextServices). This answers those
// two from the quote lists and passes every other question on to the rest
// of the program's services (the bars, the vector candle slope), which the
// shell gives; without them those answers are "nothing".

#include "securities/FieldTextServicesLink.h"

class CQuoteFieldTextServices : public CFieldTextServicesLink {
public:
    explicit CQuoteFieldTextServices(IFieldTextServices* rest = nullptr) : CFieldTextServicesLink(rest) {}

    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override;
    void GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text, uint32_t& style,
                     float& value) override;
};
