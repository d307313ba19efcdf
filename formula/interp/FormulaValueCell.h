#pragma once
// One cell of the interpreter's value stack: a number, a series or a text.
// The series object stays with the cell when it is popped and is reused by
// the next push of a series into it.
//
// A series cell may instead read a series kept elsewhere in place (view): a
// price field's or a variable's, pushed as the argument of a function that
// only reads it, so that the values are not copied. Series() gives the cell
// its own copy first, so nothing that changes a cell reaches the viewed one.

#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdint>
#include <memory>
#include <string>

struct FormulaValueCell {
    uint32_t kind = FML_VALUE_NUMBER;
    std::string text;
    std::unique_ptr<CDataObjArr> series;
    const CDataObjArr* view = nullptr;
    float number = 0;

    bool IsNumber() const { return kind == FML_VALUE_NUMBER; }
    bool IsSeries() const { return kind == FML_VALUE_SERIES; }
    bool IsString() const { return kind == FML_VALUE_STRING; }
    CDataObjArr* Series()
    {
        if (!series)
            series = std::make_unique<CDataObjArr>();
        if (view) {
            series->CopyFrom(*view);
            view = nullptr;
        }
        return series.get();
    }
    // The values of a series cell for reading, viewed or its own.
    const CDataObjArr* ReadSeries() { return view ? view : Series(); }
};
