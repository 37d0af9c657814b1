// Earlier settings files kept beside w418.dat, so that no save costs the user's twenty tables:
// the previous file as "w418.dat.bak" before every save, and a file that was no settings file
// as "w418.dat.bad" (or ".bad2", ".bad3", ... when older ones are there) instead of being
// overwritten.
#pragma once

#include <string>
#include <string_view>

// "w418.dat.bak" for "w418.dat".
std::u16string SettingsBackupFile(std::u16string_view settingsFile);

// Copies the settings file, as it is, to its backup file (written atomically, so that a failed
// copy keeps the older backup). True when there is no settings file to keep.
bool KeepSettingsBackup(std::u16string_view settingsFile);

// How many names a refused file may take: ".bad", then ".bad2" to ".bad<kRefusedNamesTried>".
constexpr int kRefusedNamesTried = 99;

// The first of those names that nothing bears yet; empty when every one is taken.
std::u16string FreeRefusedSettingsName(std::u16string_view settingsFile);

// Gives the settings file the first free name of those, never replacing anything; false when it
// could not be moved (it then keeps its name).
bool MoveRefusedSettingsAside(std::u16string_view settingsFile);
