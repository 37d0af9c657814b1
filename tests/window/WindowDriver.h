// Drives the real main window as a person does: keys and mouse clicks through SendInput, the
// message loop of the program (dialog keys first), and waiting by polling, never by sleeping a
// fixed time. Message boxes are answered from a timer that runs inside their own modal loop.
// What a control paints is read back from a metafile that keeps every text it draws.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "MainWindow.h"

namespace window_driver {

// Runs the window's message loop until nothing is waiting.
void Settle(MainWindow& window);
// Runs the message loop until `done` holds or `timeoutMs` passed; whether it holds. The time
// only ends a test that would otherwise hang: a slow machine must never reach it.
bool PumpUntil(MainWindow& window, const std::function<bool()>& done, int timeoutMs = 60000);
// Creates and shows the window as the program does, asks for it in front, and runs its message
// loop until `ready` holds; whether it was created and came to hold.
bool OpenUntil(MainWindow& window, const std::function<bool()>& ready);

void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
void TypeText(std::wstring_view text);  // as typed characters, input method or not
void ClickAt(POINT screen, int clicks = 1, std::initializer_list<WORD> modifiers = {});
void DragFromTo(POINT from, POINT to);
void MoveMouseTo(POINT screen);
POINT CentreOf(HWND control);
POINT CentreOf(HWND control, const RECT& clientRect);

// A text as a control drew it: where (the reference point, top left, in the control's client
// coordinates), in which colour, and whether its font was italic.
struct DrawnText {
  std::wstring text;
  POINT at;
  COLORREF colour;
  bool italic;
};
// What `control` draws, asked for as a copy of its client area (WM_PRINTCLIENT) into a metafile.
std::vector<DrawnText> TextsDrawnBy(HWND control);
// Those of `texts` drawn inside `area`.
std::vector<DrawnText> TextsInside(const std::vector<DrawnText>& texts, const RECT& area);

// Whether the system is a Japanese one (code page 932): only there do the system's message boxes
// speak Japanese and a Shift-JIS file read in the ANSI code page. The pass under another locale
// (scripts/test-window.sh) skips the tests that need them.
bool JapaneseSystem();

// What a message box showed and how it was answered.
enum class Answer { Yes, No, Escape, CloseBox, Ok };
struct SeenBox {
  bool seen = false;
  std::wstring title;
  std::wstring text;
  std::wstring yes;  // the Yes button's caption, or OK's
  std::wstring no;
  bool yesIsDefault = false;
  bool errorIcon = false;
  bool stayedOpen = false;  // the answer did not close it; No was clicked then
};

// Answers the message boxes titled `title` that the next actions open, in order, one answer
// each. Poll for them while the actions run: they are found by polling on a timer.
class BoxAnswerer {
 public:
  BoxAnswerer(std::wstring title, std::vector<Answer> answers);
  ~BoxAnswerer();
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Poll();

  std::wstring title_;
  std::vector<Answer> answers_;
  std::vector<SeenBox> seen_;
  HWND answered_ = nullptr;  // the box last answered, until it is gone
  DWORD answeredAt_ = 0;
  UINT_PTR timer_ = 0;
};

// Answers the next common file dialog titled `title` that the next actions open: the file name
// field gets `path` and the dialog its OK, or Cancel for an empty path. Found by polling on a
// timer, as the message boxes are.
class FileDialogAnswerer {
 public:
  FileDialogAnswerer(std::wstring title, std::wstring path);
  ~FileDialogAnswerer();
  bool Answered() const { return answered_; }
  // What the file name field held when the dialog was found: the name it suggested.
  const std::wstring& Suggested() const { return suggested_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Poll();

  std::wstring title_;
  std::wstring path_;
  std::wstring suggested_;
  bool answered_ = false;
  UINT_PTR timer_ = 0;
};

}  // namespace window_driver
