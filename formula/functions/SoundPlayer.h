#pragma once
// The sound layer of formulas (PLAYSOUND): core code asks for a sound file to
// be played; the GUI registers the player at start-up, which carries the
// request to the GUI thread and plays it there. Until one is registered
// nothing is played. The request may come from any thread.

#include <functional>
#include <string>

// Stops any sound still playing, then plays the file asynchronously.
using SoundPlayerCallback = std::function<void(const std::string& path)>;

void SetSoundPlayer(SoundPlayerCallback player);
void PlayFormulaSound(const std::string& path);
