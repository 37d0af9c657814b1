#include "FileDialogs.h"

#include <commdlg.h>

#include <vector>

#include "WideText.h"
#include "window/WindowTexts.h"

namespace {

// A path as long as the system allows, not MAX_PATH.
constexpr DWORD kPathUnits = 32768;

// "CSV (*.csv)" first, then (to read) tab-separated text as a spreadsheet saves it, then every
// file. What is written is always CSV.
std::wstring Filter(bool save) {
  std::wstring filter = Wide(window_texts::kTableFileFilterName);
  filter += L'\0';
  filter += L"*.csv";
  filter += L'\0';
  if (!save) {
    filter += Wide(window_texts::kTabSeparatedFilterName);
    filter += L'\0';
    filter += L"*.txt;*.tsv";
    filter += L'\0';
  }
  filter += Wide(window_texts::kAllFilesFilterName);
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  return filter;  // the closing second zero is the string's own
}

std::optional<std::u16string> Ask(HWND owner, std::u16string_view title,
                                  std::u16string_view suggestedName, bool save) {
  std::vector<wchar_t> path(kPathUnits, L'\0');
  const std::wstring suggested = Wide(suggestedName.substr(0, kPathUnits - 1));
  std::copy(suggested.begin(), suggested.end(), path.begin());
  const std::wstring filter = Filter(save);
  const std::wstring caption = Wide(title);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathUnits;
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = L"csv";
  // The program's own folder stays its working folder: JWC_TEMP.TXT is found there.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(path.data()));
}

}  // namespace

std::optional<std::u16string> AskSaveTableFile(HWND owner, std::u16string_view suggestedName) {
  return Ask(owner, window_texts::kExportTableTitle, suggestedName, true);
}

std::optional<std::u16string> AskOpenTableFile(HWND owner) {
  return Ask(owner, window_texts::kImportTableTitle, u"", false);
}
