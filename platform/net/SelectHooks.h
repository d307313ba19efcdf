#pragma once
// Internal: how the socket calls tell an active selection that the program read,
// wrote, connected, listened or accepted, so that the next event is re-armed the
// way asynchronous selection re-arms it. Only the calling thread's selections
// are seen; sockets are used on the thread that selected them.

#include "platform/net/WinSock.h"

namespace wsock::detail {

void NoteRecv(SOCKET s);
void NoteSendBlocked(SOCKET s);
void NoteConnectStarted(SOCKET s);
void NoteConnectedAtOnce(SOCKET s);
void NoteListening(SOCKET s);
void NoteAccept(SOCKET s);
void NoteClosed(SOCKET s);

} // namespace wsock::detail
