// A window resized live, maximised and restored paints as one freshly opened at its size: no
// text drawn twice or left behind, no stray lines of an edge where a control or a panel stood
// before. The faults show with a window manager, when the size comes from the X server as a drag
// of the frame gives it: scripts/test-window.sh runs this test once more with openbox on the
// display and resizes the window from outside with xdotool, the sizes named in W418_LIVE_RESIZE
// ("700x560 760x600 ...", the window's outer sizes in order). Without them the test makes the
// steps itself.
#include <gtest/gtest.h>

#include "MainWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "GdiHandles.h"
#include "SmallDrawing.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include "WindowLayout.h"
#include "window/WindowSize.h"

using namespace window_driver;

namespace {

// The client area's pixels as the screen shows them, stale paint and all: read from the display
// (the window's own surface may be right where the screen is not, and PrintWindow would have
// every control paint afresh).
struct Picture {
  SIZE size{};
  std::vector<uint32_t> pixels;
};

Picture Capture(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  Picture picture;
  picture.size = {client.right, client.bottom};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const WindowDC source(nullptr);
  HDC memory = CreateCompatibleDC(source.Get());
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, client.right, client.bottom, source.Get(), origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  picture.pixels.assign(first, first + static_cast<std::size_t>(client.right) * client.bottom);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return picture;
}

// Where two pictures of one size differ: how many pixels, and the box around them.
struct Difference {
  std::size_t pixels = 0;
  RECT box{LONG_MAX, LONG_MAX, -1, -1};
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  for (LONG y = 0; y < a.size.cy; ++y) {
    for (LONG x = 0; x < a.size.cx; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * a.size.cx + x;
      if ((a.pixels[i] & 0xFFFFFF) == (b.pixels[i] & 0xFFFFFF)) continue;
      ++d.pixels;
      d.box = {std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x + 1),
               std::max(d.box.bottom, y + 1)};
    }
  }
  return d;
}

class WindowRepaint : public ::testing::Test {
 protected:
  ScratchFolder dir_{"window-repaint"};
  std::unique_ptr<MainWindow> window_;

  void TearDown() override { window_.reset(); }

  MainWindow& Open() {
    window_.reset();
    WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
    window_ = std::make_unique<MainWindow>(U16(dir_ / "w418.exe"));
    EXPECT_TRUE(OpenUntil(*window_, [&] {
      return IsWindowVisible(window_->Handle()) != FALSE && !window_->Form().Reading();
    }));
    Settle(*window_);
    return *window_;
  }
  SIZE Client() {
    RECT r{};
    GetClientRect(window_->Handle(), &r);
    return {r.right, r.bottom};
  }
  SIZE Outer() {
    RECT r{};
    GetWindowRect(window_->Handle(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // One step of a drag of the frame's corner: the size the system gives, then what it paints.
  void DragStep(SIZE outer) {
    SetWindowPos(window_->Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(window_->Handle());
    Settle(*window_);
  }
  // Waits for the sizes someone else gives the window from outside: done at the last one.
  bool SizedFromOutside(const std::string& sizes) {
    SIZE last{};
    std::sscanf(sizes.c_str() + sizes.find_last_of(' ') + 1, "%ldx%ld", &last.cx, &last.cy);
    return PumpUntil(*window_, [&] {
      const SIZE now = Outer();
      return now.cx == last.cx && now.cy == last.cy;
    });
  }
  bool Zoom(UINT command, bool zoomed, SIZE whenRestored) {
    PostMessageW(window_->Handle(), WM_SYSCOMMAND, command, 0);
    return PumpUntil(*window_, [&] {
      if ((IsZoomed(window_->Handle()) != FALSE) != zoomed) return false;
      const SIZE now = Client();
      return zoomed ? now.cx > whenRestored.cx
                    : now.cx == whenRestored.cx && now.cy == whenRestored.cy;
    });
  }
};

TEST_F(WindowRepaint, ResizedLiveAndMaximisedItPaintsAsOneOpenedAtItsSize) {
  // No control is hot under the pointer.
  MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  const char* fromOutside = std::getenv("W418_LIVE_RESIZE");
  std::printf("live resize %s\n", fromOutside ? "from the X server" : "by the window's own steps");
  MainWindow& window = Open();
  const UINT dpi = layout::WindowDpi(window.Handle());
  const SIZE start = Outer();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

  // A drag as a person makes it: wider and taller in steps, back a little, on to the end size;
  // the status line's lines, the grid's columns and the preview pane change on the way.
  SendMessageW(window.Handle(), WM_ENTERSIZEMOVE, 0, 0);
  if (fromOutside != nullptr) {
    ASSERT_TRUE(SizedFromOutside(fromOutside));
  } else {
    for (const auto [dx, dy] : {std::pair{40, 10},
                                {90, 30},
                                {160, 60},
                                {260, 100},
                                {420, 160},
                                {380, 140},
                                {300, 120},
                                {520, 200},
                                {470, 180}}) {
      // Within the screen, so that maximised it is bigger.
      DragStep({std::min<LONG>(start.cx + layout::Scale(dx, dpi), work.right - work.left - 64),
                std::min<LONG>(start.cy + layout::Scale(dy, dpi), work.bottom - work.top - 64)});
    }
  }
  SendMessageW(window.Handle(), WM_EXITSIZEMOVE, 0, 0);
  Settle(window);
  const SIZE resized = Client();
  const Picture resizedLive = Capture(window.Handle());
  // Maximised and restored, as the caption's button does it through the window manager.
  ASSERT_TRUE(Zoom(SC_MAXIMIZE, true, resized));
  UpdateWindow(window.Handle());
  Settle(window);
  ASSERT_TRUE(Zoom(SC_RESTORE, false, resized));
  UpdateWindow(window.Handle());
  Settle(window);
  const Picture restored = Capture(window.Handle());

  // A window opened at that size: the size kept from an OK before.
  ASSERT_TRUE(SaveWindowSizeFile(U16(dir_ / "w418.window"),
                                 {{resized.cx, resized.cy}, static_cast<int32_t>(dpi), false}));
  Open();
  ASSERT_EQ(Client().cx, resized.cx);
  ASSERT_EQ(Client().cy, resized.cy);
  UpdateWindow(window_->Handle());
  Settle(*window_);
  const Picture fresh = Capture(window_->Handle());

  for (const auto& [when, live] : {std::pair{"resized", &resizedLive}, {"restored", &restored}}) {
    SCOPED_TRACE(when);
    const Difference d = Compare(*live, fresh);
    EXPECT_EQ(d.pixels, 0u) << "differs in " << d.box.left << "," << d.box.top << " to "
                            << d.box.right << "," << d.box.bottom << " of " << resized.cx << " x "
                            << resized.cy;
  }
}

}  // namespace
