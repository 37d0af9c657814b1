// The preview pane under Wine, for bench/preview_wine.sh: a pane of 600 × 500 pixels on a
// virtual display, on an exchange file given by its path. Prints, in milliseconds:
//   first   from the read store to the first picture on the pane (the picture built, drawn faint
//           and painted)
//   row     the median of 20 row changes (the lit row's shapes painted over the kept picture)
//   lines   painting as many plain GDI lines as the picture has shapes into a bitmap of the
//           same size, one pen, in one Polyline call per 1,000 lines: what Wine's GDI costs
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MillisecondClock.h"
#include "PreviewPane.h"
#include "jww/JwwGaibu.h"
#include "window/PreviewPicture.h"

namespace {

struct NoEvents final : PreviewPaneEvents {
  void PreviewRowClicked(int) override {}
};

void PaintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  GdiFlush();
}

double PlainLinesMs(std::size_t count) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 500);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  for (std::size_t i = 0; i < 1000; ++i) {
    points.push_back({static_cast<LONG>(i * 7 % 600), static_cast<LONG>(i * 13 % 500)});
    points.push_back({static_cast<LONG>(i * 11 % 600), static_cast<LONG>(i * 17 % 500)});
    counts.push_back(2);
  }
  const double started = NowMs();
  for (std::size_t done = 0; done < count; done += 1000)
    PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
  GdiFlush();
  const double ms = NowMs() - started;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  auto store = std::make_unique<TJGdata>();
  const std::wstring path = argv[1];
  if (!store->OpenTempFile(std::u16string(path.begin(), path.end()))) return 3;

  WNDCLASSW host{};
  host.lpfnWndProc = DefWindowProcW;
  host.lpszClassName = L"w418-preview-bench";
  RegisterClassW(&host);
  HWND parent = CreateWindowW(L"w418-preview-bench", L"preview bench", WS_POPUP | WS_VISIBLE, 0, 0,
                              620, 520, nullptr, nullptr, nullptr, nullptr);
  NoEvents events;
  PreviewPane pane(events);
  HWND child = pane.Create(parent, 1);
  MoveWindow(child, 0, 0, 600, 500, TRUE);
  ShowWindow(child, SW_SHOWNA);
  PaintNow(child);

  const double started = NowMs();
  const TPreviewPicture picture(*store);
  pane.SetPicture(&picture, {});
  pane.SetLitRows({1});
  PaintNow(child);
  const double first = NowMs() - started;

  std::vector<double> rows;
  for (int i = 0; i < 20; ++i) {
    const double at = NowMs();
    pane.SetLitRows({1 + i % 8});
    PaintNow(child);
    rows.push_back(NowMs() - at);
  }
  std::sort(rows.begin(), rows.end());
  std::printf("elements %d shapes %zu first %.0f row %.1f lines %.0f\n", store->EntN,
              picture.Shapes().size(), first, rows[rows.size() / 2],
              PlainLinesMs(picture.Shapes().size()));
  DestroyWindow(parent);
  return 0;
}
