#pragma once
// One output line of a formula: its name and drawing attributes (written by
// the compiler) and, after a run, its values or its drawing-call data.

#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdint>
#include <memory>
#include <string>

class CDrawFncData;

class CFormulaResultObj {
public:
    CFormulaResultObj() = default;
    virtual ~CFormulaResultObj() = default;

    // Name, attribute bytes, colour and kind; neither values nor drawing data.
    void CopyAttributesFrom(const CFormulaResultObj& other);
    // The values, created on first use.
    CDataObjArr* Values();

    std::string m_strName;
    int8_t m_nThick = 0;       // LINETHICKn 2n, PXUPn n, PXDNn -n
    uint8_t m_nPrecision = 0;  // PRECISIONn n+1; 0 = not given
    uint8_t m_nShift = 0;      // bars drawn to the right
    int8_t m_nStyle = 1;       // low byte of the style word's id, or -n for ALIGNn
    uint32_t m_dwColour = kAutomaticColour; // 0xFFFFFFFF = not given
    uint16_t m_wKind = FML_LINE_VALUES;
    CDrawFncData* m_pDrawData = nullptr;   // the interpreter's, not owned
    std::unique_ptr<CDataObjArr> m_pValues;
};

// One entry of a formula's reference table: referenced formula and output
// (or extension library and function, or security code and field).
struct FormulaReference {
    std::string m_strFormulaName;
    std::string m_strOutputName;
};
