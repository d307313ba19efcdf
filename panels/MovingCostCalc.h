#pragma once
// The chip (cost) distribution of a security: how its float shares lie over
// price bins, given the day bars up to a chosen bar. Each bar's turnover
// (volume over the float figure) is laid onto the bins between its low and
// high while all older chips decay by that turnover times the decay
// coefficient. From the distribution come the price below which a share of
// the chips lies, the profit ratio at a price, the largest bin, the last
// bar's penetration and, for the band display, the chips older than N bars
// or acquired within the last N bars.
//
// Two owners embed one each: the cost region (CalcDistribution for the
// bar under the chart cursor) and the formula services (CalcFormulaFunction
// for COST, WINNER, PPART, LWINNER and PWINNER; one calculator per thread).
//
// The bins decay lazily: they are kept in units of a running scale (the
// product of the decay factors so far), so a bar costs the bins of its own
// span instead of a pass over all bins; the formula path keeps them in
// Fenwick trees so every query is a prefix sum. Both give the values of the
// bar-by-bar loop up to rounding.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <vector>

class CMovingCostParam;
class CSecurities;
struct SFmlCalcContext;

class CCaclMovingCost {
public:
    static constexpr int kMaxBins = 501;
    static constexpr int kMaxPeriods = 8;
    // Formula function ids of the cost family.
    static constexpr uint32_t kCost = 0x40A01, kWinner = 0x40A14, kPpart = 0x40A0B, kLwinner = 0x40A05,
                              kPwinner = 0x40A0D;

    // Loads the program's stored settings ("McSetup").
    CCaclMovingCost();
    explicit CCaclMovingCost(const CMovingCostParam& settings);
    virtual ~CCaclMovingCost() = default;

    // Copies the settings; a period list longer than 8 keeps its first 8.
    void LoadSettings();
    void LoadSettings(const CMovingCostParam& settings);

    // ---- inputs of CalcDistribution
    void SetBars(const std::vector<const SHisData*>* bars);
    void SetSecurity(CSecurities* security, int kind)
    {
        m_pSecurity = security;
        m_nSecurityKind = kind;
    }
    // The float figure (turnover = volume / (figure x 100)) and whether it is
    // the security's own (else every bar takes the default turnover).
    void SetFloatFigure(float figure, bool known)
    {
        m_fFloatFigure = figure;
        m_bFloatKnown = known;
    }
    void SetBandMode(int mode) { m_nBandMode = mode; }

    // first bar := first, last bar := last, the price range of those bars,
    // the bin origin, step (range / 499, at least 0.01) and count.
    void PrepareRange(int first, int last);
    void ComputePriceRange(const std::vector<const SHisData*>* bars, int first, int last);
    // cursor bar := last bar := i; cursor close := close of bar i.
    void SetCursorBar(int i);
    // The region's distribution over first..last bar, with band snapshots.
    void CalcDistribution();

    // ---- queries of the latest distribution
    double CostAtRatio(double percent) const;
    double ProfitRatio(double price) const;
    double BandRatio(int period) const;
    float GetMaxBin() const;

    // A formula function of the cost family over the context's bars into
    // its result array; the first valid index, or -1 (output untouched).
    int CalcFormulaFunction(CSecurities* security, const SFmlCalcContext* ctx, bool argIsSeries);

    // ---- state read by the region
    int BandMode() const { return m_nBandMode; }
    int DailyShape() const { return m_nDailyShape; }
    float Decay() const { return m_fDecay; }
    int ConcentrationThreshold() const { return m_nConcentration; }
    int EstimateBarCount() const { return m_nEstimateBars; }
    int PeriodCount() const { return m_nPeriodCount; }
    int PeriodDays(int k) const { return k >= 0 && k < m_nPeriodCount ? m_periodDays[k] : 0; }
    int SnapshotStart(int k) const { return k >= 0 && k < m_nPeriodCount ? m_snapshotStart[k] : 0; }
    uint32_t Colour(int k) const { return k >= 0 && k < 4 ? m_colours[k] : 0; }
    int BinCount() const { return m_nBinCount; }
    float Bin(int j) const { return j >= 0 && j < m_nBinCount ? m_bins[j] : 0.0f; }
    const float* Bins() const { return m_bins; }
    const float* Snapshot(int k) const { return k >= 0 && k < kMaxPeriods ? m_snapshots[k] : nullptr; }
    float LastBarShape(int j) const { return j >= 0 && j < m_nBinCount ? m_lastShape[j] : 0.0f; }
    int LastLowBin() const { return m_nLastLowBin; }
    int LastHighBin() const { return m_nLastHighBin; }
    double Origin() const { return m_fOrigin; }
    double Step() const { return m_dStep; }
    float LowestLow() const { return m_fLowest; }
    float HighestHigh() const { return m_fHighest; }
    int FirstBar() const { return m_nFirstBar; }
    int LastBar() const { return m_nLastBar; }
    int LowestUsedBin() const { return m_nLowUsed; }
    int HighestUsedBin() const { return m_nHighUsed; }
    float Penetration() const { return m_fPenetration; }
    float ChipTotal() const { return m_fChipTotal; }
    int CursorBar() const { return m_nCursorBar; }
    float CursorClose() const { return m_fCursorClose; }
    bool RangeValid() const { return m_bRangeValid; }
    int BarCount() const { return m_nBarCount; }
    // The bin of a price: truncate((price - origin) / step + offset), 0 for
    // a value that is not finite, clamped to the bins.
    int BinOfPrice(double price, double offset) const;

private:
    struct SBarPlace {
        int lowBin = 0;
        int span = 1;
    };
    const SHisData* BarAt(int i) const;
    SBarPlace PlaceBar(const SHisData& bar, double lowOffset, double spanOffset) const;
    double Turnover(const SHisData& bar, bool useDefault) const;
    // The triangular shape of a bar over its span into m_shape; false when
    // the bar takes the average shape.
    bool TriangularShape(const SHisData& bar, const SBarPlace& place, double turnover);
    void Rescale();

    // Formula path.
    void FenwickAdd(int lo, int hi, double value);
    double FenwickPrefix(int j) const;
    double FormulaBin(int j) const { return FenwickPrefix(j) - FenwickPrefix(j - 1); }
    double FormulaProfitRatio(double price) const;
    double FormulaCostAtRatio(double percent) const;
    void MaterialiseFormulaBins();
    int Ppart(const SFmlCalcContext& ctx, int n, float floatFigure);

    int m_nDailyShape = 0;
    int m_nBandMode = 0;
    double m_fOrigin = 1.0;
    float m_fDecay = 1.0f;
    int m_nConcentration = 10;
    int m_nEstimateBars = 100;
    float m_fDefaultTurnover = 0.01f;
    int m_bFineCalc = 0;
    int m_nBarCount = 0;
    int m_nSecurityKind = 0;
    int m_nPeriodCount = 4;
    int m_periodDays[kMaxPeriods] = {5, 30, 60, 120, 0, 0, 0, 0};
    int m_snapshotStart[kMaxPeriods] = {};
    int m_nBinCount = 0;
    float m_fLowest = 1.0f;
    float m_fHighest = 10.0f;
    double m_dStep = 0.1;
    float m_fPenetration = 0;
    float m_bins[kMaxBins] = {};
    float m_snapshots[kMaxPeriods][kMaxBins] = {};
    float m_lastShape[kMaxBins] = {};
    double m_shape[kMaxBins] = {};
    int m_nFirstBar = 0;
    int m_nLastBar = 0;
    int m_nLowUsed = 0;
    int m_nHighUsed = 0;
    CSecurities* m_pSecurity = nullptr;
    const std::vector<const SHisData*>* m_pBars = nullptr;
    std::vector<const SHisData*> m_formulaBars;
    float m_fFloatFigure = 0;
    bool m_bFloatKnown = true;
    float m_fChipTotal = 0;
    int m_nCursorBar = 0;
    float m_fCursorClose = 0;
    int m_nLastLowBin = 0;
    int m_nLastHighBin = 0;
    uint32_t m_colours[4] = {255, 65535, 16711680, 16776960};
    bool m_bRangeValid = false;

    // Lazy decay: actual value = raw x m_dScale.
    double m_raw[kMaxBins] = {};
    double m_snapRaw[kMaxPeriods][kMaxBins] = {};
    bool m_snapTaken[kMaxPeriods] = {};
    double m_dScale = 1.0;
    double m_dTotal = 0; // the chip total, actual units
    // Fenwick trees of range add / prefix sum over the bins (raw units).
    double m_fen1[kMaxBins + 2] = {};
    double m_fen2[kMaxBins + 2] = {};
};

// The colour of band period p of n between the gradient's start and end
// colours (0x00BBGGRR): each channel start + (end - start) / (n - 1) x p,
// the step an integer division, kept to 8 bits.
uint32_t BandGradientColour(uint32_t start, uint32_t end, int n, int p);

// The colour entry of a chip bar at the bin price: 20 (profit) at or below
// the cursor close, the close itself included though the bin's price is
// computed (origin + j x step) and the close is a stored float; 21 (trapped) above.
int ChipColourEntry(double binPrice, float close);
// Whether the distribution is drawn bold: the 90 % concentration
// ((c95 + c5) / 2 - c5) / ((c95 + c5) / 2) x 100 strictly below the threshold.
bool IsBoldConcentration(double c95, double c5, int threshold);

// The first bar of the cost region's range: 0 up to 1,000 bars, else bar
// 500, or the cursor bar when it comes first (so the range never ends before
// it starts and its price range is that of the bars used).
int CostRegionFirstBar(int barCount, int cursorBar);
