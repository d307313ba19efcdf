#pragma once
// The market definitions of market.dat (object archive of file kind 516 in
// the system folder): the security kinds and the markets with their trading
// hours and kind blocks. Loaded once at start-up (the two default stock
// markets SH and SZ when the file is missing or unreadable), edited by the
// market and kind dialogs, saved at exit when modified. Running markets are
// copies made at start-up; editing a definition changes them at the next start.

#include "foundation/objmodel/QVObject.h"
#include "securities/MarketObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;

// One security kind (0 "其它证券" .. 10 "外汇").
class CSecKindObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CSecKindObj)
public:
    CSecKindObj() = default;
    CSecKindObj(uint32_t id, const std::string& name, uint32_t value) : m_dwId(id), m_strName(name), m_dwValue(value)
    {
    }
    ~CSecKindObj() override = default;
    // u32 id, text name, u32 value.
    void Serialize(CArchive& ar) override;

    uint32_t m_dwId = 0;
    std::string m_strName;
    uint32_t m_dwValue = 1;
};

// The security kinds; owns its CSecKindObj children.
class CSecKindGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CSecKindGroup)
public:
    CSecKindGroup() = default;
    ~CSecKindGroup() override;
    // u32 count, then the kinds.
    void Serialize(CArchive& ar) override;

    // The 11 default kinds with value 1 (every kind before is deleted).
    void BuildDefaults();
    void SortById();
    CSecKindObj* FindByName(const std::string& name) const;
    CSecKindObj* GetKind(int i) const { return GetAtAs<CSecKindObj>(i); }
};

// The archive record of a market definition and of its parts, as market.dat
// holds them.
void SerializeMarketObj(CArchive& ar, CMarketObj& market);
void SerializeOpenCloseTime(CArchive& ar, COpenCloseTime& hours);
void SerializeMarketBlockObj(CArchive& ar, CMarketBlockObj& block);

class CMarketGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CMarketGroup)
public:
    static constexpr const char* kFileName = "market.dat";

    CMarketGroup();
    ~CMarketGroup() override;
    CMarketGroup(const CMarketGroup&) = delete;
    CMarketGroup& operator=(const CMarketGroup&) = delete;

    void Serialize(CArchive& ar) override;

    // Reads systemFolder + "market.dat"; the default kinds and markets when it
    // is missing or cannot be read (then true and the group is modified, so
    // the exit saves it). A file of another kind leaves no markets.
    bool Load(const std::string& systemFolder);
    // Writes the file through a temporary file; false when that failed.
    bool Save(const std::string& systemFolder);
    static std::string FilePath(const std::string& systemFolder);

    void RebuildVisibleList();
    // The markets whose code has no "$", in order.
    int GetMarketCount() const { return static_cast<int>(m_arrVisible.size()); }
    CMarketObj* GetMarketAt(int index) const;
    // Every definition, visible or not.
    int GetDefinitionCount() const { return GetCount(); }
    CMarketObj* GetDefinitionAt(int index) const { return GetAtAs<CMarketObj>(index); }
    // The definitions as the master list's Init takes them.
    std::vector<const CMarketObj*> GetDefinitions() const;
    // The definitions the program runs with: the stored ones, and the hidden
    // markets of the custom indexes (B$, $$) when they are not among them.
    std::vector<const CMarketObj*> GetRunningDefinitions() const;
    CMarketObj* FindMarket(const std::string& code) const;

    // Orders the definitions by order number (equal numbers keep their
    // present order, so every definition stays exactly once).
    void SortByOrder();
    // Exchanges the order numbers of two definitions (moving a market).
    void SwapOrder(CMarketObj* a, CMarketObj* b);
    // False when another definition than self already has the number.
    bool IsOrderNumberFree(uint32_t order, const CMarketObj* self = nullptr) const;
    // Appends a definition (owned). Its order number is replaced by a free
    // one when another definition has it.
    void AddMarket(CMarketObj* market);
    void BuildDefaultMarkets();

    CSecKindGroup& Kinds() { return m_Kinds; }
    const CSecKindGroup& Kinds() const { return m_Kinds; }

    uint32_t GetOrderCounter() const { return m_dwOrderCounter; }
    uint32_t m_dwSeparateCount = 2; // leading markets shown separately (0..50)

private:
    uint32_t NextFreeOrder() const;

    CSecKindGroup m_Kinds;
    std::vector<CMarketObj*> m_arrVisible;
    uint32_t m_dwOrderCounter = 0;
    mutable std::vector<std::unique_ptr<CMarketObj>> m_indexMarkets; // added only for the running program
};
