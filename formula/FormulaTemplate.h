#pragma once
// An indicator template: the pane set of a chart (how many panes, how high
// each is, which formula with which parameter values each shows, and what
// the price pane carries besides), kept as one file per template in the
// user's template folder ("itl" for K-line charts, "itd" for intraday ones).
//
// Formulas are stored by name and looked up in the formula tree when read
// (ResolveFormulas); a name the tree no longer has reads as "N/A".

#include "foundation/objmodel/QVObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

// A pane without a formula.
inline constexpr const char* kTemplateNoFormula = "N/A";

// One entry of a list of formulas: a formula by name and class (0 indicator,
// 1 screening, 2 trading system, 3 colour candle). Has no storage of its own.
class CCommonFormulaObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CCommonFormulaObj)
public:
    CCommonFormulaObj() = default;
    void CopyFrom(const CCommonFormulaObj& other);

    std::string m_strName = kTemplateNoFormula;
    uint32_t m_dwClass = 0;
    CFormulaObject* m_pFormula = nullptr; // looked up, never owned
};

// One pane of a template.
class CFormulaTemplObj : public CCommonFormulaObj {
    QV_DECLARE_DYNCREATE(CFormulaTemplObj)
public:
    static constexpr uint32_t kMaxValues = 16;
    // What the price pane carries besides its main indicator, by formula class 1..3.
    static constexpr int kExtraCount = 3;

    CFormulaTemplObj() = default;
    void CopyFrom(const CFormulaTemplObj& other);
    void Serialize(CArchive& ar) override;
    // Formulas by name and class; unknown names become "N/A".
    void ResolveFormulas(const CFormulaTree* tree);

    uint32_t m_dwPane = 0;
    uint32_t m_dwParamCount = 0;
    float m_fParams[kMaxValues] = {};
    uint32_t m_bPricePane = 0;
    uint32_t m_dwPriceValue = 1;
    std::vector<std::string> m_arrOverlayCodes; // full codes of the overlaid securities
    std::string m_strExtraNames[kExtraCount] = {kTemplateNoFormula, kTemplateNoFormula, kTemplateNoFormula};
    CFormulaObject* m_pExtraFormulas[kExtraCount] = {};
};

class CFormulaTemplItem : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CFormulaTemplItem)
public:
    static constexpr uint32_t kMaxPanes = 9;

    CFormulaTemplItem();
    ~CFormulaTemplItem() override { DeleteAll(); }

    void CopyFrom(const CFormulaTemplItem& other);
    // No panes, count 0, weights 0; name, scope and chart kind stay.
    void Clear();
    bool IsEmpty() const { return GetCount() == 0; }

    CFormulaTemplObj* GetPane(int i) const { return GetAtAs<CFormulaTemplObj>(i); }
    // The pane object of pane number `pane`, null when the template has none.
    CFormulaTemplObj* FindPane(uint32_t pane) const;
    CFormulaTemplObj* AddPane();

    // "<folder>/<name>.<ext>", or "<folder>/<scope key>/<name>.<ext>" for a
    // template bound to a kind or a security; the sub-folder is created.
    // Empty (nothing created) when the name or the key cannot be a file name.
    std::string BuildFilePath(const std::string& folder);
    const std::string& GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const std::string& path) { m_strFilePath = path; }
    // The item's file; 1 when written.
    int Save();
    // Reads path; the panes' formulas are looked up in tree. 1 when read.
    int Load(const std::string& path, const CFormulaTree* tree);

    void Serialize(CArchive& ar) override;

    std::string m_strName;
    std::string m_strScopeKey;
    uint32_t m_dwPaneCount = 0;
    uint32_t m_dwScope = 0;     // 0 every security, 1 one kind of security, 2 one security
    uint32_t m_dwChartKind = 0; // 0 K-line, 1 intraday
    std::array<float, kMaxPanes> m_fWeights{};

private:
    std::string m_strFilePath;
};

// The built-in height weight of pane i in a stack of n panes: the price pane
// 1.0, the others 0.3 (2 panes), 0.23 (3), 0.22 (4), 0.18 (5), 0.15 (6 to 9),
// 0 beyond the stack.
float BuiltinPaneWeight(int paneCount, int pane);

// File extension of a chart kind's templates.
const char* TemplateExtension(bool intraday);
