#pragma once
// The settings mirror: the current value of every numeric user setting, indexed
// by setting id (0 to 115), which most of the program reads directly instead of
// asking the settings manager, and a few parts also write directly (their
// on/off toggles). The settings manager fills it and copies it back into the
// settings when they are saved, so a direct write reaches Settings.xml; the
// change notice has the profile write it soon after.
//
// Values are held as doubles, so integer settings beyond a float's precision
// (the upgrade time in seconds since 1970) come back unchanged. Each entry is a
// relaxed atomic: worker threads may read while the GUI thread writes.
// Ids outside the mirror read 0 and ignore writes.

constexpr int kSettingMirrorSize = 116;

// The entry as a float, the form most readers use.
float GetMirrorSetting(int id);
// True when the entry is not 0 (a switch that is on).
inline bool MirrorSettingOn(int id) { return GetMirrorSetting(id) != 0; }
// The entry at full precision.
double GetMirrorSettingExact(int id);
// Tells the change notice when the entry's value changes.
void SetMirrorSetting(int id, double value);
// Called, on the thread that writes, after SetMirrorSetting changed an
// entry; null: nobody. One for the program (the profile's).
void SetMirrorChangeNotice(void (*notice)());
// A change for the running program only: every reader sees the value, but
// the settings keep the value they had (the saved one comes back at the
// next start). A later SetMirrorSetting of the id is stored again.
void SetVolatileMirrorSetting(int id, double value);
// The value the settings take back from the mirror when they are saved: the
// entry, or for a volatile change the value it replaced.
double GetMirrorSettingToStore(int id);
// Sets every entry to 0.
void ClearMirrorSettings();
