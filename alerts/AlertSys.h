#pragma once
// The local alert engine: the user's alert conditions (kinds 1 to 7, sorted
// by name), the securities each watches, the alerts that fired, the
// trend-line settings condition and the lightning alerts of this run. It is
// kept in alert.dat in the User folder.
//
// Threads: the check pass (CheckAll) runs on a worker and only reads quotes
// and the conditions and stamps the items, holding the engine's lock; it
// hands its alerts back in a report that the GUI thread applies
// (ApplyPassReport): results, output blocks, one-shot removals and notices
// are changed on the GUI thread only. Every other member is called on the
// GUI thread; those that change the condition list take the lock, so they
// wait for a running pass instead of changing what it reads (the scheduler
// parks its edits instead, and raises a pass that is waited on out of the
// idle class: see SetPassWaitHook).

#include "alerts/AlertCondition.h"
#include "alerts/AlertResult.h"
#include "platform/save/PendingSave.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IAlertBarTests;

// How the engine finds what its file names. Any member may be empty: what
// it would find is then not there.
struct SAlertLinks {
    std::function<CSecurities*(const std::string& fullCode)> findSecurity;
    std::function<CSecBlock*(const std::string& name)> findBlock;
    // formulaClass: 1 screening, 2 trading system
    std::function<CFormulaObject*(const std::string& name, int formulaClass)> findFormula;
    // The composite conditions (kind 5) are looked up by name.
    std::function<bool(const std::string& name)> hasComposite;
    // Before each pass (GUI thread): the test of the composite condition of
    // that name as the pass runs it, owning copies of the condition and of
    // every formula it names; empty when there is none.
    std::function<std::function<bool(CSecurities&)>(const std::string& name)> compositeForPass;
};

// One short-line radar event, copied on the GUI thread for a pass.
struct SAlertRadarEvent {
    CSecurities* security = nullptr;
    uint32_t time = 0;
    uint16_t kind = 0;
};

// What a pass reads besides the conditions and the quotes.
struct SAlertPassInputs {
    uint32_t now = 0;                  // the pass time, seconds since 1970
    uint32_t lastQuoteTime = 0;        // of the latest realtime batch
    bool clearOutputBlockFirst = false; // setting 25
    const std::atomic<bool>* running = nullptr; // cleared: the pass stops early
    // Set: the user stopped the pass, the formula in progress ends too and
    // its security is left as not looked at.
    const std::atomic<bool>* cancel = nullptr;
    std::vector<SAlertRadarEvent> radarEvents;
    IAlertBarTests* barTests = nullptr; // kinds 3, 4, 5 and 7; null: they never hit
    // Told on the pass's thread as each condition's turn comes; empty: nobody.
    std::function<void(const CAlertCondition*)> conditionBegins;
};

struct SAlertHit {
    CAlertCondition* condition = nullptr;
    std::string conditionName;
    CSecurities* security = nullptr;
    float price = 0;
    uint32_t time = 0;
    bool firstOfCondition = false; // the condition's first alert in the pass
};

// The notice of a pass in which a condition alerted ("预警触发"), or of a
// lightning alert ("闪电预警").
struct SAlertNotice {
    std::string title;
    std::string text;
    int kind = 2;                        // 2 pass, 1 lightning
    const CAlertCondition* condition = nullptr;
    CSecurities* security = nullptr;
};

struct SAlertPassReport {
    bool ran = false;       // false: the pass did not run (nothing else is set)
    uint32_t passTime = 0;
    int evaluated = 0;      // securities whose items were stamped
    bool clearOutputBlockFirst = false; // setting 25 as the pass read it
    std::vector<SAlertHit> hits;
    std::vector<SAlertNotice> notices;
};

class CAlertSys : public CQVObjGroup {
public:
    CAlertSys();
    ~CAlertSys() override;
    CAlertSys(const CAlertSys&) = delete;
    CAlertSys& operator=(const CAlertSys&) = delete;

    void SetLinks(SAlertLinks links) { m_links = std::move(links); }
    const SAlertLinks& Links() const { return m_links; }
    // The User folder; alert.dat lives there.
    void SetUserFolder(const std::string& folder) { m_strUserFolder = folder; }
    std::string FilePath() const;

    // Loads alert.dat; false when it could not be read (nothing changes then
    // beyond what the damage rule of the stores says).
    bool Load();
    // Writes alert.dat through a temporary file; clears the modified flag.
    bool Save();
    // A user's change (a condition added, edited, removed, its securities):
    // modified, and alert.dat written soon after; false only clears the flag.
    // A check pass's stamps and results mark the engine with the base's
    // SetModified: they are written with the next change or at the exit.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    void Serialize(CArchive& ar) override;

    CAlertCondition* GetCondition(int index) const { return GetAtAs<CAlertCondition>(index); }
    // Inserts in ascending byte order of the name's GBK form (the order of
    // the file); -1 (and message 62599)
    // for a name already there; the caller keeps the object then.
    int AddCondition(CAlertCondition* condition);
    CAlertCondition* FindCondition(const std::string& name) const;
    // A listed condition whose name changed moves to its place by name (the
    // order AddCondition's check of taken names relies on).
    void PlaceByName(CAlertCondition* condition);
    bool ContainsCondition(const CAlertCondition* condition) const;
    // Removes and deletes the condition; its results are deleted, or keep
    // the condition's name without the link.
    bool RemoveCondition(CAlertCondition* condition, bool deleteResults);
    // Trend-line conditions of the owner's drawings (all when null) lose
    // their drawing and are disabled. Returns 1.
    int DetachTrendLineAlerts(const void* owner);
    // A trend-line condition in its place by name; two lines of one chart
    // share their name, so a taken name does not refuse it. Takes it over.
    void AddTrendLineCondition(CAlertCondition* condition);
    // The drawing list links a kind-7 condition to its line (null: unlinks).
    void SetTrendLine(CAlertCondition* condition, IAlertTrendLine* drawing);

    // Looks the formulas and composite conditions of the conditions up again
    // by name (GUI thread, before each pass): one deleted since is no
    // longer reached, one that came back is used again.
    void ResolveSources();
    // Before each pass, after ResolveSources (GUI thread, no pass running):
    // each formula condition takes the copy of its formula the pass runs,
    // each composite condition its test, and each trend-line condition the
    // copy of its line, as they are now;
    // the user may delete or rewrite the formula or drag or delete the line
    // while the pass runs.
    void TakePassCopies();

    CAlertResultGroup& Results() { return m_Results; }
    const CAlertResultGroup& Results() const { return m_Results; }
    // Appends a result for the condition and security (GUI thread).
    CAlertResultItem* AddResult(CAlertCondition* condition, CSecurities* security, float price, uint32_t time);
    // Handed every new result (the remote-alert server publishes it).
    void SetResultPublisher(std::function<void(const CAlertResultItem&)> publisher)
    {
        m_publisher = std::move(publisher);
    }

    CAlertCondition& TrendLineSettings() { return *m_pTrendLineSettings; }

    // Lightning alerts: kind 8, this run only.
    bool AddLightningAlert(CAlertCondition* condition);
    bool DeleteLightningAlert(CAlertCondition* condition);
    bool RemoveLightningAlert(CSecurities* security);
    void RemoveAllLightningAlerts();
    bool GetLightningAlerts(CSecurities* security, int lightningKind, std::vector<CAlertCondition*>& out) const;
    const std::vector<CAlertCondition*>& LightningAlerts() const { return m_arrLightning; }

    // One check pass (worker thread): the number of alerts it produced, 0
    // when it did not run. Results and blocks are left to ApplyPassReport.
    int CheckAll(const SAlertPassInputs& inputs, SAlertPassReport* report);
    // GUI thread: takes the pass's alerts in. The number of results added.
    int ApplyPassReport(const SAlertPassReport& report);
    // Called on the GUI thread when it finds the lock held by a running
    // pass, before it waits (the scheduler raises the pass's priority).
    void SetPassWaitHook(std::function<void()> hook) { m_passWaitHook = std::move(hook); }

    // Working state of the passes.
    std::atomic<uint32_t> m_bUninterrupted{0};
    std::atomic<uint32_t> m_bFirstPass{0};
    std::atomic<uint32_t> m_bMonitoring{0};
    uint32_t m_bBlockOutput = 0;
    uint32_t m_tPassTime = 0;
    uint32_t m_nPassCount = 0;
    uint32_t m_nTotalSeconds = 0;
    uint32_t m_nLastSeconds = 0;
    uint32_t m_nAverageSeconds = 0;

private:
    // The GUI thread's hold of the lock.
    std::unique_lock<std::mutex> HoldAgainstPass() const;
    void ResolveCondition(CAlertCondition& condition);
    void ResolveSource(CAlertCondition& condition);
    void InsertLoaded(CAlertCondition* condition);
    void ReadResults(CArchive& ar);
    // Tests one watched security of the condition by kind.
    struct SPassState;
    bool TestByKind(CAlertCondition& condition, CSecurities& security, float price, const SAlertPassInputs& inputs,
                    SPassState& pass, bool* skipRest);
    bool TestTrendLine(const CAlertCondition& condition, IAlertBarTests* bars) const;

    SAlertLinks m_links;
    std::string m_strUserFolder;
    std::unique_ptr<CAlertCondition> m_pTrendLineSettings;
    CAlertResultGroup m_Results;
    std::vector<CAlertCondition*> m_arrLightning;
    std::function<void(const CAlertResultItem&)> m_publisher;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
    mutable std::mutex m_lock;
    std::function<void()> m_passWaitHook;
};
