#pragma once
// One cell of the interpreter's value stack: a number, a series or a text.
// The series object stays with the cell when it is popped and is reused by
// the next push of a series into it.

#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdint>
#include <memory>
#include <string>

struct FormulaValueCell {
    uint32_t kind = FML_VALUE_NUMBER;
    std::string text;
    std::unique_ptr<CDataObjArr> series;
    float number = 0;

    bool IsNumber() const { return kind == FML_VALUE_NUMBER; }
    bool IsSeries() const { return kind == FML_VALUE_SERIES; }
    bool IsString() const { return kind == FML_VALUE_STRING; }
    CDataObjArr* Series()
    {
        if (!series)
            series = std::make_unique<CDataObjArr>();
        return series.get();
    }
};
