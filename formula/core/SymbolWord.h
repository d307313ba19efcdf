#pragma once
// A symbol record of the formula being compiled or run: one per parameter,
// variable and output line, parameters first in declaration order, then the
// others in order of first appearance (an unnamed output has an empty name).

#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"
#include "platform/core/RuntimeClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum SymbolState : uint32_t {
    SYMBOL_CREATED_BY_USE = 0,
    SYMBOL_ASSIGNED = 1,
    SYMBOL_PARAMETER = 2,
};

// The smallest positive normal float (bits 0x00800000): the value a symbol
// holds before anything is assigned, and the marker of "no value".
inline constexpr uint32_t kNoValueMarkerBits = 0x00800000;
float NoValueMarker();

class CBaseSymbolWord : public CObject {
public:
    CBaseSymbolWord();
    ~CBaseSymbolWord() override = default;

    std::string m_strName;         // upper-cased
    uint32_t m_dwState = SYMBOL_CREATED_BY_USE;
    int8_t m_nWidth = 0;           // LINETHICK / PXUP / PXDN value
    uint8_t m_nPrecision = 0;
    uint8_t m_nShift = 0;
    int8_t m_nStyle = 1;           // line style or -n for ALIGNn
    uint32_t m_dwColour = kAutomaticColour;
    uint16_t m_wDrawFlag = 0;
    uint32_t m_bOutput = 0;
    uint32_t m_dwElementCount = 0;
    uint32_t m_dwValueKind = FML_VALUE_NUMBER;
    uint32_t m_dwDrawIndex = 0;
    std::unique_ptr<CDataObjArr> m_pSeries;
    float m_fValue;
    std::string m_strText;
    uint32_t m_bArray = 0;
    std::vector<float> m_arrNumbers;
    std::vector<std::string> m_arrStrings;

    // The symbol's series, created on first use.
    CDataObjArr* Series();
};
