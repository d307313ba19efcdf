// One frame body of the paper broker's answers, as CPaperTradeApi hands it
// to the callbacks: JSON from the network into fixed-width records.

#include "FuzzSupport.h"

#include "platform/broker/PaperTradeApi.h"

#include <string>

namespace {

struct QuietSpi : ITradeSpi {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > CPaperTradeApi::kMaxFrame)
        return 0;
    QuietSpi spi;
    CPaperTradeApi::DispatchFrame(std::string(reinterpret_cast<const char*>(data), size), spi);
    return 0;
}
