#include "WindowLayout.h"

namespace layout {
namespace {

// Windows 7 and 8 lack the per-monitor functions: they are looked up, not linked.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE WindowSizeFor(DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi)};
  if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

SIZE IconSize(bool smallIcon, UINT dpi) {
  const int width = smallIcon ? SM_CXSMICON : SM_CXICON;
  const int height = smallIcon ? SM_CYSMICON : SM_CYICON;
  using MetricsForDpiFunction = int(WINAPI*)(int, UINT);
  static const auto metricsForDpi = User32Function<MetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (metricsForDpi != nullptr) return {metricsForDpi(width, dpi), metricsForDpi(height, dpi)};
  // Before Windows 10 1607 the metrics are the system DPI's: scaled from there.
  const UINT systemDpi = WindowDpi(nullptr);
  return {MulDiv(GetSystemMetrics(width), static_cast<int>(dpi), static_cast<int>(systemDpi)),
          MulDiv(GetSystemMetrics(height), static_cast<int>(dpi), static_cast<int>(systemDpi))};
}

}  // namespace layout
