#pragma once
// Where the driver process hands what a driver delivers, once it is on the
// host's thread and the program is taking data: the dispatch into the
// securities and stores registers itself here.

#include "feedlink/interface/DriverInterface.h"

#include <cstdint>

class CDriverDataSink {
public:
    virtual ~CDriverDataSink() = default;
    // A callback message of the program's own driver (DRIVER_MSG_*) with its
    // block; the block and its data live until the call returns.
    virtual void OnDriverCallback(uint32_t message, void* data) = 0;
    // A WM_DRIVER_DATA message of an outside receiver (RCV_REPORT or
    // RCV_FILEDATA) with its head; valid until the call returns.
    virtual void OnDriverWindowMessage(uint32_t wParam, RCV_DATA* head) = 0;
};
