// The library's export and its entry table.

#include "feedlink/FeedLinkDriver.h"

namespace {

// The table needs plain function pointers, so these free functions pass each call to the one
// driver, which is constructed on first use.
int32_t OpenDriver(DriverDescriptor* descriptor) { return FeedLinkDriver::Instance().Open(descriptor); }
void CloseDriver() { FeedLinkDriver::Instance().Close(); }
int32_t RequestData(uint32_t command, void* block) { return FeedLinkDriver::Instance().Request(command, block); }
void ResetSubscriptions(uint32_t market) { FeedLinkDriver::Instance().ResetSubscriptions(market); }
void ShowDriverWindow(uint32_t which) { FeedLinkDriver::Instance().ShowWindow(which); }

// Filled by position: the order must match the fields of DriverEntryTable.
const DriverEntryTable kEntries = {
    kDriverInterfaceVersion, OpenDriver, CloseDriver, RequestData, ResetSubscriptions, ShowDriverWindow,
};

} // namespace

// C linkage keeps the name unmangled, so a host can look it up.
extern "C" __attribute__((visibility("default"))) const DriverEntryTable* Initialize()
{
    return &kEntries;
}
