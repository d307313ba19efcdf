/*
 * Maps the messages of one thread's window to the sockets living on that thread. Sockets take a
 * slot in a growing table, and a socket event carries its slot in the message number. Name-lookup
 * results are matched by request handle, and posted layer events by socket pointer, slot and
 * connection serial. Since messages can outlive the socket they were meant for, each path checks
 * the table before calling a handler. Events go to the bottom layer when a chain is attached,
 * otherwise to the socket.
 */
#include "foundation/net/AsyncSocketExHelperWindow.h"

#include "foundation/net/AsyncSocketEx.h"
#include "foundation/net/AsyncSocketExLayer.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kInitialTableSize = 512;
// Growth runs 512, 1024 and so on up to 47616; the next step would be 48128 and is cut to the
// limit of 48126.
constexpr int kTableGrowth = 512;
} // namespace

// The callback keeps a pointer to this object, so it must stay at one address.
CAsyncSocketExHelperWindow::CAsyncSocketExHelperWindow()
    : m_window([this](unsigned msg, uintptr_t w, intptr_t l) { WindowProc(msg, w, l); }),
      m_pAsyncSocketExWindowData(kInitialTableSize, nullptr)
{
}

CAsyncSocketExHelperWindow::~CAsyncSocketExHelperWindow()
{
    m_pAsyncSocketExWindowData.clear();
    m_nSocketCount = 0;
}

// Growing keeps the existing indexes, so slots and message numbers already in use stay valid. A
// socket that has a slot keeps it.
bool CAsyncSocketExHelperWindow::AddSocket(CAsyncSocketEx* pSocket, int& nSlot)
{
    if (nSlot != -1)
        return true;
    int size = TableSize();
    // Grows when ten or fewer slots are free: with 512 slots, the call that finds 502 sockets
    // enlarges the table to 1024.
    if (m_nSocketCount >= size - 10 && size < kMaxSocketTableSize) {
        int newSize = std::min(size + kTableGrowth, kMaxSocketTableSize);
        m_pAsyncSocketExWindowData.resize(static_cast<size_t>(newSize), nullptr);
        size = newSize;
    }
    for (int i = 0; i < size; ++i) {
        // The search starts after the slot given out last, so a slot just freed is not reused at
        // once while others are free.
        int pos = (m_nWindowDataPos + i) % size;
        if (!m_pAsyncSocketExWindowData[static_cast<size_t>(pos)]) {
            m_pAsyncSocketExWindowData[static_cast<size_t>(pos)] = pSocket;
            nSlot = pos;
            m_nWindowDataPos = (pos + 1) % size;
            ++m_nSocketCount;
            return true;
        }
    }
    return false;
}

void CAsyncSocketExHelperWindow::RemoveSocket(CAsyncSocketEx* pSocket, int& nSlot)
{
    if (nSlot < 0 || nSlot >= TableSize())
        return;
    // The slot is cleared only if it still holds this socket, which keeps the count equal to the
    // occupied slots.
    if (m_pAsyncSocketExWindowData[static_cast<size_t>(nSlot)] == pSocket) {
        m_pAsyncSocketExWindowData[static_cast<size_t>(nSlot)] = nullptr;
        --m_nSocketCount;
    }
    nSlot = -1;
}

// Compares the pointer without following it, so it can be asked about a socket that has since been
// destroyed.
bool CAsyncSocketExHelperWindow::IsLive(const CAsyncSocketEx* pSocket, int nSlot) const
{
    return pSocket && nSlot >= 0 && nSlot < TableSize() &&
           m_pAsyncSocketExWindowData[static_cast<size_t>(nSlot)] == pSocket;
}

void CAsyncSocketExHelperWindow::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_SOCKETEX_LAYER) {
        // Takes back the ownership PostLayerEvent released, so the record is freed even when the
        // event is dropped.
        std::unique_ptr<SocketLayerEventRecord> record(reinterpret_cast<SocketLayerEventRecord*>(lParam));
        OnLayerMessage(reinterpret_cast<CAsyncSocketEx*>(wParam), record.get());
        return;
    }
    if (msg == WM_SOCKETEX_GETHOST) {
        // The error is in the upper 16 bits: 0x2AF90000 gives 0x2AF9, which is 11001. The unsigned
        // cast keeps the shift from extending a sign.
        int error = static_cast<int>(static_cast<uint32_t>(lParam) >> 16);
        for (CAsyncSocketEx* s : m_pAsyncSocketExWindowData) {
            if (s && s->m_hAsyncGetHostByNameHandle == wParam) {
                s->OnLookupDone(wParam, error);
                // Leaves the loop at once, because the handler may have added sockets and resized
                // the table being walked.
                return;
            }
        }
        return;
    }
    if (msg >= WM_SOCKETEX_NOTIFY)
        OnSocketMessage(static_cast<int>(msg - WM_SOCKETEX_NOTIFY), static_cast<SOCKET>(wParam),
                        static_cast<uint32_t>(lParam));
}

void CAsyncSocketExHelperWindow::OnSocketMessage(int nSlot, SOCKET hSocket, uint32_t lParam)
{
    if (nSlot >= TableSize() || hSocket == INVALID_SOCKET)
        return;
    CAsyncSocketEx* pSocket = m_pAsyncSocketExWindowData[static_cast<size_t>(nSlot)];
    // An event of an earlier socket of this slot is dropped.
    if (!pSocket || pSocket->m_SocketData.hSocket != hSocket)
        return;
    long nEvent = WSAGETSELECTEVENT(lParam);
    int nError = WSAGETSELECTERROR(lParam);

    // Asks how many bytes wait; with none and no error the event is dropped. FD_FORCEREAD skips
    // this test and is always passed on.
    if (nEvent == FD_READ) {
        // Another handler may already have read what this event announced.
        unsigned long waiting = 0;
        if (wsock::ioctlsocket(hSocket, FIONREAD_WS, &waiting) != 0)
            nError = wsock::WSAGetLastError();
        if (waiting == 0 && nError == 0)
            return;
    }
    if (pSocket->m_pLastLayer) {
        pSocket->m_pLastLayer->DispatchLayerEvent(nEvent, nError);
        return;
    }
    switch (nEvent) {
    case FD_READ:
    case FD_FORCEREAD: pSocket->OnReceive(nError); break;
    case FD_WRITE: pSocket->OnSend(nError); break;
    case FD_CONNECT: pSocket->OnConnect(nError); break;
    case FD_ACCEPT: pSocket->OnAccept(nError); break;
    case FD_CLOSE: pSocket->OnClose(nError); break;
    default: break;
    }
}

void CAsyncSocketExHelperWindow::OnLayerMessage(CAsyncSocketEx* pSocket, SocketLayerEventRecord* pRecord)
{
    if (!pSocket || !pRecord)
        return;
    // The socket may have been closed, destroyed or made anew since the post.
    if (!IsLive(pSocket, pRecord->nSlot) || pSocket->m_SocketData.hSocket == INVALID_SOCKET ||
        pSocket->m_nConnectionSerial != pRecord->nSerial)
        return;
    long nEvent = WSAGETSELECTEVENT(pRecord->lEvent);
    int nError = WSAGETSELECTERROR(pRecord->lEvent);
    if (pRecord->pLayer) {
        pRecord->pLayer->DispatchLayerEvent(nEvent, nError);
        return;
    }
    // An event for the socket itself has not passed the layer handlers that apply the mask, so it
    // is applied here.
    if (!(pSocket->m_lEvent & nEvent))
        return;
    switch (nEvent) {
    case FD_READ:
    case FD_FORCEREAD: pSocket->OnReceive(nError); break;
    case FD_WRITE: pSocket->OnSend(nError); break;
    case FD_CONNECT: pSocket->OnConnect(nError); break;
    case FD_ACCEPT: pSocket->OnAccept(nError); break;
    case FD_CLOSE: pSocket->OnClose(nError); break;
    default: break;
    }
}
