// The window's size between runs: its own small file, read leniently, written only on OK, and
// the size the window opens with on the monitors at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SmallDrawing.h"
#include "TestFiles.h"
#include "layers/SettingsFile.h"
#include "window/MainWindowBehaviour.h"
#include "window/WindowSize.h"
#include "window/WindowTexts.h"

namespace {

// Only the extension changes, .exe to .window. Both sides are compared as paths, so the kind of
// separator does not matter.
TEST(WindowSizeFile, SitsBesideTheProgramWithItsName) {
  EXPECT_EQ(std::filesystem::path(WindowSizeFile(u"/jww/w418/w418.exe")),
            std::filesystem::path(u"/jww/w418/w418.window"));
}

TEST(WindowSizeFile, ReadsLenientlyAndRefusesWhatIsNoSize) {
  // The members stand in the order of the file's lines: width, height, DPI, maximised flag.
  const TWindowSize big{{800, 600}, 144, true};
  const struct {
    const char* what;
    // The byte-order mark is a literal of its own because a hex escape would swallow the digits of
    // "800" after it. The binary case passes its length, 4, because its first byte is NUL and
    // would end the string at once.
    std::string bytes;
    std::optional<TWindowSize> read;
  } cases[] = {
      {"as written", "800\r\n600\r\n144\r\n1\r\n", big},
      {"LF, blanks, no last line end", " 800\n600 \n\t144\n1", big},
      {"byte-order mark, lone CR",
       "\xEF\xBB\xBF"
       "800\r600\r144\r1\r",
       big},
      {"no maximised line", "800\r\n600\r\n144\r\n", TWindowSize{{800, 600}, 144, false}},
      {"lines a later version adds", "800\r\n600\r\n144\r\n1\r\nleft 10\r\n", big},
      {"empty", "", std::nullopt},
      {"two lines", "800\r\n600\r\n", std::nullopt},
      {"a word", "800\r\nwide\r\n144\r\n0\r\n", std::nullopt},
      {"a blank line among the numbers", "800\r\n\r\n600\r\n144\r\n", std::nullopt},
      {"negative", "-800\r\n600\r\n96\r\n0\r\n", std::nullopt},
      {"zero height", "800\r\n0\r\n96\r\n0\r\n", std::nullopt},
      {"beyond any screen", "800\r\n600000\r\n96\r\n0\r\n", std::nullopt},
      {"too many digits", "0000000000800\r\n600\r\n96\r\n0\r\n", std::nullopt},
      {"no DPI", "800\r\n600\r\n0\r\n0\r\n", std::nullopt},
      {"maximised neither 0 nor 1", "800\r\n600\r\n96\r\n2\r\n", std::nullopt},
      // Its first four lines are numbers, but 0 is no DPI.
      {"a settings file by that name", "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n", std::nullopt},
      {"a long file", std::string(300, '1'), std::nullopt},
      {"binary", std::string("\x00\x01\x02\xFF", 4), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseWindowSize(c.bytes), c.read);
  }
}

TEST(WindowSizeFile, SavedAndLoadedThroughTheFile) {
  ScratchFolder dir("window-size");
  const std::u16string file = U16(dir / "w418.window");
  EXPECT_EQ(LoadWindowSizeFile(file), std::nullopt);  // none yet

  const TWindowSize size{{1040, 700}, 120, true};
  // The checks that follow read this file, so a failed save ends the test here.
  ASSERT_TRUE(SaveWindowSizeFile(file, size));
  // The exact bytes are pinned: CRLF after each line, the last one included, though the parser
  // accepts looser forms.
  EXPECT_EQ(ReadBytes(dir / "w418.window"), "1040\r\n700\r\n120\r\n1\r\n");
  EXPECT_EQ(LoadWindowSizeFile(file), size);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"w418.window"});  // no temporary file left

  WriteBytes(dir / "w418.window", std::string(1 << 20, '7'));  // big: not read whole
  EXPECT_EQ(LoadWindowSizeFile(file), std::nullopt);
  std::filesystem::remove(dir / "w418.window");
  // A folder of the same name can be neither read nor replaced as a file, which makes both loading
  // and saving fail. The file has to be removed first to free the name.
  std::filesystem::create_directory(dir / "w418.window");
  EXPECT_EQ(LoadWindowSizeFile(file), std::nullopt);
  EXPECT_FALSE(SaveWindowSizeFile(file, size));
}

TEST(WindowSizeToOpen, KeptSizeScaledHeldToTheMinimumOrDropped) {
  // Also the minimum, applied to width and height separately: a kept 300 x 500 opens as 523 x 500.
  const TClientSize start{523, 361};
  // What the frame adds to the client size before it is compared with a monitor. On the laptop
  // 1350 + 16 = 1366 and 689 + 39 = 728 just fit; a height of 690 needs 729 and drops the kept
  // size.
  const TClientSize frame{16, 39};
  const TScreenRect laptop{0, 0, 1366, 728};
  // Begins where the laptop's area ends. The kept 2000 x 1200 needs 2016 x 1239 with its frame,
  // which fits in 2560 x 1400 but not on the laptop: one monitor that holds it is enough.
  const TScreenRect wide{1366, 0, 1366 + 2560, 1400};
  const TScreenRect both[] = {laptop, wide};
  const TScreenRect laptopOnly[] = {laptop};
  const struct {
    const char* what;
    std::optional<TWindowSize> kept;
    // The DPI the window opens at. Kept sizes are scaled by new over old: 900 x 650 at 96 becomes
    // 1350 x 975 at 144, and 975 * 120 / 144 = 812.5 is rounded to 813.
    int32_t dpi;
    // With no areas there is nothing to compare with, and the kept size stands, even 5000 x 4000.
    std::span<const TScreenRect> areas;
    // The flag says whether to open maximised. It is dropped together with a size that no longer
    // fits, so a kept true becomes false there.
    TOpeningSize opens;
  } cases[] = {
      {"nothing kept", std::nullopt, 96, both, {start, false}},
      {"kept", TWindowSize{{900, 650}, 96, false}, 96, both, {{900, 650}, false}},
      {"kept maximised", TWindowSize{{900, 650}, 96, true}, 96, both, {{900, 650}, true}},
      {"smaller than the start size",
       TWindowSize{{300, 500}, 96, false},
       96,
       both,
       {{523, 500}, false}},
      {"kept at 96 DPI, opened at 144",
       TWindowSize{{900, 650}, 96, false},
       144,
       both,
       {{1350, 975}, false}},
      {"kept at 144 DPI, opened at 120",
       TWindowSize{{1350, 975}, 144, false},
       120,
       both,
       {{1125, 813}, false}},
      {"fits on the wide monitor only",
       TWindowSize{{2000, 1200}, 96, false},
       96,
       both,
       {{2000, 1200}, false}},
      {"kept on a screen no longer there",
       TWindowSize{{2000, 1200}, 96, true},
       96,
       laptopOnly,
       {start, false}},
      {"frame and all just fit",
       TWindowSize{{1350, 689}, 96, false},
       96,
       laptopOnly,
       {{1350, 689}, false}},
      {"one pixel too tall with its frame",
       TWindowSize{{1350, 690}, 96, false},
       96,
       laptopOnly,
       {start, false}},
      {"no monitors known", TWindowSize{{5000, 4000}, 96, false}, 96, {}, {{5000, 4000}, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SizeToOpen(c.kept, c.dpi, start, frame, c.areas), c.opens);
  }
}

// A position edited or damaged in the settings file may lie anywhere in its 32-bit range: the
// window's far edge and centre lie beyond it, and the window still opens where it can be seen.
TEST(ScreenPlacement, ExtremeStoredPositionsComeOntoTheNearestMonitor) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const TScreenRect primary{0, 0, 1920, 1040};
  const TScreenRect primaryOnly[] = {primary};
  // The second monitor ends exactly at kMax. A window at kMax - 1000 ends at kMax - 461 and stays
  // where it is, while one stored at kMax is pulled back by its own width and height, to kMax -
  // 539 and kMax - 400.
  const TScreenRect atTheEnd[] = {primary, {kMax - 1920, kMax - 1040, kMax, kMax}};
  // Here kMin is a real position and must be left alone; with the primary monitor only, the same
  // stored point becomes 0, 0.
  const TScreenRect atTheStart[] = {primary, {kMin, kMin, kMin + 1920, kMin + 1040}};
  // Its size decides the farthest corner on the primary monitor: 1920 - 539 = 1381 and 1040 - 400
  // = 640. A window bigger than the monitor goes to the top left corner instead, 0, 0.
  const TScreenSize window{539, 400};
  const struct {
    const char* what;
    TScreenPoint stored;
    TScreenSize size;
    std::span<const TScreenRect> areas;
    TScreenPoint placed;
  } cases[] = {
      {"largest", {kMax, kMax}, window, primaryOnly, {1381, 640}},
      {"first x whose far edge overflows", {2147483117, 50}, window, primaryOnly, {1381, 50}},
      {"smallest", {kMin, kMin}, window, primaryOnly, {0, 0}},
      {"largest x, smallest y", {kMax, kMin}, window, primaryOnly, {1381, 0}},
      {"smallest x, ordinary y", {kMin, 50}, window, primaryOnly, {0, 50}},
      {"largest, the biggest window", {kMax, kMax}, {100016, 100039}, primaryOnly, {0, 0}},
      {"on a monitor at the end",
       {kMax - 1000, kMax - 600},
       window,
       atTheEnd,
       {kMax - 1000, kMax - 600}},
      {"past a monitor at the end", {kMax, kMax}, window, atTheEnd, {kMax - 539, kMax - 400}},
      {"on a monitor at the start", {kMin, kMin}, window, atTheStart, {kMin, kMin}},
      {"largest, far from a monitor at the start", {kMax, kMax}, window, atTheStart, {1381, 640}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreen(c.stored, c.size, c.areas), c.placed);
  }
}

// A view that keeps a size, as the window does.
class SizedView : public TFormView {
 public:
  void Changed(TFormPart) override {}
  bool Confirm(std::u16string_view) override { return false; }
  void ShowError(std::u16string_view message) override { errors.emplace_back(message); }
  // Copies the flag at the moment of placing, so a later SizeWindow cannot hide a wrong order.
  void PlaceWindow(TScreenPoint topLeft) override {
    placedAfterSizing = sized;
    position = topLeft;
  }
  TScreenPoint WindowPosition() const override { return position; }
  void SizeWindow(const std::optional<TWindowSize>& kept) override {
    sized = true;
    given = kept;
  }
  // Tests set current to play the size the user left the window at; nullopt is a view that tells
  // none.
  std::optional<TWindowSize> WindowSize() const override { return current; }
  void RequestClose() override { form->FormClose(); }
  std::optional<std::u16string> AskSaveFile(std::u16string_view) override { return {}; }
  std::optional<std::u16string> AskOpenFile() override { return {}; }

  // Not owned. The form needs the view to be constructed, so Open can set this only afterwards,
  // and RequestClose must not run before that.
  TForm1* form = nullptr;
  bool sized = false;
  bool placedAfterSizing = false;
  std::optional<TWindowSize> given;
  std::optional<TWindowSize> current;
  TScreenPoint position;
  std::vector<std::u16string> errors;
};

// Each Open stands for a new run of the program in the same folder, so files written by one run
// are found by the next.
class WindowSizeKept : public ::testing::Test {
 protected:
  std::filesystem::path SizeFile() const { return dir_ / "w418.window"; }
  // Replaces the previous form, so a reference returned by an earlier call must not be used again.
  TForm1& Open() {
    // Clears what the last run recorded, current and position included; tests therefore set those
    // after Open, not before.
    view_ = SizedView{};
    form_ = std::make_unique<TForm1>(view_, U16(dir_ / "w418.exe"));
    view_.form = form_.get();
    form_->FormShow();
    form_->WaitForReading();
    return *form_;
  }

  ScratchFolder dir_{"window-size"};
  // Declared before form_, so it is destroyed after the form that was given it.
  SizedView view_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(WindowSizeKept, TheWindowIsSizedBeforeItIsPlaced) {
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  Open();
  EXPECT_TRUE(view_.placedAfterSizing);
  EXPECT_EQ(view_.given, std::nullopt);  // no file: the start size
  WriteBytes(SizeFile(), "1000\r\n700\r\n96\r\n1\r\n");
  Open();
  EXPECT_EQ(view_.given, (TWindowSize{{1000, 700}, 96, true}));
  // A damaged file has to act like a missing one: no size is given and no error shown.
  WriteBytes(SizeFile(), "garbage");
  Open();
  EXPECT_EQ(view_.given, std::nullopt);
  EXPECT_TRUE(view_.errors.empty());  // only a size: not worth a message
}

// Kept on OK only, beside a settings file whose layout stays what it always was.
TEST_F(WindowSizeKept, WrittenOnOkOnlyAndTheSettingsFileUnchanged) {
  WriteBytes(dir_ / "JWC_TEMP.TXT", kSmallDrawing);
  TForm1& cancelled = Open();
  // Without a size to keep, the missing file after Button2Click would prove nothing.
  view_.current = TWindowSize{{900, 640}, 96, false};
  cancelled.Button2Click();
  EXPECT_FALSE(std::filesystem::exists(SizeFile()));

  TForm1& confirmed = Open();
  view_.current = TWindowSize{{900, 640}, 96, true};
  view_.position = {70, 40};
  confirmed.Button1Click();
  EXPECT_EQ(ReadBytes(SizeFile()), "900\r\n640\r\n96\r\n1\r\n");
  // Defaults except for the position given to the view, saved by the same function into another
  // folder. Equal bytes show that the window's size has not leaked into the settings file.
  TSettings expected;
  expected.Fmx = 70;
  expected.Fmy = 40;
  ScratchFolder other("window-size");
  ASSERT_TRUE(SaveSettingsFile(U16(other / "w418.dat"), expected));
  EXPECT_EQ(ReadBytes(dir_ / "w418.dat"), ReadBytes(other / "w418.dat"));

  // Settings that cannot be saved: the size is not kept either.
  const std::string keptSize = ReadBytes(SizeFile());
  // A folder in place of the settings file makes its saving fail, while the size file itself could
  // still be written.
  std::filesystem::remove(dir_ / "w418.dat");
  std::filesystem::create_directory(dir_ / "w418.dat");
  TForm1& failing = Open();
  view_.current = TWindowSize{{1200, 800}, 96, false};
  failing.Button1Click();
  // Calling back() on an empty vector is undefined, so the test stops here if no message came.
  ASSERT_FALSE(view_.errors.empty());
  EXPECT_EQ(view_.errors.back(), window_texts::SettingsNotWritten(U16(dir_ / "w418.dat")));
  EXPECT_EQ(ReadBytes(SizeFile()), keptSize);
  // Removes the folder so that the settings can be saved again and only the missing size is tested
  // below.
  std::filesystem::remove(dir_ / "w418.dat");

  // A view that tells no size leaves the kept one alone.
  TForm1& unsized = Open();
  view_.current.reset();
  unsized.Button1Click();
  EXPECT_EQ(ReadBytes(SizeFile()), "900\r\n640\r\n96\r\n1\r\n");
}

}  // namespace
