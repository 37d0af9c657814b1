// The tab strip's tooltips: one tool per tab, whose text (the table's comment) is asked for each
// time it shows, so that a comment typed a moment ago is what the tip says. The tools are the
// program's own rather than the tab control's TCS_TOOLTIPS, which not every comctl32 fills.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>

class TabToolTips {
 public:
  // The tooltip window, owned by the tab strip's top-level window (and destroyed with it).
  void Create(HWND tabs);
  // Each tab's rectangle again, once the tab strip was laid out.
  void Place();
  // A TTN_GETDISPINFOW sent to the tab strip: true when it was these tooltips' and was answered
  // with `textOf`(tab index).
  bool Answer(NMHDR& header, const std::function<std::u16string(int)>& textOf);
  HWND Handle() const { return tips_; }

 private:
  HWND tabs_ = nullptr;
  HWND tips_ = nullptr;
  std::wstring text_;  // what the last answer points to, until the next
};
