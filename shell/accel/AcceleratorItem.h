#pragma once
// One keyboard shortcut of the program: its context (every window, quote
// lists, charts, or the program-wide hide key), its keystroke and the command
// it sends. The user can change every one of them; the list lives in accel.dat.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The contexts of a shortcut.
enum AccelContext : uint16_t {
    ACCEL_CONTEXT_GLOBAL = 0, // "全局快捷键"
    ACCEL_CONTEXT_LIST = 1,   // "行情列表窗快捷键"
    ACCEL_CONTEXT_CHART = 2,  // "走势K线图快捷键"
    ACCEL_CONTEXT_HOTKEY = 3, // "老板键"
};

// Accelerator flags of contexts 0-2 (only the low byte reaches a table).
enum : uint16_t {
    FVIRTKEY = 1,
    FSHIFT = 4,
    FCONTROL = 8,
    FALT = 16,
};

// Hot-key modifier flags of context 3.
enum : uint16_t {
    MOD_ALT = 1,
    MOD_CONTROL = 2,
    MOD_SHIFT = 4,
};

// One entry of an accelerator table: the 6-byte record {flags, pad, key, command}.
struct ACCEL {
    uint8_t fVirt = 0;
    uint16_t key = 0;
    uint16_t cmd = 0;
};
static_assert(sizeof(ACCEL) == 6, "accelerator entries are 6 bytes");

class CAcceleratorItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CAcceleratorItem)
public:
    CAcceleratorItem();
    CAcceleratorItem(const std::string& caption, uint16_t id, uint16_t context, uint32_t command,
                     uint16_t modifiers, uint16_t key, uint16_t secondKey);
    CAcceleratorItem(const CAcceleratorItem& other);
    CAcceleratorItem& operator=(const CAcceleratorItem& other);

    void CopyFrom(const CAcceleratorItem& other);
    void Serialize(CArchive& ar) override;

    uint16_t m_wPendingKey = 0;
    uint16_t m_wPendingModifiers = 0;
    uint16_t m_wContext = 0xFFFF;
    uint16_t m_wModifiers = 0;
    uint16_t m_wKey = 0;
    uint16_t m_wSecondKey = 0;
    uint16_t m_wSpare = 0;
    uint16_t m_wId = 0xFFFF;
    std::string m_strCaption;
    uint32_t m_dwCommand = 0xFFFFFFFF;
    uint32_t m_dwSpare = 0;
};

// The 66 shortcuts of a fresh installation, in their order.
const std::vector<CAcceleratorItem>& DefaultAccelerators();

// The command every list gives "板块监测", "板块分析" and "优选交易系统"
// (stored so in accel.dat); nothing answers it.
constexpr uint32_t ID_ACCEL_SHARED_COMMAND = 10001;
// What those keys send instead: the block monitor and the choice of the
// best trading system, which the main frame answers; "板块分析" sends the
// frame's own block-analysis command.
constexpr uint32_t ID_BLOCK_MONITOR = 10015;
constexpr uint32_t ID_BEST_TRADE_SYSTEM = 10016;
constexpr uint32_t ID_BLOCK_ANALYSIS = 23426;
// The command the item's key sends: its own, or for the shared command the
// command of what its caption names.
uint32_t KeyCommandOf(const CAcceleratorItem& item);
