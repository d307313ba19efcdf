#pragma once
// The program-wide state of a long data operation (the clean-up of the
// maintenance dialog): the period being processed, the progress bar the
// operation steps and the cancel flag the user sets. The operation runs on
// the GUI thread and lets the waiting messages through between securities,
// so the page's cancel button reaches it.

#include <atomic>
#include <cstdint>

// The progress control an operation steps.
class IDataProgressBar {
public:
    virtual ~IDataProgressBar() = default;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void OffsetPos(int delta) = 0;
    // Handles the waiting window messages (the cancel button among them).
    virtual void PumpWaitingMessages() = 0;
};

class CDataThreadCalc {
public:
    static constexpr uint16_t kNoPeriod = 0xFFFF;

    CDataThreadCalc() = default;
    virtual ~CDataThreadCalc() = default;

    // The program's one object (null until start-up makes it).
    static CDataThreadCalc* GetGlobal();
    static void SetGlobal(CDataThreadCalc* calc);

    uint16_t m_wPeriod = kNoPeriod;
    IDataProgressBar* m_pProgress = nullptr;
    std::atomic<uint32_t> m_bCancel{0};
};

// One step of a market-wide operation: before each security the bar moves
// on by one and the waiting messages are handled; false once the user has
// cancelled. Making it sets the bar's range to 0 .. count.
class CDataStepper {
public:
    explicit CDataStepper(int count);
    bool Next();

private:
    CDataThreadCalc* m_pCalc;
};
