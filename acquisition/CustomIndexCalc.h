#pragma once
// The custom-index calculation: the day history of one or more indexes
// computed on a worker thread, in the program's progress window with its
// cancel button, from snapshots taken on the GUI thread (member codes and
// weights; the bars are read on the worker under the members' market locks).
// The GUI thread polls; once the worker has finished, Collect applies what
// it computed to the indexes the store still holds (found again by code) and
// builds their minute line and quote, which are cheap.

#include "acquisition/CustomIndex.h"
#include "securities/BackgroundPass.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CCustomIndexList;
class CSecurities;

class CCustomIndexCalc {
public:
    explicit CCustomIndexCalc(CCustomIndexList& store) : m_store(store) {}
    ~CCustomIndexCalc() { m_pass.Stop(); }
    CCustomIndexCalc(const CCustomIndexCalc&) = delete;
    CCustomIndexCalc& operator=(const CCustomIndexCalc&) = delete;

    // Starts the calculation of the indexes shown by the securities (those
    // the store does not hold are passed over). A calculation still running
    // is stopped first. False when there is nothing to calculate.
    bool Start(const std::vector<CSecurities*>& indexSecurities);
    bool Running() const { return m_pass.Running(); }
    // GUI thread: when the worker has finished, applies the results; the
    // indexes applied (0 while running, after a cancel, or without a run).
    int Collect();
    // Waits for the worker (tests, shutdown).
    void Wait() { m_pass.Wait(); }
    void Cancel() { m_pass.Stop(); }

private:
    struct SJob {
        std::string code;
        bool block = false;
        CCustomIndexSnapshot snapshot;
        SCustomIndexHistory result;
    };

    CCustomIndexList& m_store;
    CBackgroundPass m_pass;
    std::shared_ptr<std::vector<SJob>> m_jobs;
};
