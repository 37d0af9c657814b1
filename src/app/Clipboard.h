// Text on the system clipboard, as spreadsheets put it there and take it (CF_UNICODETEXT).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// False when the clipboard could not be had (another program holds it open) or memory ran out.
bool PutTextOnClipboard(HWND owner, std::u16string_view text);
// Nothing when the clipboard holds no text or could not be opened.
std::optional<std::u16string> TextOnClipboard(HWND owner);
