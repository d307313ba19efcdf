#pragma once
// The markets the program starts with when no market definitions are
// stored: Shanghai (SH) and Shenzhen (SZ), with their kind blocks, masks and
// blocked codes, and the two hidden markets of the custom indexes' securities
// ("B$" block indexes B$BI0001.., "$$" self-defined indexes $$AA01..). Their
// codes hold "$", which the market selector and the market lists leave out.

#include "securities/MarketObj.h"

#include <memory>
#include <vector>

constexpr const char* kBlockIndexMarket = "B$";
constexpr const char* kSelfIndexMarket = "$$";

// The definitions of SH and SZ, in that order, with the order numbers
// firstOrder and firstOrder + 1, then the index markets (firstOrder + 2, + 3). auctionTime is the call-auction time of the
// template (the market group passes today's 00:00:00).
std::vector<std::unique_ptr<CMarketObj>> BuildDefaultMarketDefinitions(uint32_t firstOrder = 0,
                                                                       uint32_t auctionTime = 0);

// The two index markets alone, with the order numbers firstOrder and firstOrder + 1.
std::vector<std::unique_ptr<CMarketObj>> BuildIndexMarketDefinitions(uint32_t firstOrder = 0,
                                                                     uint32_t auctionTime = 0);
