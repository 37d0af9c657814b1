/*
 * Shows the rows as a popup menu and turns the chosen command id back into its row's value.
 */
#include "ValuePicker.h"

#include "ControlIds.h"
#include "WideText.h"
#include "window/WindowTexts.h"

std::optional<int32_t> ShowValuePicker(HWND owner, POINT screen, std::span<const TPickerRow> rows) {
  if (rows.empty()) return std::nullopt;
  HMENU menu = CreatePopupMenu();
  for (const TPickerRow& row : rows) {
    const std::wstring item = Wide(window_texts::PickerItem(row.label, row.state, row.elements));
    AppendMenuW(menu, MF_STRING | (row.current ? MF_CHECKED : MF_UNCHECKED),
                kPickedValueCommand + static_cast<UINT>(row.value), item.c_str());
  }
  // TPM_RETURNCMD hands the chosen id back here, so the owner gets no WM_COMMAND; 0 means nothing
  // was chosen.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON, screen.x, screen.y, 0, owner, nullptr));
  DestroyMenu(menu);
  // Row value 3 went in as kPickedValueCommand + 3 and comes back as 3.
  if (chosen < kPickedValueCommand || chosen >= kPickedValueCommand + 16) return std::nullopt;
  return static_cast<int32_t>(chosen - kPickedValueCommand);
}
