#include "formula/FormulaClass.h"

#include "platform/text/StringUtil.h"

QV_IMPLEMENT_DYNCREATE(CFormulaClass, CQVObjGroup)

const char* const FormulaKindNames[4] = {"技术指标", "条件选股", "交易系统", "五彩K线"};

CFormulaClass::CFormulaClass(uint32_t classIndex)
    : m_dwClassIndex(classIndex)
    , m_strCaption(classIndex < 4 ? FormulaKindNames[classIndex] : "")
{
}

CFormulaObject* CFormulaClass::FindFormula(const std::string& text) const
{
    // Only a-z fold; in UTF-8 every byte of a multi-byte character lies
    // above 0x7F, so such characters are compared whole.
    for (int i = 0; i < GetCount(); ++i) {
        CFormulaObject* f = GetFormula(i);
        if (f && (EqualsNoCase(f->m_strName, text) || EqualsNoCase(f->m_strShortcut, text)))
            return f;
    }
    return nullptr;
}

int CFormulaClass::IndexOfGroup(const std::string& name) const
{
    for (size_t i = 0; i < m_arrGroups.size(); ++i)
        if (m_arrGroups[i] == name)
            return static_cast<int>(i);
    return -1;
}
