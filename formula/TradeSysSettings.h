#pragma once
// What a trading system keeps beside its formula record: the entry price
// kind and the colour of each of its four signals and its stop rules. The
// formula record has no room for them, so they are kept program-wide in
// User/tradesys.dat, one entry per trading system by name, and the file is
// written whenever an entry changes. Entries whose trading system is gone
// are dropped when the settings are given to the tree. GUI thread only.

#include "formula/FormulaKinds.h"
#include "foundation/objmodel/QVObject.h"

#include <array>
#include <cstdint>
#include <string>

class CFormulaTree;

class CTradeSysSettingsItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTradeSysSettingsItem)
public:
    CTradeSysSettingsItem() = default;
    // The versioned header, the name, the twelve stop-rule words, the four
    // colours and the four price kinds.
    void Serialize(CArchive& ar) override;
    void TakeFrom(const CTradeSysFormula& sys);
    void GiveTo(CTradeSysFormula& sys) const;
    bool SameAs(const CTradeSysFormula& sys) const;

    std::string m_strName;
    TradeStopRules m_stopRules;
    std::array<uint32_t, 4> m_colours{};
    std::array<int32_t, 4> m_priceKinds{{5, 5, 5, 5}};
};

class CTradeSysSettingsGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CTradeSysSettingsGroup)
public:
    CTradeSysSettingsGroup();
    ~CTradeSysSettingsGroup() override { DeleteAll(); }

    // The folder that holds User/ (the data root by default).
    void SetRootFolder(const std::string& folder) { m_strRoot = folder; }
    std::string FilePath() const;
    int Load() { return LoadFile(FilePath()); }
    int Save();

    CTradeSysSettingsItem* GetItem(int index) const { return GetAtAs<CTradeSysSettingsItem>(index); }
    CTradeSysSettingsItem* Find(const std::string& name) const;
    // Each trading system of the tree takes its stored settings; entries
    // that name no trading system of the tree are dropped (and the file
    // loses them at its next write).
    void GiveTo(CFormulaTree& tree);
    // Keeps the trading system's settings under its name, the entry of its
    // former name (a renamed system) going, and writes the file when that
    // changed anything. The result of the write, 1 when nothing changed.
    int Take(const CTradeSysFormula& sys, const std::string& formerName = {});

    void Serialize(CArchive& ar) override;

private:
    std::string m_strRoot;
};

// The program's settings; null until start-up sets them.
CTradeSysSettingsGroup* GetTradeSysSettings();
void SetTradeSysSettings(CTradeSysSettingsGroup* group);
