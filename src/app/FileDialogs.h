// The system's common dialogs for a preset table's CSV file: where to write it, which to read.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The save dialog, suggesting `suggestedName` and asking before it replaces a file; the path
// chosen, or nothing when the user cancelled.
std::optional<std::u16string> AskSaveTableFile(HWND owner, std::u16string_view suggestedName);
// The open dialog; the path chosen, or nothing when the user cancelled.
std::optional<std::u16string> AskOpenTableFile(HWND owner);
