#include "Clipboard.h"

#include <cstring>
#include <cwchar>

bool PutTextOnClipboard(HWND owner, std::u16string_view text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool placed = false;
  // The clipboard owns the memory once it took it; until then it is ours to free.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (memory != nullptr) {
    if (auto* chars = static_cast<char16_t*>(GlobalLock(memory)); chars != nullptr) {
      std::memcpy(chars, text.data(), text.size() * sizeof(char16_t));
      chars[text.size()] = u'\0';
      GlobalUnlock(memory);
      placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

std::optional<std::u16string> TextOnClipboard(HWND owner) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return std::nullopt;
  std::optional<std::u16string> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
      // A program may leave out the closing zero: never read past the block.
      const std::size_t length = wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t));
      text.emplace(reinterpret_cast<const char16_t*>(chars), length);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}
