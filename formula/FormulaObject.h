#pragma once
// A formula: a named program in the formula language with its parameter
// definitions, display settings, encoded compiled code and output lines.
// The record written by Serialize is the only form of a formula on disk
// (formula files and .fml exchange files, each record preceded by a u32 kind).
// The record carries no version words.

#include "foundation/objmodel/QVObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kMaxFormulaParams = 16;

struct FormulaParamDef {
    float m_fDefault = 0;
    float m_fMin = 0;
    float m_fMax = 0;
    float m_fStep = 0;
};

class CFormulaObject : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CFormulaObject)
public:
    CFormulaObject();
    ~CFormulaObject() override;
    CFormulaObject(const CFormulaObject&) = delete;
    CFormulaObject& operator=(const CFormulaObject&) = delete;

    // Writes or reads the record. Reading starts with Clear. A record that
    // claims more than 16 parameters, or lengths and counts beyond what the
    // file holds, is refused with a CArchiveException.
    void Serialize(CArchive& ar) override;
    // Clear, then a copy of everything common to all kinds (output lines
    // without values, references, code and texts).
    virtual void CopyFrom(const CFormulaObject& other);

    // A new formula of kind 0..3 as a copy of source (its kind field is the
    // source's); null for any other kind.
    static CFormulaObject* CreateOfKind(const CFormulaObject& source, uint16_t kind);
    // A new empty formula of kind 0..3, null for any other.
    static CFormulaObject* NewOfKind(uint32_t kind);

    // Frees symbol map, code, spare words, output lines and references and
    // the string cache; names, parameters and flags stay.
    void Clear();

    // Replaces the code block with the encoded form of count instructions and
    // returns its length; 0 (code left as it was) for no instructions or more
    // than the code buffer holds.
    uint32_t EncryptOperand(const FormulaInstruction* code, uint32_t count);
    // Decodes the code block into the caller's buffer of capacity
    // instructions and returns the instruction count; 0 when there is no
    // code, the block is damaged or it does not fit.
    uint32_t DecryptOperand(FormulaInstruction* destination, uint32_t capacity) const;
    std::vector<FormulaInstruction> DecryptOperand() const;

    // 1 may edit, 0 refused (code-only formula, wrong or no password), -1
    // the user would have to be asked and interactive is false.
    static int CheckEditAccess(const CFormulaObject& formula, bool interactive);

    // Shortcut code := the pinyin initials of the name.
    void MakeShortcutFromName();

    // Field index of the string-constant pool (split at 0xFF on first use);
    // empty when the pool is empty or the index lies past its end.
    std::string GetStringConstant(int index) const;

    uint32_t GetKind() const { return m_dwKind; }
    bool IsSystem() const { return m_bSystem != 0; }
    int GetParamCount() const { return m_nParamCount; }
    const std::vector<std::unique_ptr<CFormulaResultObj>>& Outputs() const { return m_arrOutputs; }
    CFormulaResultObj* AddOutput(const std::string& name);
    void AddReference(const std::string& formula, const std::string& output);

    uint32_t m_dwCarried = 0;
    uint32_t m_dwKind = FML_KIND_INDICATOR;
    uint32_t m_dwDisplayFlags = 0;
    uint32_t m_dwReserved1 = 0;
    uint16_t m_wCodeFlags = 0;
    uint16_t m_wForbiddenPeriods = 0;
    uint16_t m_wDefaultPeriod = 8;
    uint16_t m_wMinCalcBars = 0;
    std::vector<uint32_t> m_arrSymbolMap;
    int32_t m_nParamCount = 0;
    uint32_t m_dwModifyTime = 0;
    uint32_t m_dwReserved2 = 0;

    std::string m_strSpare;
    std::string m_strName;
    std::string m_strShortcut;
    std::string m_strGroup;
    std::string m_strSource;
    std::string m_strDescription;
    std::string m_strUsage;
    std::string m_strParamWizard;
    std::string m_strParamNames[kMaxFormulaParams];
    FormulaParamDef m_params[kMaxFormulaParams];

    std::vector<uint8_t> m_code; // the encoded code block
    std::vector<uint32_t> m_arrSpareWords;
    std::string m_strStringConstants; // items each followed by 0xFF
    std::string m_strCompilerText1;
    std::string m_strCompilerText2;   // variable names each followed by 0xFF

    uint32_t m_bSystem = 0;
    uint32_t m_bIncludeWhenSaving = 1;
    uint32_t m_bInDayList = 0;
    uint32_t m_bInIntradayList = 0;
    uint32_t m_bReadsBarData = 1;
    uint32_t m_bReadsBarDataValid = 0;
    uint32_t m_bNewlyImported = 0;
    uint32_t m_bLocked = 0;
    uint32_t m_dwReservedFlag = 0;
    std::string m_strReservedText;
    std::string m_strLockWord; // enciphered, as hexadecimal text

    std::vector<std::unique_ptr<CFormulaResultObj>> m_arrOutputs;
    std::vector<FormulaReference> m_arrReferences;

private:
    bool SourceIsEnciphered() const { return m_bLocked != 0 && !m_strLockWord.empty(); }
    void WriteSource(CArchive& ar) const;
    void ReadSource(CArchive& ar);

    // Run-time cache of the string constants.
    mutable std::vector<std::string> m_arrStringCache;
    mutable bool m_bStringCacheFilled = false;
    // A locked source as read, kept so that it is written back unchanged when
    // it could not be deciphered or has not changed since.
    std::string m_strStoredCipher;
    std::string m_strStoredCipherKey;
    std::string m_strStoredCipherPlain;
    bool m_bCipherUnread = false;
};

// A copy of the formula that a worker may run while the user deletes or
// rewrites the original (GUI thread); nobody changes it once made. Null for
// a formula of no known kind.
std::shared_ptr<CFormulaObject> CopyFormulaForRun(const CFormulaObject& formula);

// Image of a formula in the formula trees.
int GetFormulaImageIndex(const CFormulaObject* formula);
