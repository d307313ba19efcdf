/*
 * Keeps one process-wide player behind a mutex and calls it outside the lock, so that a slow
 * player does not block a new registration.
 */
#include "formula/functions/SoundPlayer.h"

#include <memory>
#include <mutex>

namespace {
std::mutex g_lock;
std::shared_ptr<const SoundPlayerCallback> g_player;
} // namespace

void SetSoundPlayer(SoundPlayerCallback player)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_player = player ? std::make_shared<const SoundPlayerCallback>(std::move(player)) : nullptr;
}

void PlayFormulaSound(const std::string& path)
{
    // This copy keeps the callback alive if SetSoundPlayer replaces it during the call.
    std::shared_ptr<const SoundPlayerCallback> player;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        player = g_player;
    }
    if (player)
        (*player)(path);
}
