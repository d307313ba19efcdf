#pragma once
// The securities' field texts ask for the vector K-line slope through
// IFieldTextServices; this answers that one question with CalcVectorSlope
// and passes every other on to the services installed before.

#include "securities/FieldTextServicesLink.h"

class CVectorSlopeFieldTexts : public CFieldTextServicesLink {
public:
    explicit CVectorSlopeFieldTexts(IFieldTextServices* rest = nullptr) : CFieldTextServicesLink(rest) {}

    // length: the scale argument of CalcVectorSlope (57 lets the bar count choose).
    double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>& lows,
                                 int length) override;
};
