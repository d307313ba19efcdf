#include "marketdata/NextDayFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

CNextDayFile::CNextDayFile()
{
    m_file.SetSilent(true);
}

CNextDayFile::~CNextDayFile()
{
    Discard();
}

void CNextDayFile::Prepare(const std::string& target, uint64_t key, Steps steps)
{
    std::unique_lock lock(m_mutex);
    if (m_state != EState::none && m_target == target && m_key == key)
        return;
    if (m_state == EState::making) {
        // Given up at its next step; its file is removed there.
        m_cancel = true;
        m_idle.wait(lock, [this] { return !m_busy; });
    }
    StopTouch(lock);
    if (m_state == EState::ready || m_holdsOld)
        m_release = true; // made for another target or key, or the old day's
    m_holdsOld = false;
    m_cancel = false;
    m_state = EState::making;
    ++m_job;
    m_target = target;
    m_key = key;
    m_steps = std::move(steps);
    m_touch = nullptr;
    m_touches = 0;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
}

void CNextDayFile::KeepWritable(Steps touch, Clock::time_point from, Clock::time_point until, Clock::duration every)
{
    std::lock_guard lock(m_mutex);
    m_touch = nullptr;
    if (m_state == EState::none || !touch || until <= from)
        return;
    m_touch = std::move(touch);
    m_touchFrom = m_touchNext = from;
    m_touchUntil = until;
    m_touchEvery = std::max<Clock::duration>(every, std::chrono::milliseconds(1));
    m_wake.notify_one();
}

uint64_t CNextDayFile::Touches()
{
    std::lock_guard lock(m_mutex);
    return m_touches;
}

bool CNextDayFile::SwapInto(CMappingFileBase& owner, const std::string& target, uint64_t key)
{
    std::unique_lock lock(m_mutex);
    if (m_state != EState::ready)
        return false;
    // The owner's stores into the file begin once the touch has stopped.
    StopTouch(lock);
    if (m_busy)
        return false;
    m_state = EState::none;
    m_touch = nullptr;
    // The rename is the commit: before it the target is the old day's whole
    // file, after it the new day's.
    if (target != m_target || key != m_key || !m_file.RenameFile(target)) {
        m_release = true; // removed on the thread
        m_wake.notify_one();
        return false;
    }
    owner.SwapMapping(m_file);
    m_temp.clear(); // m_file now holds the old day's file: closed, never removed
    // Held, mapped, until the owner's batch is done (ReleaseOld).
    m_holdsOld = true;
    return true;
}

void CNextDayFile::ReleaseOld()
{
    std::lock_guard lock(m_mutex);
    if (!m_holdsOld)
        return;
    m_holdsOld = false;
    m_release = true;
    m_wake.notify_one();
}

bool CNextDayFile::HoldsOld()
{
    std::lock_guard lock(m_mutex);
    return m_holdsOld;
}

bool CNextDayFile::Wait()
{
    // A touch due now is waited for, not the ones due later in the span.
    const Clock::time_point asked = Clock::now();
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this, asked] {
        return !m_busy && !m_release && m_state != EState::making && !TouchDue(asked);
    });
    return m_state == EState::ready;
}

void CNextDayFile::Discard()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_cancel = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The thread is gone: what it held is closed here.
    CloseHeld();
    std::lock_guard lock(m_mutex);
    m_state = EState::none;
    m_release = false;
    m_holdsOld = false;
    m_stop = false;
    m_cancel = false;
    m_touch = nullptr;
    m_touches = 0;
}

bool CNextDayFile::TouchDue(Clock::time_point now) const
{
    return m_state == EState::ready && m_touch && now >= m_touchNext && now < m_touchUntil;
}

void CNextDayFile::MoveSpanPast(Clock::time_point now)
{
    if (now < m_touchUntil)
        return;
    // A day without the change (no trading): the same hours of the next.
    const auto day = std::chrono::duration_cast<Clock::duration>(std::chrono::hours(24));
    const auto days = (now - m_touchUntil) / day + 1;
    m_touchFrom += days * day;
    m_touchUntil += days * day;
    m_touchNext = m_touchFrom;
}

void CNextDayFile::StopTouch(std::unique_lock<std::mutex>& lock)
{
    if (!m_touching)
        return;
    // The touch looks at the flag before every page.
    m_cancel = true;
    m_idle.wait(lock, [this] { return !m_touching; });
    m_cancel = false;
}

void CNextDayFile::Run()
{
    // The lowest share of the CPU for this thread alone (Linux gives each
    // thread its own nice value): the quotes' threads come first.
    (void)::setpriority(PRIO_PROCESS, id_t(::gettid()), 19);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stop)
            break;
        const Clock::time_point now = Clock::now();
        const bool work = m_release || m_state == EState::making;
        if (!work && m_state == EState::ready && m_touch)
            MoveSpanPast(now);
        const bool touch = !work && TouchDue(now);
        if (!work && !touch) {
            // Until a job, the end, or the next touch of the made file.
            if (m_state == EState::ready && m_touch)
                m_wake.wait_until(lock, m_touchNext);
            else
                m_wake.wait(lock);
            continue;
        }
        m_busy = true;
        const uint64_t job = m_job;
        if (touch) {
            m_touching = true;
            const Steps steps = m_touch;
            lock.unlock();
            const bool touched = steps(m_file, m_cancel);
            lock.lock();
            m_touching = false;
            m_busy = false;
            if (touched && m_job == job)
                ++m_touches;
            // Unless the span was given again meanwhile.
            if (m_touchNext <= now)
                m_touchNext = Clock::now() + m_touchEvery;
            m_idle.notify_all();
            continue;
        }
        const bool release = std::exchange(m_release, false);
        const bool make = m_state == EState::making;
        const std::string target = m_target;
        const Steps steps = m_steps;
        lock.unlock();
        if (release)
            CloseHeld();
        const bool made = make && Make(target, steps);
        lock.lock();
        m_busy = false;
        if (make && m_job == job && m_state == EState::making)
            m_state = made ? EState::ready : EState::none;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}

bool CNextDayFile::Make(const std::string& target, const Steps& steps)
{
    // A new name the system makes and creates at once: never a file that
    // was there before, a prepared one a crash left included.
    std::vector<char> name(target.begin(), target.end());
    const std::string suffix = ".tmpXXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The mode the day's file is created with (mkostemp gives 0600).
    const bool moded = ::fchmod(fd, mode_t(NewFileMode(0644))) == 0;
    ::close(fd);
    m_temp = name.data();
    if (!moded || m_cancel || !m_file.Open(m_temp, CMappingFileBase::kHeaderSize) || !steps(m_file, m_cancel) ||
        m_cancel) {
        CloseHeld();
        return false;
    }
    return true;
}

void CNextDayFile::CloseHeld()
{
    // A made file loses its name first: a crash meanwhile leaves nothing.
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    try {
        m_file.Close();
    } catch (const CFileException&) {
        // A file no one uses again (removed, or the old day's, replaced).
    }
}
