/*
 * Keeps earlier settings files in two ways: a backup copy that the next one overwrites, and a
 * rename to a numbered name that replaces nothing. The lookup and the move walk the same names in
 * the same order, so both settle on the same name as long as the folder does not change in
 * between.
 */
#include "layers/SettingsFileAside.h"

#include <string>

#include "platform/FileSystem.h"

namespace {

std::u16string RefusedName(std::u16string_view settingsFile, int n) {
  std::u16string name = std::u16string(settingsFile) + u".bad";
  // The first name carries no number: "w418.dat" becomes "w418.dat.bad" for 1 and "w418.dat.bad12"
  // for 12.
  if (n > 1) {
    for (const char c : std::to_string(n))
      name += static_cast<char16_t>(c);
  }
  return name;
}

}  // namespace

std::u16string SettingsBackupFile(std::u16string_view settingsFile) {
  return std::u16string(settingsFile) + u".bak";
}

bool KeepSettingsBackup(std::u16string_view settingsFile) {
  if (!platform::FileExists(settingsFile)) return true;
  // Streamed: a settings file may have been given lines beyond its last table.
  bool copied = true;
  return platform::WriteFileAtomically(
             SettingsBackupFile(settingsFile),
             [&](const platform::TByteWriter& write) {
               const bool read = platform::ReadFilePieces(
                   settingsFile, [&](std::string_view piece) { return copied = write(piece); });
               // A read that stops halfway must fail the write too, or a truncated copy would
               // replace the older backup.
               return read && copied;
             }) &&
         copied;
}

std::u16string FreeRefusedSettingsName(std::u16string_view settingsFile) {
  for (int n = 1; n <= kRefusedNamesTried; ++n) {
    std::u16string name = RefusedName(settingsFile, n);
    if (!platform::PathTaken(name)) return name;
  }
  return {};
}

bool MoveRefusedSettingsAside(std::u16string_view settingsFile) {
  for (int n = 1; n <= kRefusedNamesTried; ++n) {
    const std::u16string name = RefusedName(settingsFile, n);
    if (platform::PathTaken(name)) continue;
    if (platform::RenameFileNotReplacing(settingsFile, name)) return true;
    // Taken between the look and the move (another program): the next name. Else it failed.
    if (!platform::PathTaken(name)) return false;
  }
  return false;
}
