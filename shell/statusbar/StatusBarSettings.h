#pragma once
// What the status bar shows and keeps in the user file bar.dat: up to four
// index quote panes (each a security, optionally rotating through a list on
// its own timer, with the items it shows), the two bid/ask strength panes of
// "SH000001" and "SZ399001", the row switches and the colours. The window
// (shell/ui/QVStatusBar) draws from it.
//
// bar.dat, little-endian, texts in the archive's counted form:
//   header (u16 subversion, u16 version, u16 kind 531, u16 state, u32 save time, u32 count 0),
//   u32 total rows, u32 index panes shown, text index codes joined by ",",
//   4 x (u32 n, n x text full code, u32 rotation on, u32 interval ms, u32 item flags),
//   u32 message colour 1, 2, 3, u32 radar colour,
//   u32 index row on, u32 second row on, u32 message rows on, u32 message row count.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecMarket;
class CSecurities;
class CSecuritiesList;

constexpr uint16_t kStatusBarFileKind = 531;
constexpr int kIndexPaneCount = 4;
constexpr const char* kDefaultIndexCodes = "SH000001,SZ399001,SZ399101,SZ399006";
constexpr const char* kStrengthCodes[2] = {"SH000001", "SZ399001"};
constexpr uint32_t kMaxMessageRows = 16;

// Item flags of an index pane.
enum : uint32_t {
    INDEXPANE_LAST = 0x02,
    INDEXPANE_CHANGE = 0x04,
    INDEXPANE_PERCENT = 0x08,
    INDEXPANE_AMOUNT = 0x10,
    INDEXPANE_DEFAULT_ITEMS = 0x1E,
};

struct SIndexPane {
    CSecMarket* market = nullptr;  // set when the pane shows its market's own index
    CSecurities* security = nullptr;
    std::vector<CSecurities*> rotation;
    uint32_t rotationOn = 0;
    uint32_t rotationPos = 0;
    uint32_t intervalMs = 3000;
    uint32_t itemFlags = INDEXPANE_DEFAULT_ITEMS;
};

class CStatusBarSettings : public CQVArchiveObj {
public:
    explicit CStatusBarSettings(CSecuritiesList* securities);

    // The defaults: index row only, two index panes, the default codes,
    // rotation off at 3000 ms with every item for each pane.
    void SetDefaults();
    // Reads bar.dat; false (defaults kept) when it is missing, damaged or of
    // another kind (kept aside then, so nothing the user had is lost).
    bool Load(const std::string& path);
    bool Save(const std::string& path);
    void Serialize(CArchive& ar) override;

    // Binds the index panes to the securities of the code list and looks up
    // the two strength securities.
    void BindIndexPanes();
    // The pane shows the security; with none, the index of market number i.
    // A security that is its market's index binds the pane to that market.
    void SetPaneSecurity(CSecurities* security, int i);
    // The code list written to bar.dat: the present securities' full codes.
    std::string BuildIndexCodes() const;
    // Timer 201 + i: the next security of the rotation. False when the list
    // is empty (the timer should stop and the pane keeps its security).
    bool RotatePane(int i);

    // Rows shown: second row, index row, message rows.
    uint32_t CountRows() const;

    CSecuritiesList* m_pSecurities;
    uint32_t m_nTotalRows = 1;
    uint32_t m_nIndexPanes = 2; // 1 to 4
    SIndexPane m_panes[kIndexPaneCount];
    CSecurities* m_pStrength[2] = {};
    std::string m_strIndexCodes = kDefaultIndexCodes;
    COLORREF m_crMessage[3] = {};
    COLORREF m_crRadar = 0;
    uint32_t m_bIndexRow = 1;
    uint32_t m_bSecondRow = 0;
    uint32_t m_bMessageRows = 0;
    uint32_t m_nMessageRows = 4;
    bool m_bBound = false; // at least one index security was found
};
