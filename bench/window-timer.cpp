// The stopwatch of bench/window_e2e.sh, run under Wine beside the programs it times, so that
// every program is started and timed the same way:
//   window-timer window W418_EXE   starts the window, waits until it is shown and until it has
//                                  read the host's file, presses OK and waits for the end
//   window-timer run EXE [ARG...]  starts EXE and waits for its end
// Prints one line of figures: "shown_ms ready_ms ok_to_exit_ms peak_open_kib peak_end_kib" for
// the window, "wall_ms peak_kib" for a run. Peak memory is the process's peak working set
// (under Wine the Linux process's VmHWM), asked every millisecond while it runs. Everything is
// found by polling; nothing waits a fixed time.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "MillisecondClock.h"

namespace {

constexpr int kOkButton = 1;       // IDOK
constexpr int kStatusLabel = 114;  // src/app/ControlIds.h
constexpr DWORD kTimeoutMs = 120000;

struct Child {
  PROCESS_INFORMATION info{};
  SIZE_T peak = 0;  // bytes, the highest peak working set seen so far

  // Keeps the peak up to date; false once the process has ended.
  bool Poll(DWORD waitMs = 1) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(info.hProcess, &counters, sizeof counters))
      peak = std::max(peak, counters.PeakWorkingSetSize);
    return WaitForSingleObject(info.hProcess, waitMs) == WAIT_TIMEOUT;
  }
};

bool Start(std::wstring commandLine, Child& child) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child.info) != FALSE;
}

std::wstring Quoted(const wchar_t* argument) {
  return L"\"" + std::wstring(argument) + L"\"";
}

struct Search {
  DWORD processId;
  HWND found = nullptr;
};

// The visible top-level window of the process.
HWND ShownWindow(DWORD processId) {
  Search search{processId};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner != s.processId || !IsWindowVisible(hwnd) || GetParent(hwnd) != nullptr)
          return TRUE;
        s.found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND control) {
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 1000,
                      &length);
  return text;
}

int TimeWindow(const wchar_t* program) {
  Child child;
  const double started = NowMs();
  if (!Start(Quoted(program), child)) return 2;
  HWND window = nullptr;
  while (!(window = ShownWindow(child.info.dwProcessId))) {
    if (!child.Poll() || NowMs() - started > kTimeoutMs) return 3;
  }
  // Shown once it also answers: its thread runs the message loop, so it paints.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer);
  const double shown = NowMs();

  // Read once the status line no longer shows the reading's progress.
  HWND status = GetDlgItem(window, kStatusLabel);
  for (;;) {
    const std::wstring text = TextOf(status);
    if (!text.empty() && text.rfind(L"読み込み中", 0) != 0) break;
    if (!child.Poll() || NowMs() - started > kTimeoutMs) return 4;
  }
  const double ready = NowMs();
  child.Poll(0);
  const SIZE_T peakOpen = child.peak;

  const double ok = NowMs();
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(kOkButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, kOkButton)));
  while (child.Poll()) {
    // A drawing with elements OK cannot write back, or sends to protected layers, is asked
    // about once: yes, as a user who knows the drawing answers.
    if (HWND box = FindWindowW(L"#32770", L"確認")) {
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
    }
    if (NowMs() - ok > kTimeoutMs) return 5;
  }
  const double ended = NowMs();
  DWORD exitCode = 1;
  GetExitCodeProcess(child.info.hProcess, &exitCode);
  std::printf("%.0f %.0f %.0f %zu %zu\n", shown - started, ready - started, ended - ok,
              static_cast<size_t>(peakOpen / 1024), static_cast<size_t>(child.peak / 1024));
  return exitCode == 0 ? 0 : 6;
}

int TimeRun(int argc, wchar_t** argv) {
  std::wstring commandLine;
  for (int i = 0; i < argc; ++i)
    commandLine += (i ? L" " : L"") + Quoted(argv[i]);
  Child child;
  const double started = NowMs();
  if (!Start(commandLine, child)) return 2;
  while (child.Poll()) {
  }
  const double ended = NowMs();
  DWORD exitCode = 1;
  GetExitCodeProcess(child.info.hProcess, &exitCode);
  std::printf("%.0f %zu\n", ended - started, static_cast<size_t>(child.peak / 1024));
  return exitCode == 0 ? 0 : 6;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"window") == 0) return TimeWindow(argv[2]);
  if (argc >= 3 && std::wcscmp(argv[1], L"run") == 0) return TimeRun(argc - 2, argv + 2);
  std::fputs("usage: window-timer window W418_EXE | run EXE [ARG...]\n", stderr);
  return 2;
}
