// A stand-in for w418.exe and w418-apply.exe in the tests of the batch files and of the zip: it
// records the arguments it was given and ends the way the test asks, without touching any file
// of the host.
//
//   W418_STUB_RECORD  file that receives the arguments, UTF-8, one per line
//   W418_STUB_EXIT    the exit code (a negative one too), or "crash" for an unhandled exception
//   W418_STUB_WINDOW  when set, first shows a window with the tool's caption until it is closed
//                     (Esc or the close box), as w418.exe does
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the wide resource names, IDC_ARROW among them
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

bool RecordArguments(const std::wstring& file) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string lines;
  for (int i = 1; args != nullptr && i < count; ++i)
    lines += Utf8(args[i]) + "\n";
  LocalFree(args);
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(handle, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
      written == lines.size();
  CloseHandle(handle);
  return ok;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void ShowWindowUntilClosed() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"W418Stub";
  RegisterClassW(&windowClass);
  const HWND window =
      CreateWindowW(L"W418Stub", L"w418－線色→レイヤ変換", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                    CW_USEDEFAULT, 523, 361, nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int main() {
  const std::wstring record = Environment(L"W418_STUB_RECORD");
  if (!record.empty() && !RecordArguments(record)) return 100;
  if (!Environment(L"W418_STUB_WINDOW").empty()) ShowWindowUntilClosed();
  const std::wstring exit = Environment(L"W418_STUB_EXIT");
  if (exit == L"crash")
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  return exit.empty() ? 0 : static_cast<int>(std::wcstol(exit.c_str(), nullptr, 10));
}
