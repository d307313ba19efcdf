/*
 * Runs one piece of work at a time on its own thread and shares its progress with an optional
 * view.
 */
#include "securities/BackgroundPass.h"

namespace {

std::atomic<IPassProgressView*> g_view{nullptr};

} // namespace

void SetPassProgressView(IPassProgressView* view)
{
    g_view.store(view);
}

IPassProgressView* GetPassProgressView()
{
    return g_view.load();
}

void CBackgroundPass::Start(int range, const std::string& title, const std::string& text,
                            std::function<int(SPassProgress&)> work)
{
    // Assigning over a joinable std::thread terminates the program, so the old pass is joined
    // first.
    Stop();
    m_state = std::make_shared<SPassProgress>();
    m_state->range = range;
    if (IPassProgressView* view = GetPassProgressView())
        view->Show(m_state, title, text);
    m_thread = std::thread([state = m_state, work = std::move(work)] {
        state->result = work(*state);
        state->finished = true;
    });
}

// Cancelling is only a request: work that ignores the flag keeps the caller waiting until it
// returns.
void CBackgroundPass::Stop()
{
    if (m_state)
        m_state->cancelled = true;
    Wait();
}

int CBackgroundPass::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_state ? m_state->result.load() : 0;
}
