#pragma once
// The two stock markets the program starts with when no market definitions
// are stored: Shanghai (SH) and Shenzhen (SZ), with their kind blocks, masks
// and blocked codes.

#include "securities/MarketObj.h"

#include <memory>
#include <vector>

// The definitions of SH and SZ, in that order, with the order numbers
// firstOrder and firstOrder + 1. auctionTime is the call-auction time of the
// template (the market group passes today's 00:00:00).
std::vector<std::unique_ptr<CMarketObj>> BuildDefaultMarketDefinitions(uint32_t firstOrder = 0,
                                                                       uint32_t auctionTime = 0);
