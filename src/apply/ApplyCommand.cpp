#include "ApplyCommand.h"

#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "MyFunc.h"
#include "Report.h"
#include "TextFile.h"
#include "jww/ExchangeFile.h"
#include "jww/JwwGaibu.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kExitError = 2;

constexpr std::u16string_view kUsage =
    u"Usage: w418-apply [--settings FILE] [--table N] [--points|--no-points]\n"
    u"                  [--texts|--no-texts] [--dimensions|--no-dimensions]\n"
    u"                  [--solids|--no-solids] [--any-colour|--no-any-colour] [-o OUT] [TEMP]\n"
    u"       w418-apply --report [the same options but -o] [TEMP]\n"
    u"\n"
    u"Rewrites layer group and layer of every element of the exchange file TEMP by its colour,\n"
    u"with preset table N of the settings file, exactly as OK in the window w418 does.\n"
    u"\n"
    u"  TEMP             exchange file (default: JWC_TEMP.TXT beside this command)\n"
    u"  --settings FILE  settings file of w418 (default: w418.dat beside this command);\n"
    u"                   it is only read, and must be readable when named\n"
    u"  --table N        preset table 1 to 20 (default: the table last used in the window)\n"
    u"  --points, --texts, --dimensions, --solids, --any-colour\n"
    u"                   let points, texts, dimensions, solids, solids of arbitrary colour\n"
    u"                   take part; --no-... keeps them out (default: the window's check boxes)\n"
    u"  -o OUT           write the result to OUT instead of TEMP\n"
    u"  --report         write nothing; print, tab-separated, each colour row that holds\n"
    u"                   elements: its elements, its layer group and layer in the table, how\n"
    u"                   many of them would move, how many are not written back (the host\n"
    u"                   loses those); then the totals\n"
    u"  --help           show this text\n"
    u"\n"
    u"TEMP is refused unless its first line is \"hq\", as the host writes it: a first line\n"
    u"\"hd\" means it was converted already and not yet read back by the host. It is also\n"
    u"refused when none of its lines is one of the exchange file, when a line is longer than\n"
    u"the host writes, and when it (or OUT) is read-only.\n"
    u"\n"
    u"Exit status: 0 done, 2 error (TEMP is then left as it was).\n";

struct TApplyOptions {
  bool help = false;
  bool report = false;
  std::optional<std::u16string> settingsFile;
  std::optional<std::u16string> tempFile;
  std::optional<std::u16string> outFile;
  std::optional<int32_t> table;
  // Overrides of the check boxes, in the settings' order.
  std::optional<bool> points, texts, dimensions, solids, anyColourSolids;
};

struct TSwitchOption {
  std::u16string_view name;  // without "--" and "no-"
  std::optional<bool> TApplyOptions::*field;
};

constexpr TSwitchOption kSwitchOptions[] = {
    {u"points", &TApplyOptions::points},
    {u"texts", &TApplyOptions::texts},
    {u"dimensions", &TApplyOptions::dimensions},
    {u"solids", &TApplyOptions::solids},
    {u"any-colour", &TApplyOptions::anyColourSolids},
};

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted;
  quoted.reserve(text.size() + 2);
  quoted += u'"';
  quoted += text;
  quoted += u'"';
  return quoted;
}

// Only plain decimal digits: "3", not " 3", "$3" or "3x".
std::optional<int32_t> ParseTableNumber(std::u16string_view text) {
  std::string ascii;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (ascii.empty() || ec != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

// Returns the error line, or nothing when the arguments are fine.
std::optional<std::u16string> ParseArguments(const std::vector<std::u16string>& args,
                                             TApplyOptions& options) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == u'-';
    if (!isOption) {
      if (options.tempFile)
        return u"more than one TEMP given: " + Quoted(*options.tempFile) + u" and " + Quoted(arg);
      options.tempFile = arg;
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == u"--help") {
      options.help = true;
      return std::nullopt;
    }
    if (arg == u"--report") {
      options.report = true;
      continue;
    }
    if (arg == u"--settings" || arg == u"--table" || arg == u"-o") {
      if (i + 1 >= args.size()) return arg + u" needs a value";
      const std::u16string& value = args[++i];
      if (arg == u"--settings") {
        options.settingsFile = value;
      } else if (arg == u"-o") {
        options.outFile = value;
      } else {
        const std::optional<int32_t> n = ParseTableNumber(value);
        if (!n || *n < 1 || *n > kTableCount)
          return u"--table needs a number from 1 to 20, not " + Quoted(value);
        options.table = n;
      }
      continue;
    }
    bool known = false;
    for (const TSwitchOption& option : kSwitchOptions) {
      const std::u16string name(option.name);
      if (arg == u"--" + name || arg == u"--no-" + name) {
        options.*option.field = (arg == u"--" + name);
        known = true;
      }
    }
    if (!known) return u"unknown option " + Quoted(arg) + u" (see --help)";
  }
  return std::nullopt;
}

TConversionSwitches EffectiveSwitches(const TApplyOptions& options,
                                      const TConversionSwitches& fromSettings) {
  TConversionSwitches s = fromSettings;
  s.points = options.points.value_or(s.points);
  s.texts = options.texts.value_or(s.texts);
  s.dimensions = options.dimensions.value_or(s.dimensions);
  s.solids = options.solids.value_or(s.solids);
  s.anyColourSolids = options.anyColourSolids.value_or(s.anyColourSolids);
  return s;
}

// Only a file the host wrote (first line "hq") is converted; the refusal for anything else.
std::optional<std::u16string> RefuseUnlessExchangeFile(const std::u16string& tempFile) {
  switch (CheckExchangeFile(tempFile)) {
    case TExchangeFileState::Ready:
      return std::nullopt;
    case TExchangeFileState::AlreadyConverted:
      return Quoted(tempFile) +
             u" was already converted and not yet read back by the host; it is left as it is";
    case TExchangeFileState::NotExchange:
      return Quoted(tempFile) +
             u" is no exchange file: it does not begin with the line \"hq\" that the host "
             u"writes; it is left as it is";
    case TExchangeFileState::Missing:
    case TExchangeFileState::Unreadable:
      break;
  }
  return u"cannot read the exchange file " + Quoted(tempFile);
}

TApplyOutcome Failure(std::u16string message) {
  return {kExitError, {}, u"w418-apply: " + std::move(message)};
}

// A result that was never written says why, as far as the system told: the user's fix differs.
std::u16string NotWrittenBecause(platform::TSaveFailure failure, const std::u16string& outFile) {
  using platform::TSaveFailure;
  const std::u16string quoted = Quoted(outFile);
  switch (failure) {
    case TSaveFailure::FolderMissing:
      return u"cannot create " + quoted + u": its folder does not exist; nothing was changed";
    case TSaveFailure::FolderNotWritable:
      return u"cannot create " + quoted + u": its folder may not be written; nothing was changed";
    case TSaveFailure::DiskFull:
      return u"cannot write " + quoted +
             u": the disk is full (no free space or no free inodes); nothing was changed";
    case TSaveFailure::FileReadOnly:
      return quoted + u" is read-only; nothing was changed";
    case TSaveFailure::NotAFile:
      return u"cannot write " + quoted + u": it is no file; nothing was changed";
    case TSaveFailure::None:
    case TSaveFailure::Stopped:
    case TSaveFailure::Other:
      break;
  }
  return u"cannot write " + quoted + u"; nothing was changed";
}

TApplyOutcome Apply(const std::vector<std::u16string>& args) {
  TApplyOptions options;
  if (const auto error = ParseArguments(args, options)) return Failure(*error);
  if (options.help) return {0, std::u16string(kUsage), {}};
  if (options.report && options.outFile) return Failure(u"--report writes no file; leave out -o");

  const std::u16string folder = platform::ProgramFolder();
  const std::u16string tempFile = options.tempFile.value_or(folder + u"JWC_TEMP.TXT");
  const std::u16string settingsFile = options.settingsFile.value_or(folder + u"w418.dat");
  const std::u16string outFile = options.outFile.value_or(tempFile);

  // The output must never land on the tables it was converted with.
  if (platform::SameFile(outFile, settingsFile))
    return Failure(Quoted(outFile) + u" is the settings file; it is never written");

  // Only the settings file beside the command may be missing: that gives the window's defaults,
  // as it does when the window starts. A file named on purpose must be read.
  // A file that is plainly something else would move every element to layer group 0, layer 0.
  TSettings settings;
  const bool settingsNamed = options.settingsFile.has_value();
  switch (LoadSettingsFile(settingsFile, settings)) {
    case TSettingsFileRead::Loaded:
      break;
    case TSettingsFileRead::NotSettingsFile:
      return Failure(Quoted(settingsFile) +
                     u" is not a settings file of w418; nothing was changed");
    case TSettingsFileRead::Unreadable:
      return Failure(u"cannot read the settings file " + Quoted(settingsFile));
    case TSettingsFileRead::Missing:
      if (settingsNamed) return Failure(u"cannot read the settings file " + Quoted(settingsFile));
      break;
  }
  const int32_t tableNo = options.table.value_or(settings.LayN);
  const TConversionSwitches switches = EffectiveSwitches(options, settings.switches);

  if (const auto refusal = RefuseUnlessExchangeFile(tempFile)) return Failure(*refusal);
  // Checked before the work, and again by the save itself.
  if (!options.report && platform::FileIsReadOnly(outFile))
    return Failure(Quoted(outFile) + u" is read-only; nothing was changed");
  const std::u16string tooLong = Quoted(tempFile) +
                                 u" is no exchange file: it holds a line longer than the host "
                                 u"writes; it is left as it is";
  const std::u16string noExchangeLines =
      Quoted(tempFile) + u" is no exchange file: none of its lines is one the host writes";
  const std::u16string cannotRead = u"cannot read the exchange file " + Quoted(tempFile);
  const TLayerTable& table = settings.LayTbl[tableNo];

  if (options.report) {
    auto store = std::make_unique<TJGdata>();
    if (!store->OpenTempFile(tempFile)) return Failure(store->LineTooLong ? tooLong : cannotRead);
    if (store->KnownLineN == 0) return Failure(noExchangeLines);
    return {0, ColourReport(*store, table, switches), {}};
  }

  // The target is usually TEMP itself, which must stay whole on every failure, a full disk
  // included: the window's OK converts and saves the same way. Each piece of TEMP is written
  // back as soon as it is read, so a big drawing is never held whole.
  // Nobody sits at the keyboard of a batch run: nothing cuts the write-back short.
  switch (ConvertFileAndSave(tempFile, table, switches, outFile, TStopToken())) {
    case TFileConversion::Written:
      break;
    case TFileConversion::CannotRead:
      // TEMP is read only once the result's file is made: one that cannot be made leaves it
      // unread, and the save tells why.
      if (const platform::TSaveFailure failure = platform::LastSaveFailure();
          failure != platform::TSaveFailure::None && failure != platform::TSaveFailure::Stopped)
        return Failure(NotWrittenBecause(failure, outFile));
      return Failure(cannotRead);
    case TFileConversion::LineTooLong:
      return Failure(tooLong);
    case TFileConversion::NoExchangeLines:
      return Failure(noExchangeLines);
    case TFileConversion::StoppedByEsc:  // nothing stops it
    case TFileConversion::NotWritten:
      return Failure(NotWrittenBecause(platform::LastSaveFailure(), outFile));
  }
  return {};
}

}  // namespace

TApplyOutcome RunApplyCommand(const std::vector<std::u16string>& args) {
  // Everything is written at the very end, so running out of memory on a huge file leaves
  // TEMP as it was.
  try {
    return Apply(args);
  } catch (const std::bad_alloc&) {
    return Failure(u"not enough memory; nothing was changed");
  }
}
