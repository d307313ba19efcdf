#include "marketdata/NextDayFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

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
    if (m_state == EState::ready)
        m_release = true; // made for another target or key
    m_cancel = false;
    m_state = EState::making;
    ++m_job;
    m_target = target;
    m_key = key;
    m_steps = std::move(steps);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
}

bool CNextDayFile::SwapInto(CMappingFileBase& owner, const std::string& target, uint64_t key)
{
    std::lock_guard lock(m_mutex);
    if (m_state != EState::ready || m_busy)
        return false;
    m_state = EState::none;
    m_release = true;
    m_wake.notify_one();
    // The rename is the commit: before it the target is the old day's whole
    // file, after it the new day's.
    if (target != m_target || key != m_key || !m_file.RenameFile(target))
        return false; // removed on the thread
    owner.SwapMapping(m_file);
    m_temp.clear(); // m_file now holds the old day's file: closed, never removed
    return true;
}

bool CNextDayFile::Wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_release && m_state != EState::making; });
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
    m_stop = false;
    m_cancel = false;
}

void CNextDayFile::Run()
{
    // The lowest share of the CPU for this thread alone (Linux gives each
    // thread its own nice value): the quotes' threads come first.
    (void)::setpriority(PRIO_PROCESS, id_t(::gettid()), 19);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_release || m_state == EState::making; });
        if (m_stop)
            break;
        m_busy = true;
        const bool release = std::exchange(m_release, false);
        const bool make = m_state == EState::making;
        const uint64_t job = m_job;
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
