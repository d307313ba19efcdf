#pragma once
// All output series of one formula in one pane: their value range, the
// formula's reference lines and the parameter values it runs with.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <string>
#include <vector>

class CChartObjArr;
class CCoordinateAxis;
class CFormulaObject;
class IChartSeriesOwner;
class SChartDataList;

// The formula's display flag that limits the axis to its reference lines ("限制坐标").
constexpr uint32_t kFormulaLimitsAxis = 0x04;

class CObjArrGroup : public CQVObject {
public:
    static constexpr int kMaxParams = 16;

    explicit CObjArrGroup(IChartSeriesOwner* owner);
    ~CObjArrGroup() override;
    CObjArrGroup(const CObjArrGroup&) = delete;
    CObjArrGroup& operator=(const CObjArrGroup&) = delete;

    CChartObjArr* CreateObjArr(int style, SChartDataList* list);
    BOOL SetRefLines(std::vector<float> values);
    // The range of the visible parts of the series; FALSE when none has one.
    BOOL CalcValueRange();
    // Sets the value axis from the range (or from the reference lines when the formula limits the axis).
    void ApplyValueRange();
    void ClearObjArrs();
    void ResetParamValues();
    void SetParamValues(const float* values);
    BOOL FindObjArr(const CChartObjArr* series, int& index) const;
    std::string GetFormulaName() const;
    // "(12,26,9)" of the parameter values; empty without parameters. Kept
    // while the count and the values stay the same bit for bit: every paint
    // of the pane's title (a new tick paints it in several pieces, and
    // measures it first) asks for it again.
    const std::string& ParamText() const;

    CFormulaObject* m_pFormula = nullptr;
    std::vector<float> m_arrRefValues;
    BOOL m_bHasRefValues = FALSE;
    float m_fLowestRef = 0;
    float m_fHighestRef = 0;
    float m_fRangeMax = 0;
    float m_fRangeMin = 0;
    CCoordinateAxis* m_pValueAxis = nullptr;
    std::vector<CChartObjArr*> m_arrObjArrs;
    int m_nRunError = 0;
    // What the run that ended over its budget ran with (formula, code,
    // parameters, security, period, bars); the run is not repeated while
    // they stay the same. Empty after any other outcome.
    std::string m_strFailedRun;
    int m_nParamCount = 0;
    BOOL m_bExplains = FALSE;
    CRect m_rcTitleName;
    CRect m_rcTitleParams;
    IChartSeriesOwner* m_pOwner = nullptr;
    float m_fParamValues[kMaxParams] = {};

private:
    // The parameter text and the count and values it was made of.
    mutable std::string m_strParamText;
    mutable int m_nParamTextCount = 0;
    mutable float m_fParamTextValues[kMaxParams] = {};
};
