/*
 * Shows one tooltip over the whole grid and looks its text up when it is about to appear.
 * MouseOver remembers the cell that Answer later asks about; when the tooltip window could not be
 * made, the other methods send nothing.
 */
#include "GridToolTips.h"

#include <commctrl.h>

#include "WideText.h"

void GridToolTips::Create(HWND grid) {
  grid_ = grid;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(grid, GA_ROOT), nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (tips_ == nullptr) return;
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 480);  // a long name wraps; "\r\n" breaks lines
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;  // the tooltip watches the grid's mouse itself
  tool.hwnd = grid_;
  tool.uId = 0;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  GetClientRect(grid_, &tool.rect);
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void GridToolTips::Place() {
  if (tips_ == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The window and the id name the tool, so both must equal what Create registered.
  tool.hwnd = grid_;
  tool.uId = 0;
  GetClientRect(grid_, &tool.rect);
  SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void GridToolTips::MouseOver(int col, int row) {
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  if (tips_ != nullptr) SendMessageW(tips_, TTM_POP, 0, 0);
}

bool GridToolTips::Answer(NMHDR& header, const std::function<std::u16string(int, int)>& textOf) {
  if (tips_ == nullptr || header.hwndFrom != tips_ || header.code != TTN_GETDISPINFOW) return false;
  auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
  // Kept in a member because the control reads through lpszText after this returns; a local string
  // would be gone by then. Column -1 gives an empty text, which shows no tip.
  text_ = col_ < 0 ? std::wstring() : Wide(textOf(col_, row_));
  info.lpszText = text_.data();
  info.hinst = nullptr;
  return true;
}
