#pragma once
// One per thread that owns sockets: the table of the thread's sockets by slot
// and the dispatch of their events, name-lookup results and posted layer
// events, all on that thread.

#include "platform/net/SocketMessageWindow.h"

#include <cstdint>
#include <vector>

class CAsyncSocketEx;
class CAsyncSocketExLayer;

// A posted layer event: the target layer (null for the socket itself) and the
// event word, plus the connection it was raised for.
struct SocketLayerEventRecord {
    CAsyncSocketExLayer* pLayer;
    uint32_t lEvent;
    int nSlot;
    uint64_t nSerial;
};

class CAsyncSocketExHelperWindow {
public:
    CAsyncSocketExHelperWindow();
    virtual ~CAsyncSocketExHelperWindow();

    CSocketMessageWindow& Window() { return m_window; }
    // Puts the socket into a free slot; false when the table is full.
    bool AddSocket(CAsyncSocketEx* pSocket, int& nSlot);
    void RemoveSocket(CAsyncSocketEx* pSocket, int& nSlot);
    int TableSize() const { return static_cast<int>(m_pAsyncSocketExWindowData.size()); }
    int SocketCount() const { return m_nSocketCount; }

    void WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam);

private:
    bool IsLive(const CAsyncSocketEx* pSocket, int nSlot) const;
    void OnSocketMessage(int nSlot, SOCKET hSocket, uint32_t lParam);
    void OnLayerMessage(CAsyncSocketEx* pSocket, SocketLayerEventRecord* pRecord);

    CSocketMessageWindow m_window;
    std::vector<CAsyncSocketEx*> m_pAsyncSocketExWindowData;
    int m_nWindowDataPos = 0;
    int m_nSocketCount = 0;
};
