#pragma once
// The end of a trading day for the chosen markets: the day's tick file is
// kept under a dated name (its "%Y%m%d.tic" in the market's HisTick folder),
// tick files older than the retention are removed, and today's 1-minute,
// 5-minute and day bars of every security that traded are written to the
// history files. Long work: it reports progress and can be cancelled.

#include <cstdint>
#include <functional>
#include <string>

class CSecMarket;
class CSecuritiesList;
class CSettingsManager;

// What the progress window of the close is told; Step returns false once
// the user cancelled.
class ICloseMarketProgress {
public:
    virtual ~ICloseMarketProgress() = default;
    virtual void Reset(const std::string& text, int range) = 0;
    virtual bool Step() = 0;
    virtual void Hide() = 0;
};

struct SCloseMarketRequest {
    bool saveTicks = false;
    bool save1Min = false;
    bool save5Min = false;
    bool saveDay = false;
    bool saveExtData = false;
    std::string markets; // market codes joined by ',' ("SH,SZ"); empty fields are ignored
    // Computes and stores the extended data of every definition for the
    // current time (saveExtData); none while that subsystem is absent.
    std::function<void()> calculateExtData;
};

enum class CloseMarketResult { done, cancelled, nothing };

// Runs the close over the securities list. A cancel shows
// "收盘作业已经取消！" and writes nothing more. A save-ticks-at-exit setting
// switched on for the close is switched off again on every way out.
CloseMarketResult CloseMarket(CSecuritiesList& list, CSettingsManager& settings, const SCloseMarketRequest& request,
                              ICloseMarketProgress& progress);

// The tick file of the market's trading date copied under its dated name in
// the HisTick folder (kept when one of the same length is there); the
// progress steps once per 64 KB. False when nothing was copied.
bool SaveDayTickFile(CSecMarket& market, ICloseMarketProgress& progress);
// Removes the market's tick files whose date lies before its trading date
// minus days * 7 / 5 calendar days. The number removed.
int RemoveOldTickFiles(CSecMarket& market, int keepDays);
