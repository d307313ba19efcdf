/*
 * Ranks candidate securities by how closely their latest bars follow a template's stretch of bars.
 * The template is reduced once to a price and a volume series; the workers then draw candidate
 * indexes from a shared atomic counter, load that candidate's bars, correlate the matching tail
 * ends and write to the slot of that index, so the slots need no lock. Sorting waits until the
 * workers have returned. The last two functions build a job's candidate list and its bar loader.
 */
#include "analysis/CandleCorrSearch.h"

#include "formula/core/BarPrice.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "marketdata/BarList.h"
#include "securities/HisDataAccess.h"
#include "securities/history/HisDataList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

float CandlePearson(const float* a, const float* b, int n)
{
    if (n < 2 || !a || !b)
        return kCandleCorrNoValue;
    double ma = 0, mb = 0;
    for (int i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (int i = 0; i < n; ++i) {
        const double da = a[i] - ma, db = b[i] - mb;
        sab += da * db;
        saa += da * da;
        sbb += db * db;
    }
    // A deviation this small against the values is rounding, not shape.
    if (!(saa > 0) || !(sbb > 0) || saa <= 1e-24 * n * (ma * ma + 1) || sbb <= 1e-24 * n * (mb * mb + 1))
        return kCandleCorrNoValue;
    const double r = sab / std::sqrt(saa * sbb);
    if (!std::isfinite(r))
        return kCandleCorrNoValue;
    // Rounding can carry a perfect match slightly past 1, for example to 1.0000000000000002, so
    // the result is held to -1..1.
    return float(std::clamp(r, -1.0, 1.0));
}

namespace {

// Index 0 of the outputs is bars[from]: the price function is handed pointers to the stretch
// alone, so the bars before it are out of its reach. The pointers hold only as long as bars is not
// resized.
void PriceAndVolume(const std::vector<SHisData>& bars, size_t from, int kind, int midPriceFormula,
                    std::vector<SHisData*>& pointers, std::vector<float>& prices, std::vector<float>& volumes)
{
    pointers.clear();
    for (size_t i = from; i < bars.size(); ++i)
        pointers.push_back(const_cast<SHisData*>(&bars[i]));
    prices.resize(pointers.size());
    volumes.resize(pointers.size());
    for (size_t i = 0; i < pointers.size(); ++i) {
        prices[i] = float(GetBarPriceOfKind(pointers, int(i), kind, midPriceFormula));
        volumes[i] = pointers[i]->volume;
    }
}

// Ascending by price, no value last, ties in candidate order.
bool PriceBefore(const SCandleCorrResult& a, const SCandleCorrResult& b)
{
    // The no-value mark is a tiny positive number and would otherwise sort between the zeros and
    // the real positive coefficients.
    const bool na = a.price == kCandleCorrNoValue, nb = b.price == kCandleCorrNoValue;
    if (na != nb)
        return nb;
    return !na && a.price < b.price;
}

} // namespace

bool RunCandleCorrSearch(const SCandleCorrJob& job, std::vector<SCandleCorrResult>& results)
{
    results.clear();
    const int n = int(job.templateBars.size());
    if (n == 0 || !job.load)
        return false;
    std::vector<SHisData*> pointers;
    std::vector<float> templatePrices, templateVolumes;
    PriceAndVolume(job.templateBars, 0, job.priceKind, job.midPriceFormula, pointers, templatePrices,
                   templateVolumes);

    std::vector<SCandleCorrResult> found(job.candidates.size());
    std::atomic<size_t> next{0};
    auto stopped = [&job] { return job.running && job.running->load(std::memory_order_relaxed) == 0; };
    const int threads = ChooseWorkerThreadCount(job.threads, job.candidates.size(), 64);
    RunOnWorkerThreads(threads, [&](int) {
        std::vector<SHisData> bars;
        std::vector<SHisData*> own;
        std::vector<float> prices, volumes;
        for (size_t c; (c = next.fetch_add(1)) < job.candidates.size();) {
            if (stopped())
                return;
            SCandleCorrResult& r = found[c];
            r.security = job.candidates[c];
            bars.clear();
            if (r.security && job.load(*r.security, job.cycle, bars)) {
                const int m = int(bars.size());
                // Half is taken in whole numbers: for a template of 20 bars, 10 are too few, while
                // 11 are compared with the template's last 11, from offset 20 - 11 = 9. Of 30 bars
                // the last 20 are used, from index 10.
                if (m > n / 2) {
                    const int k = std::min(n, m);
                    r.firstTime = bars[size_t(m - k)].time;
                    r.lastTime = bars[size_t(m - 1)].time;
                    PriceAndVolume(bars, size_t(m - k), job.priceKind, job.midPriceFormula, own, prices, volumes);
                    r.price = CandlePearson(templatePrices.data() + (n - k), prices.data(), k);
                    r.volume = CandlePearson(templateVolumes.data() + (n - k), volumes.data(), k);
                }
            }
            // Counted also when loading failed or the bars were too few, so that a full run
            // reaches the number of candidates.
            if (job.done)
                job.done->fetch_add(1, std::memory_order_relaxed);
        }
    });
    // A stop that arrives after the last candidate still discards the results.
    if (stopped())
        return false;
    std::stable_sort(found.begin(), found.end(), PriceBefore);
    results = std::move(found);
    return true;
}

std::vector<CSecurities*> CandleCorrCandidates(const std::vector<std::vector<CSecurities*>>& blockMembers,
                                               const CSecurities* templateSecurity)
{
    std::vector<CSecurities*> out;
    for (const auto& members : blockMembers)
        for (CSecurities* s : members)
            if (s && s != templateSecurity)
                out.push_back(s);
    return out;
}

CandleBarLoader StoreCandleBarLoader()
{
    // The lambda captures nothing and builds its request and list anew per call, so concurrent
    // calls share no state of its own.
    return [](CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars) {
        SHisDataRequest request;
        request.cycle = cycle;
        request.adjust = 1;
        request.appendToday = 1;
        SHisDataList list;
        if (!LoadHisData(security, list, request, false))
            return false;
        bars = list.TakeBars();
        return !bars.empty();
    };
}
