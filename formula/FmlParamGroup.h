#pragma once
// Parameter sets: a user's own parameter values of a formula for one chart
// period, kept program-wide in User/fmlparam.dat. A set is bound to its
// formula object; sets whose formula is gone are dropped at the next load.

#include "foundation/objmodel/QVObject.h"
#include "platform/save/PendingSave.h"

#include <cstdint>
#include <string>

class CFormulaObject;
class CFormulaTree;

class CFormulaParam : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CFormulaParam)
public:
    static constexpr uint32_t kMaxValues = 16;

    CFormulaParam() = default;
    // Bound to formula, with its name, kind, parameter count and defaults.
    CFormulaParam(CFormulaObject* formula, uint16_t period);

    // Copies value-count floats.
    void SetValues(const float* values);
    void Serialize(CArchive& ar) override;

    uint16_t m_wPeriod = 0;
    uint32_t m_dwFormulaKind = 0xFFFFFFFFu; // -1: unset
    uint32_t m_dwValueCount = 0;
    float m_fValues[kMaxValues] = {};
    std::string m_strFormulaName;
    CFormulaObject* m_pFormula = nullptr; // run time only
};

class CFmlParamGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CFmlParamGroup)
public:
    CFmlParamGroup();
    ~CFmlParamGroup() override { DeleteAll(); }

    // The tree in which loaded sets look up their formulas.
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    // The folder that holds User/ (the data root by default).
    void SetRootFolder(const std::string& folder) { m_strRoot = folder; }
    std::string FilePath() const;

    CFormulaParam* GetParam(int index) const { return GetAtAs<CFormulaParam>(index); }
    // The first set bound to that very formula object with that period.
    CFormulaParam* FindParam(const CFormulaObject* formula, uint16_t period) const;
    const float* FindParamValues(const CFormulaObject* formula, uint16_t period) const;

    int Load();
    int Save();
    // A user's parameter set stored: modified, and fmlparam.dat written soon
    // after; false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    void Serialize(CArchive& ar) override;

private:
    CFormulaTree* m_pTree = nullptr;
    std::string m_strRoot;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
};
