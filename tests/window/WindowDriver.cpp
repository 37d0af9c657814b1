/*
 * Injects keyboard and mouse input, pumps the calling thread's messages so the window reacts, and
 * reads back the texts a control draws. The input functions only queue events through SendInput,
 * so an effect can be checked only after Settle or PumpUntil has dispatched them. The two
 * answerers work from thread timers, whose callbacks carry no object, so each class reaches its
 * live instance through a file-level pointer. That allows one instance of each class at a time, on
 * the thread that opens the dialogs.
 */
#include "WindowDriver.h"

#include <dlgs.h>

#include <algorithm>
#include <map>

namespace window_driver {
namespace {

constexpr DWORD kPollMs = 10;
constexpr UINT kSystemTimer = 0x0118;  // the caret's and mouse tracking's timer message
// After this an answer counts as ignored. Long enough for a busy machine to close the box: a No
// posted too early would overtake the answer still in the input queue.
constexpr DWORD kBoxStaysOpenMs = 8000;

// The whole batch goes in one SendInput call, so other keyboard or mouse input cannot land
// between, say, a modifier and its key.
void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// The point is used only with MOUSEEVENTF_ABSOLUTE; button events leave it out and act wherever
// the cursor is by then.
INPUT MouseInput(DWORD flags, POINT screen = {}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute coordinates run from 0 to 65535 across the primary monitor.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Dividing by width - 1 makes the last pixel reach the end of the range: at a width of 1920, x
    // = 1919 gives 65535 and x = 960 gives 32785. MulDiv rounds and keeps the product from
    // overflowing.
    input.mi.dx = MulDiv(screen.x, 65535, width - 1);
    input.mi.dy = MulDiv(screen.y, 65535, height - 1);
  }
  return input;
}

BoxAnswerer* activeAnswerer = nullptr;

std::wstring TextOf(HWND window) {
  // One more than the length, for the terminating null that GetWindowTextW writes. The resize
  // below then cuts the string to the characters really copied, which may be fewer than announced.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsStatic(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  return lstrcmpiW(name, L"Static") == 0;
}

// A message box holds its icon and its text in two static controls.
HWND IconOf(HWND box) {
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // The control type is a number in the low style bits, not a flag, so it is masked out before
    // the comparison.
    if (IsStatic(c) && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return c;
  }
  return nullptr;
}

std::wstring MessageTextOf(HWND box) {
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsStatic(c) && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TextOf(c);
  }
  return {};
}

// Follows the metafile's records: the text colour and the font in force when a text is drawn.
struct DrawingState {
  std::vector<DrawnText> texts;
  // Only fonts are entered here, which is how a selected font is told from a pen or brush.
  std::map<DWORD, bool> italicFonts;  // by the metafile's object index
  COLORREF colour = 0;
  bool italic = false;
};

// EnumEnhMetaFile calls this for each record in drawing order, so colour and italic hold what is
// in force when a text record arrives. Returning 0 would end the enumeration early.
int CALLBACK ReadRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM state) {
  DrawingState& s = *reinterpret_cast<DrawingState*>(state);
  switch (record->iType) {
    case EMR_SETTEXTCOLOR:
      s.colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
      break;
    case EMR_EXTCREATEFONTINDIRECTW: {
      const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
      s.italicFonts[font->ihFont] = font->elfw.elfLogFont.lfItalic != 0;
      break;
    }
    case EMR_SELECTOBJECT: {
      const DWORD object = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
      const auto font = s.italicFonts.find(object);
      if (font != s.italicFonts.end()) {
        s.italic = font->second;
      } else if (object & ENHMETA_STOCK_OBJECT) {
        // Stock objects carry a flag bit instead of a table index. SYSTEM_FONT (13) arrives as
        // 0x8000000D, falls within 10 to 17 and ends italics; WHITE_BRUSH (0) arrives as
        // 0x80000000 and leaves the font state alone.
        const DWORD stock = object & ~ENHMETA_STOCK_OBJECT;
        if (stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT) s.italic = false;
      }
      break;
    }
    case EMR_EXTTEXTOUTW: {
      const auto* drawn = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      // offString counts bytes from the start of the record, hence the step through BYTE before
      // the cast to characters.
      const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) +
                                                           drawn->emrtext.offString);
      s.texts.push_back({std::wstring(chars, drawn->emrtext.nChars),
                         {drawn->emrtext.ptlReference.x, drawn->emrtext.ptlReference.y},
                         s.colour,
                         s.italic});
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace

std::vector<DrawnText> TextsDrawnBy(HWND control) {
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  // Sent, not posted: the control has finished drawing into the recorder when this returns.
  // Closing the recorder then yields the metafile, which must be deleted after it is read.
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recorder), PRF_CLIENT);
  HENHMETAFILE recorded = CloseEnhMetaFile(recorder);
  DrawingState state;
  EnumEnhMetaFile(nullptr, recorded, ReadRecord, &state, nullptr);
  DeleteEnhMetaFile(recorded);
  // Empty strings draw nothing.
  std::erase_if(state.texts, [](const DrawnText& t) { return t.text.empty(); });
  return state.texts;
}

// A text belongs to the area holding its reference point, even if it spills over. PtInRect counts
// the left and top edges as inside but not the right and bottom, so a point on the border of two
// adjoining cells belongs to one only.
std::vector<DrawnText> TextsInside(const std::vector<DrawnText>& texts, const RECT& area) {
  std::vector<DrawnText> inside;
  for (const DrawnText& t : texts) {
    if (PtInRect(&area, t.at)) inside.push_back(t);
  }
  return inside;
}

void Settle(MainWindow& window) {
  MSG message;
  int idleRounds = 0;
  // Injected input may reach the queue a moment after SendInput returns: a few empty rounds.
  while (idleRounds < 3) {
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Timers tick on (a polling timer, the hover tracking of a button): no work to wait for.
      any = any || (message.message != WM_TIMER && message.message != kSystemTimer);
      // A quit message is taken out and dropped, so a window that closes does not end the pumping.
      if (message.message == WM_QUIT) continue;
      // The window gets first refusal; a message it handles as a dialog key must not be dispatched
      // a second time.
      if (window.TranslateDialogKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The empty rounds must be consecutive: one message other than a timer's starts the count
    // again.
    idleRounds = any ? 0 : idleRounds + 1;
    if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
}

// The condition is tested only after Settle, and at least once even with a timeout of 0. The limit
// is checked between rounds, so a modal loop entered while dispatching can outlast it.
bool PumpUntil(MainWindow& window, const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  while (true) {
    Settle(window);
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
}

bool OpenUntil(MainWindow& window, const std::function<bool()>& ready) {
  if (!window.Create(false)) return false;
  window.Show(SW_SHOWNORMAL);
  // Windows may refuse this request, so a caller that goes on to send keys should have `ready`
  // check the foreground window.
  SetForegroundWindow(window.Handle());
  return PumpUntil(window, ready);
}

void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers)
    inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  // Modifiers are released in reverse order: Ctrl+Shift+Z ends with Z, Shift, Ctrl going up.
  // Decrementing before reading makes an empty list skip the loop.
  for (auto m = modifiers.end(); m != modifiers.begin();)
    inputs.push_back(KeyInput(*--m, true));
  Send(inputs);
}

void TypeText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t ch : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and no virtual key is
      // set, so the keyboard layout plays no part. A character outside the basic plane goes as two
      // units.
      input.ki.wScan = ch;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs);
}

void ClickAt(POINT screen, int clicks, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers)
    inputs.push_back(KeyInput(modifier, false));
  // The move comes first because the button events carry no position. Two clicks in one batch
  // follow closely enough to count as a double click.
  inputs.push_back(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen));
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
  }
  for (auto m = modifiers.end(); m != modifiers.begin();)
    inputs.push_back(KeyInput(*--m, true));
  Send(inputs);
}

// The stop halfway gives the control a move with the button held before the final one: from (10,
// 10) to (30, 50) it passes (20, 30).
void DragFromTo(POINT from, POINT to) {
  Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, from), MouseInput(MOUSEEVENTF_LEFTDOWN),
        MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                   {(from.x + to.x) / 2, (from.y + to.y) / 2}),
        MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, to), MouseInput(MOUSEEVENTF_LEFTUP)});
}

void MoveMouseTo(POINT screen) {
  Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
}

POINT CentreOf(HWND control, const RECT& clientRect) {
  POINT centre{(clientRect.left + clientRect.right) / 2, (clientRect.top + clientRect.bottom) / 2};
  ClientToScreen(control, &centre);
  return centre;
}

bool JapaneseSystem() {
  return GetACP() == 932;
}

POINT CentreOf(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  return CentreOf(control, client);
}

// --- Message boxes ------------------------------------------------------------------------------

BoxAnswerer::BoxAnswerer(std::wstring title, std::vector<Answer> answers)
    : title_(std::move(title)), answers_(std::move(answers)) {
  activeAnswerer = this;
  // Without a window the timer belongs to this thread, and any message loop on it, a message box's
  // included, dispatches the ticks.
  timer_ = SetTimer(nullptr, 0, kPollMs, OnTimer);
}

BoxAnswerer::~BoxAnswerer() {
  KillTimer(nullptr, timer_);
  activeAnswerer = nullptr;
}

void CALLBACK BoxAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  // KillTimer does not remove ticks already queued, so one may arrive after the destructor has
  // cleared the pointer.
  if (activeAnswerer != nullptr) activeAnswerer->Poll();
}

// Alternates between two states. While answered_ is set it only waits for that box to go, or the
// next tick would take the same box for a new one; otherwise it looks for the next box. The size
// of seen_ is the index of the next answer.
void BoxAnswerer::Poll() {
  if (answered_ != nullptr) {
    if (!IsWindow(answered_)) {
      answered_ = nullptr;
    } else if (GetTickCount() - answeredAt_ > kBoxStaysOpenMs) {
      // The answer was ignored (Windows keeps a Yes/No box open on Esc): No closes it.
      seen_.back().stayedOpen = true;
      PostMessageW(answered_, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(answered_, IDNO)));
      // Restarts the wait, so a box that still stays open gets another No only after the full time
      // again.
      answeredAt_ = GetTickCount();
    }
    return;
  }
  if (seen_.size() >= answers_.size()) return;
  HWND box = FindWindowW(L"#32770", title_.c_str());
  // Injected keys and clicks go to the window in front, so a box not yet there is left for a later
  // tick.
  if (box == nullptr || !IsWindowVisible(box) || GetForegroundWindow() != box) return;

  SeenBox seen;
  seen.seen = true;
  seen.title = TextOf(box);
  seen.text = MessageTextOf(box);
  HWND yes = GetDlgItem(box, IDYES);
  HWND no = GetDlgItem(box, IDNO);
  HWND ok = GetDlgItem(box, IDOK);
  if (yes != nullptr) seen.yes = TextOf(yes);
  if (no != nullptr) seen.no = TextOf(no);
  if (ok != nullptr) seen.yes = TextOf(ok);
  HWND first = yes != nullptr ? yes : ok;
  seen.yesIsDefault = first != nullptr && (GetWindowLongW(first, GWL_STYLE) & BS_DEFPUSHBUTTON);
  HWND icon = IconOf(box);
  HICON shown =
      icon != nullptr ? reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)) : nullptr;
  // The system icon is shared, so comparing handles is enough to recognise it.
  seen.errorIcon = shown != nullptr && shown == LoadIconW(nullptr, IDI_ERROR);
  // Recorded before answering: the first box makes the size 1 and so takes answers_[0].
  seen_.push_back(seen);

  switch (answers_[seen_.size() - 1]) {
    case Answer::Yes:
    case Answer::Ok:
      PressKey(VK_RETURN);  // the default button
      break;
    case Answer::No:
      // Enter would press the default button, so No is clicked; this answer needs a box that has a
      // No button.
      ClickAt(CentreOf(no));
      break;
    case Answer::Escape:
      PressKey(VK_ESCAPE);
      break;
    case Answer::CloseBox:
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  answered_ = box;
  answeredAt_ = GetTickCount();
}

// --- File dialogs -------------------------------------------------------------------------------

namespace {
// Separate from activeAnswerer, so a file dialog and the message box it leads to can be answered
// in the same scope.
FileDialogAnswerer* activeFileAnswerer = nullptr;

// The file name field: an edit in the combo box cmb13 of the Explorer-style dialog, or edt1.
HWND FileNameField(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13); combo != nullptr) {
    if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr); edit != nullptr) return edit;
    return combo;
  }
  return GetDlgItem(dialog, edt1);
}
}  // namespace

FileDialogAnswerer::FileDialogAnswerer(std::wstring title, std::wstring path)
    : title_(std::move(title)), path_(std::move(path)) {
  activeFileAnswerer = this;
  timer_ = SetTimer(nullptr, 0, kPollMs, OnTimer);
}

FileDialogAnswerer::~FileDialogAnswerer() {
  KillTimer(nullptr, timer_);
  activeFileAnswerer = nullptr;
}

void CALLBACK FileDialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (activeFileAnswerer != nullptr) activeFileAnswerer->Poll();
}

// Answers one dialog, then does nothing more. It works by window messages rather than injected
// input, so the dialog need not be in front.
void FileDialogAnswerer::Poll() {
  if (answered_) return;
  HWND dialog = FindWindowW(L"#32770", title_.c_str());
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
  HWND field = FileNameField(dialog);
  // The dialog can be visible before its field exists; answered_ is still false, so the next tick
  // tries again.
  if (field == nullptr) return;
  // Read before the path below replaces the suggested name.
  suggested_ = TextOf(field);
  answered_ = true;
  if (path_.empty()) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return;
  }
  SetWindowTextW(field, path_.c_str());
  // Posted after the text is set, so the dialog finds the path when it handles OK, and this
  // callback returns before the dialog closes.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

}  // namespace window_driver
