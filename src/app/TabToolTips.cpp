/*
 * Registers one tooltip tool per tab under the tab's index, which Place uses to find the tool
 * again and Answer uses to choose the text.
 */
#include "TabToolTips.h"

#include <commctrl.h>

#include "WideText.h"

void TabToolTips::Create(HWND tabs) {
  tabs_ = tabs;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(tabs, GA_ROOT), nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  // tips_ stays null here, so Place does nothing and Answer returns false.
  if (tips_ == nullptr) return;
  // A long comment wraps instead of running off the screen.
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 480);
  const int count = static_cast<int>(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;  // the tooltip watches the tab strip's mouse itself
    tool.hwnd = tabs_;
    tool.uId = static_cast<UINT_PTR>(index);
    // The control sends TTN_GETDISPINFOW to tabs_ for the text, so those notifications must reach
    // Answer.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The tools were added with empty rectangles, which no mouse position hits.
  Place();
}

void TabToolTips::Place() {
  if (tips_ == nullptr) return;
  const int count = static_cast<int>(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // Together with uId this identifies the tool, so both must match Create.
    tool.hwnd = tabs_;
    tool.uId = static_cast<UINT_PTR>(index);
    SendMessageW(tabs_, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&tool.rect));
    SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool TabToolTips::Answer(NMHDR& header, const std::function<std::u16string(int)>& textOf) {
  if (tips_ == nullptr || header.hwndFrom != tips_ || header.code != TTN_GETDISPINFOW) return false;
  auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
  // Kept in the member because the control reads the pointer after this returns.
  text_ = Wide(textOf(static_cast<int>(header.idFrom)));
  info.lpszText = text_.data();
  info.hinst = nullptr;
  return true;
}
