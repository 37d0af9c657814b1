#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ExchangeFileGenerator.h"
#include "LayersTestSupport.h"
#include "UnwritableDrawing.h"
#include "jww/JwwGaibu.h"
#include "layers/ColourCounts.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"

using namespace layers_test;
namespace fs = std::filesystem;

namespace {

struct ChildResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  std::string out, err;
};

// Runs `program` with `args` in `workingFolder`, optionally with a file size limit (a full disk),
// its standard output sent to a file of the test's choosing, or as another user.
ChildResult RunChild(const fs::path& program, const std::vector<std::string>& args,
                     const fs::path& workingFolder, std::optional<rlim_t> fileSizeLimit = {},
                     const fs::path& standardOutput = {}, const passwd* user = nullptr) {
  ScratchFolder capture("apply-capture");
  const fs::path outPath = capture / "out", errPath = capture / "err";
  std::vector<std::string> argStrings = {program.string()};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open((standardOutput.empty() ? outPath : standardOutput).c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    if (fileSizeLimit) {
      signal(SIGXFSZ, SIG_DFL);  // as a shell's ulimit -f leaves it: the command must cope
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = *fileSizeLimit;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (user != nullptr && (setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exitStatus = WEXITSTATUS(status);
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

// What OK in the window writes for the same file, table and switches.
std::string ConvertInProcess(const fs::path& temp, const TLayerTable& table,
                             const TConversionSwitches& switches) {
  ScratchFolder folder("apply-expected");
  const fs::path copy = folder / "JWC_TEMP.TXT";
  fs::copy_file(temp, copy);
  auto store = std::make_unique<TJGdata>();
  EXPECT_TRUE(store->OpenTempFile(U16(copy)));
  store->S_Init();
  EXPECT_TRUE(RunConversion(*store, table, switches, U16(copy)));
  return ReadBytes(copy);
}

// Tables whose values differ from table to table and from row to row.
TSettings SampleSettings(int32_t layN, TConversionSwitches switches) {
  TSettings s;
  s.LayN = layN;
  s.switches = switches;
  for (int k = 1; k <= kTableCount; ++k)
    for (int r = 1; r <= kColourRows; ++r) {
      s.LayTbl[k].lgrp[r] = (k * 5 + r) % 17 - 1;
      s.LayTbl[k].lay[r] = (k * 7 + r * 3) % 17 - 1;
    }
  return s;
}

// ASCII text as UTF-16 without a byte-order mark: a NUL beside every byte.
std::string Utf16WithoutMark(std::string_view ascii, bool bigEndian) {
  std::string bytes;
  for (char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// The user "nobody", where the tests run as root and the machine has one.
const passwd* Nobody() {
  return geteuid() == 0 ? getpwnam("nobody") : nullptr;
}

bool IsOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

class ApplyCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = folder / "JWC_TEMP.TXT";
    settingsFile = folder / "w418.dat";
    WriteBytes(temp, GenerateExchangeFile({.elements = 3000, .seed = 7}));
    tempBytes = ReadBytes(temp);
    original = folder / "original.TXT";
    WriteBytes(original, tempBytes);
    ASSERT_GT(tempBytes.size(), 10000u);
    settings = SampleSettings(4, {true, false, true, true, false});
    ASSERT_TRUE(SaveSettingsFile(U16(settingsFile), settings));
    settingsBytes = ReadBytes(settingsFile);
  }

  ChildResult RunApply(const std::vector<std::string>& args,
                       std::optional<rlim_t> fileSizeLimit = {},
                       const fs::path& standardOutput = {}, const passwd* user = nullptr) {
    return RunChild(W418_APPLY_BINARY, args, folder.path(), fileSizeLimit, standardOutput, user);
  }

  ScratchFolder folder{"apply"};
  fs::path temp, original, settingsFile;
  std::string tempBytes, settingsBytes;
  TSettings settings;
};

}  // namespace

// A copy of the command in a folder of its own takes TEMP and the settings from that folder,
// not from the working folder, and uses the table and check boxes last used in the window.
TEST_F(ApplyCommand, DefaultsComeFromTheCommandsOwnFolder) {
  ScratchFolder installed("apply-installed");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  fs::copy_file(original, installed / "JWC_TEMP.TXT");
  fs::copy_file(settingsFile, installed / "w418.dat");
  // Decoys in the working folder that must not be touched.
  TSettings decoy = SampleSettings(9, {});
  ASSERT_TRUE(SaveSettingsFile(U16(folder / "w418.dat"), decoy));
  const std::string decoyBytes = ReadBytes(folder / "w418.dat");

  const ChildResult r = RunChild(program, {}, folder.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(installed / "JWC_TEMP.TXT"),
            ConvertInProcess(original, settings.LayTbl[4], settings.switches));
  EXPECT_EQ(ReadBytes(installed / "w418.dat"), settingsBytes) << "the settings are only read";
  EXPECT_EQ(ReadBytes(temp), tempBytes);
  EXPECT_EQ(ReadBytes(folder / "w418.dat"), decoyBytes);
  std::vector<std::string> entries = installed.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"JWC_TEMP.TXT", "w418-apply", "w418.dat"}));
}

TEST_F(ApplyCommand, WithoutSettingsFileNothingChangesButTheFileIsWrittenBack) {
  ScratchFolder installed("apply-bare");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  fs::copy_file(original, installed / "JWC_TEMP.TXT");
  const ChildResult r = RunChild(program, {}, folder.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(installed / "JWC_TEMP.TXT"), ConvertInProcess(original, TLayerTable{}, {}));
  EXPECT_FALSE(fs::exists(installed / "w418.dat")) << "the settings file is never written";
}

TEST_F(ApplyCommand, MissingTempBesideTheCommandIsAnError) {
  ScratchFolder installed("apply-no-temp");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  const ChildResult r = RunChild(program, {}, folder.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_TRUE(IsOneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find((installed / "JWC_TEMP.TXT").string()), std::string::npos) << r.err;
  EXPECT_EQ(installed.Entries(), std::vector<std::string>{"w418-apply"});
  EXPECT_EQ(ReadBytes(temp), tempBytes);
}

TEST_F(ApplyCommand, OptionsOverrideTableAndCheckBoxes) {
  const TConversionSwitches fromSettings = settings.switches;
  const auto with = [&](auto change) {
    TConversionSwitches s = fromSettings;
    change(s);
    return s;
  };
  const struct {
    std::vector<std::string> args;
    int table;
    TConversionSwitches switches;
  } cases[] = {
      {{}, 4, fromSettings},
      {{"--table", "1"}, 1, fromSettings},
      {{"--table", "20"}, 20, fromSettings},
      {{"--no-points", "--texts"}, 4, with([](auto& s) { s.points = false, s.texts = true; })},
      {{"--no-dimensions", "--no-solids"}, 4, with([](auto& s) {
         s.dimensions = false, s.solids = false;
       })},
      {{"--any-colour"}, 4, with([](auto& s) { s.anyColourSolids = true; })},
      {{"--any-colour", "--no-any-colour", "--table", "3", "--table", "2"},
       2,
       fromSettings},  // the last word counts
      {{"--points", "--texts", "--dimensions", "--solids", "--any-colour"},
       4,
       {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& a : c.args)
      label += a + " ";
    WriteBytes(temp, tempBytes);
    std::vector<std::string> args = {"--settings", settingsFile.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(temp.string());
    const ChildResult r = RunApply(args);
    EXPECT_EQ(r.exitStatus, 0) << label << r.err;
    EXPECT_EQ(r.err, "") << label;
    EXPECT_EQ(ReadBytes(temp), ConvertInProcess(original, settings.LayTbl[c.table], c.switches))
        << label;
  }
}

TEST_F(ApplyCommand, OutputFileLeavesTempAlone) {
  const fs::path out = folder / "converted.txt";
  WriteBytes(out, "old");
  const ChildResult r = RunApply(
      {"--settings", settingsFile.string(), "--table", "6", "-o", out.string(), temp.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), ConvertInProcess(original, settings.LayTbl[6], settings.switches));
  EXPECT_EQ(ReadBytes(temp), tempBytes);
}

TEST_F(ApplyCommand, UnicodeExchangeFilesAndNamesWork) {
  const fs::path utf8 = folder / "図面 一時.txt";
  WriteBytes(utf8, GenerateExchangeFile(
                       {.elements = 500, .seed = 3, .encoding = platform::TextEncoding::Utf8}));
  const fs::path expectedSource = folder / "utf8-original.txt";
  fs::copy_file(utf8, expectedSource);
  const ChildResult r = RunApply({"--settings", settingsFile.string(), utf8.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const std::string written = ReadBytes(utf8);
  EXPECT_EQ(written.substr(0, 5), "\xEF\xBB\xBFhd");
  EXPECT_EQ(written, ConvertInProcess(expectedSource, settings.LayTbl[4], settings.switches));
}

TEST_F(ApplyCommand, HelpPrintsTheUsage) {
  const ChildResult r = RunApply({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.out.find("Usage: w418-apply [--settings FILE] [--table N]"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("--any-colour|--no-any-colour] [-o OUT] [TEMP]"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(temp), tempBytes);
}

// Every error: exit status 2, one line on standard error, TEMP exactly as it was, nothing left.
TEST_F(ApplyCommand, ErrorsLeaveTempUntouched) {
  fs::create_directory(folder / "a-folder");
  const std::string t = temp.string(), s = settingsFile.string();
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"missing TEMP", {"--settings", s, (folder / "missing.txt").string()}},
      {"TEMP is a folder", {"--settings", s, (folder / "a-folder").string()}},
      {"unknown option", {"--settings", s, "--frobnicate", t}},
      {"short option", {"-x", t}},
      {"table 0", {"--table", "0", t}},
      {"table 21", {"--table", "21", t}},
      {"table not a number", {"--table", "x", t}},
      {"table with blank", {"--table", " 3", t}},
      {"table huge", {"--table", "99999999999", t}},
      {"table without value", {t, "--table"}},
      {"-o without value", {t, "-o"}},
      {"two TEMP files", {t, t}},
      {"output folder missing", {"-o", (folder / "missing" / "out.txt").string(), t}},
      {"output is a folder", {"-o", (folder / "a-folder").string(), t}},
  };
  for (const auto& c : cases) {
    const ChildResult r = RunApply(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.what;
    EXPECT_TRUE(IsOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("w418-apply: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_EQ(ReadBytes(temp), tempBytes) << c.what;
    EXPECT_EQ(ReadBytes(settingsFile), settingsBytes) << c.what;
    std::vector<std::string> entries = folder.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"JWC_TEMP.TXT", "a-folder", "original.TXT", "w418.dat"}))
        << c.what;
    EXPECT_TRUE(fs::is_empty(folder / "a-folder")) << c.what;
  }
}

// A file that is plainly no settings file, named or the default beside the command, is refused:
// read as settings, it would move every element to layer group 0, layer 0.
TEST_F(ApplyCommand, RefusesWhatIsNoSettingsFile) {
  const std::string utf16 = [&] {  // the real settings in UTF-16 without their mark
    std::string bytes;
    for (char c : settingsBytes.substr(3)) {
      bytes.push_back(c);
      bytes.push_back('\0');
    }
    return bytes;
  }();
  std::mt19937 random(418);
  std::string noise(4096, '\0');
  for (char& c : noise)
    c = static_cast<char>(random() & 0xFF);
  // The real settings' eight head lines, then table lines that hold no values.
  std::size_t headEnd = 0;
  for (int line = 0; line < 8; ++line)
    headEnd = settingsBytes.find("\r\n", headEnd) + 2;
  std::string blankTables = settingsBytes.substr(0, headEnd), wordedTables = blankTables;
  for (int line = 9; line <= 10668; ++line) {
    blankTables += "\r\n";
    wordedTables += "layer\r\n";
  }
  ScratchFolder installed("apply-foreign-settings");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"random bytes", noise},
      {"UTF-16 without mark", utf16},
      {"words", "Meeting notes\r\nLayers to change\r\nWalls\r\nDoors\r\n"},
      {"blank table lines", blankTables},
      {"worded table lines", wordedTables},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path named = folder / "other.dat";
    WriteBytes(named, c.bytes);
    WriteBytes(installed / "w418.dat", c.bytes);
    WriteBytes(installed / "JWC_TEMP.TXT", tempBytes);
    for (const bool byDefault : {false, true}) {
      const ChildResult r = byDefault ? RunChild(program, {}, folder.path())
                                      : RunApply({"--settings", named.string(), temp.string()});
      EXPECT_EQ(r.exitStatus, 2);
      EXPECT_TRUE(IsOneLine(r.err)) << r.err;
      const fs::path settingsPath = byDefault ? installed / "w418.dat" : named;
      EXPECT_EQ(r.err, "w418-apply: \"" + settingsPath.string() +
                           "\" is not a settings file of w418; nothing was changed\n");
    }
    EXPECT_EQ(ReadBytes(temp), tempBytes);
    EXPECT_EQ(ReadBytes(installed / "JWC_TEMP.TXT"), tempBytes);
    EXPECT_EQ(ReadBytes(named), c.bytes);
    EXPECT_EQ(ReadBytes(installed / "w418.dat"), c.bytes);
  }
}

#ifndef _WIN32
// A settings file that is there but cannot be read, named or the default: exit 2, never the
// defaults. /proc/self/mem fails at its first read, for root too.
TEST_F(ApplyCommand, RefusesASettingsFileThatCannotBeRead) {
  ScratchFolder installed("apply-unreadable-settings");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  fs::create_symlink("/proc/self/mem", installed / "w418.dat");
  WriteBytes(installed / "JWC_TEMP.TXT", tempBytes);
  for (const bool byDefault : {false, true}) {
    SCOPED_TRACE(byDefault ? "default" : "named");
    const ChildResult r =
        byDefault ? RunChild(program, {}, folder.path())
                  : RunApply({"--settings", (installed / "w418.dat").string(), temp.string()});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "w418-apply: cannot read the settings file \"" +
                         (installed / "w418.dat").string() + "\"\n");
  }
  EXPECT_EQ(ReadBytes(temp), tempBytes);
  EXPECT_EQ(ReadBytes(installed / "JWC_TEMP.TXT"), tempBytes);
}
#endif

// A full disk while TEMP is being replaced: the store alone would delete the file it failed to
// write; the command must leave it whole.
TEST_F(ApplyCommand, FailedSaveOverTempKeepsIt) {
  const ChildResult r = RunApply({"--settings", settingsFile.string(), temp.string()}, 4096);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_TRUE(IsOneLine(r.err)) << r.err;
  EXPECT_EQ(ReadBytes(temp), tempBytes);
  std::vector<std::string> entries = folder.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"JWC_TEMP.TXT", "original.TXT", "w418.dat"}));
}

// Whatever the host or a damaged disk leaves in TEMP, the command finishes and writes a file the
// host can read.
TEST_F(ApplyCommand, MalformedExchangeFileDoesNotStopTheCommand) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i)
    garbage.push_back(static_cast<char>((i * 7919 + i / 13) % 256));
  garbage += "\r\nci 1 2\r\nsl 1\r\n\"\"\"\r\nlc99999999999\r\ncn-5\r\nmsg\r\ncs 1 2 3 4 \"x";
  WriteBytes(temp, "hq\r\n" + garbage);
  const ChildResult r = RunApply({"--settings", settingsFile.string(), "--points", "--texts",
                                  "--dimensions", "--solids", "--any-colour", temp.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(temp).substr(0, 2), "hd");
}

// Whatever is not an exchange file, or must not be written, stays exactly as it was: exit 2,
// one line, no file written or left.
TEST_F(ApplyCommand, NeverOverwritesWhatIsNoExchangeFile) {
  std::string binary = "JwwData.";
  for (int i = 0; i < 20000; ++i)
    binary.push_back(static_cast<char>((i * 7919 + i / 13) % 256));
  const struct {
    const char* what;
    std::string bytes;
  } contents[] = {
      {"empty", ""},
      {"UTF-8 mark alone", "\xEF\xBB\xBF"},
      {"UTF-16 mark and half a unit", "\xFF\xFE\x41"},
      {"zeros", std::string(4096, '\0')},
      {"a drawing file", binary},
      {"numbers one to a line", "50\r\n50\r\n0\r\n1\r\n"},
      // Lines the host writes, but not begun by the host's "hq".
      {"a line record without hq", "1 2 3 4\r\n"},
      {"hq further down", "lg1\r\nhq\r\n1 2 3 4\r\n"},
      {"hq with more on its line", "hqx\r\n1 2 3 4\r\n"},
      // UTF-16 without its mark, and a text with a NUL after every byte: not the host's forms.
      {"UTF-16 LE without mark", Utf16WithoutMark("hq\r\n1 2 3 4\r\n", false)},
      {"UTF-16 BE without mark", Utf16WithoutMark("hq\r\n1 2 3 4\r\n", true)},
      // The host never writes a line of a megabyte: whatever holds one is not its file.
      {"hq, then a line of 200,000 bytes", "hq\r\nlg1\r\n" + std::string(200000, '7') + "\r\n"},
      {"hq, then a last line of 100,000 blanks and numbers",
       "hq\r\n" + std::string(100000, ' ') + "1 2 3 4"},
  };
  for (const auto& c : contents) {
    WriteBytes(temp, c.bytes);
    const ChildResult r = RunApply({"--settings", settingsFile.string(), temp.string()});
    EXPECT_EQ(r.exitStatus, 2) << c.what;
    EXPECT_TRUE(IsOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("no exchange file"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(ReadBytes(temp), c.bytes) << c.what;
  }
  // Random binary files: before, any of their lines of four tokens made them an exchange file.
  std::mt19937 random(24);
  for (int file = 0; file < 20; ++file) {
    std::string bytes(4096, '\0');
    for (char& b : bytes)
      b = static_cast<char>(random() % 256);
    WriteBytes(temp, bytes);
    const ChildResult r = RunApply({"--settings", settingsFile.string(), temp.string()});
    EXPECT_EQ(r.exitStatus, 2) << "random file " << file;
    EXPECT_EQ(ReadBytes(temp), bytes) << "random file " << file;
  }
  WriteBytes(temp, tempBytes);

  // The settings file in use, by any name: as TEMP, as the output, through links.
  fs::create_symlink(settingsFile.filename(), folder / "soft.dat");
  fs::create_hard_link(settingsFile, folder / "hard.dat");
  const std::string t = temp.string(), s = settingsFile.string();
  const struct {
    const char* what;
    std::vector<std::string> args;
  } calls[] = {
      {"settings as TEMP", {"--settings", s, s}},
      {"settings as output", {"--settings", s, "-o", s, t}},
      {"settings through a link", {"--settings", s, "-o", (folder / "soft.dat").string(), t}},
      {"settings through a hard link", {"--settings", s, "-o", (folder / "hard.dat").string(), t}},
      {"settings by another path",
       {"--settings", (folder / "." / "w418.dat").string(), "-o", s, t}},
  };
  for (const auto& c : calls) {
    const ChildResult r = RunApply(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.what;
    EXPECT_TRUE(IsOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_EQ(ReadBytes(settingsFile), settingsBytes) << c.what;
    EXPECT_EQ(ReadBytes(temp), tempBytes) << c.what;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"JWC_TEMP.TXT", "hard.dat",
                                                          "original.TXT", "soft.dat", "w418.dat"}))
        << c.what;
  }

  // The settings file beside the command, which it reads by default.
  ScratchFolder installed("apply-own-settings");
  const fs::path program = installed / "w418-apply";
  fs::copy_file(W418_APPLY_BINARY, program);
  fs::copy_file(settingsFile, installed / "w418.dat");
  const ChildResult r = RunChild(program, {"-o", "w418.dat", t}, installed.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(ReadBytes(installed / "w418.dat"), settingsBytes);
}

// A converted file that the host has not read back yet begins with "hd"; converting it again
// would change its texts, so the second run refuses and leaves it as the first one wrote it.
TEST_F(ApplyCommand, RefusesAFileItAlreadyConverted) {
  const std::vector<std::string> args = {"--settings", settingsFile.string(), "--texts",
                                         temp.string()};
  ASSERT_EQ(RunApply(args).exitStatus, 0);
  const std::string converted = ReadBytes(temp);
  ASSERT_EQ(converted.substr(0, 4), "hd\r\n");
  const ChildResult r = RunApply(args);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_TRUE(IsOneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find("already converted"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(temp), converted);

  // The same behind the UTF-8 mark, behind blanks, in UTF-16.
  for (const std::string& bytes :
       {std::string("\xEF\xBB\xBFhd\r\nlg1\r\n0 0 1 1\r\n"), std::string(" \thd \r\n0 0 1 1\r\n"),
        "\xFF\xFE" + Utf16WithoutMark("hd\n", false)}) {
    WriteBytes(temp, bytes);
    const ChildResult again = RunApply(args);
    EXPECT_EQ(again.exitStatus, 2);
    EXPECT_NE(again.err.find("already converted"), std::string::npos) << again.err;
    EXPECT_EQ(ReadBytes(temp), bytes);
  }
}

// A read-only file is never replaced, as TEMP or as the output: on Linux the folder's rights
// would allow it (and root may write anything), on Windows the system refuses; both say so.
TEST_F(ApplyCommand, RefusesReadOnlyFiles) {
  const fs::path out = folder / "out.TXT";
  WriteBytes(out, "kept");
  for (const fs::path& target : {temp, out}) {
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> args = {"--settings", settingsFile.string(), temp.string()};
    if (target == out) args.insert(args.end() - 1, {"-o", out.string()});
    const ChildResult r = RunApply(args);
    EXPECT_EQ(r.exitStatus, 2) << target;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
  }
  EXPECT_EQ(ReadBytes(temp), tempBytes);
  EXPECT_EQ(ReadBytes(out), "kept");
}

// A file the user may not write is refused even where its folder would let the user replace it:
// the system's rights count, not the mode bits (root's file in a folder everybody may write).
TEST_F(ApplyCommand, RefusesAFileTheUserMayNotWrite) {
  const passwd* nobody = Nobody();
  if (nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  fs::permissions(folder.path(), fs::perms::all);
  const fs::path out = folder / "out.TXT";
  WriteBytes(out, "kept");
  const std::string s = settingsFile.string(), t = temp.string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--settings", s, t}, {"--settings", s, "-o", out.string(), t}}) {
    const ChildResult r = RunApply(args, {}, {}, nobody);
    EXPECT_EQ(r.exitStatus, 2) << args.size();
    EXPECT_TRUE(IsOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadBytes(temp), tempBytes);
  EXPECT_EQ(ReadBytes(out), "kept");
  // A new file of the user's own in the same folder is made.
  const ChildResult own =
      RunApply({"--settings", s, "-o", (folder / "own.TXT").string(), t}, {}, {}, nobody);
  EXPECT_EQ(own.exitStatus, 0) << own.err;
}

// A result that cannot be made is no fault of TEMP: the message says what stands in its way.
TEST_F(ApplyCommand, ResultThatCannotBeMadeSaysWhy) {
  WriteBytes(folder / "a-file", "x");
  const fs::path root = folder / "root-only";
  fs::create_directory(root);  // root's, 0755: nobody else may make a file in it
  const struct {
    const char* what;
    fs::path out;
    const passwd* user;
    std::string reason;
  } cases[] = {
      {"-o folder missing", folder / "missing" / "out.TXT", nullptr, "its folder does not exist"},
      {"-o under a file", folder / "a-file" / "out.TXT", nullptr, "its folder does not exist"},
      {"-o folder not the user's", root / "out.TXT", Nobody(), "its folder may not be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.user == nullptr && c.reason.find("may not") != std::string::npos) continue;  // no nobody
    const ChildResult r = RunApply(
        {"--settings", settingsFile.string(), "-o", c.out.string(), temp.string()}, {}, {}, c.user);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "w418-apply: cannot create \"" + c.out.string() + "\": " + c.reason +
                         "; nothing was changed\n");
    EXPECT_EQ(ReadBytes(temp), tempBytes);
  }
  EXPECT_TRUE(fs::is_empty(root));
}

// A settings file named on purpose must be read: a typo is an error, not an empty table.
TEST_F(ApplyCommand, NamedSettingsFileThatCannotBeReadIsAnError) {
  fs::create_directory(folder / "a-folder.dat");
  ASSERT_EQ(mkfifo((folder / "pipe.dat").c_str(), 0600), 0);
  for (const char* name : {"w418.dta", "a-folder.dat", "pipe.dat"}) {
    const ChildResult r = RunApply({"--settings", (folder / name).string(), temp.string()});
    EXPECT_EQ(r.exitStatus, 2) << name;
    EXPECT_TRUE(IsOneLine(r.err)) << name << ": " << r.err;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(temp), tempBytes) << name;
  }
}

// TEMP behind a link is converted where it lies and the link stays; an output that is a pipe
// (or a device) is refused and stays what it is.
TEST_F(ApplyCommand, LinksAreFollowedAndSpecialFilesRefused) {
  ScratchFolder elsewhere("apply-link-target");
  const fs::path real = elsewhere / "real.txt";
  fs::copy_file(original, real);
  fs::remove(temp);
  fs::create_symlink(real, temp);
  ChildResult r = RunApply({"--settings", settingsFile.string(), temp.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(temp));
  EXPECT_EQ(ReadBytes(real), ConvertInProcess(original, settings.LayTbl[4], settings.switches));
  EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{"real.txt"});

  const fs::path pipe = folder / "pipe.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  r = RunApply({"--settings", settingsFile.string(), "-o", pipe.string(), original.string()});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_TRUE(IsOneLine(r.err)) << r.err;
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// The file a real host wrote, converted by the command with a table that moves colour 2 to
// layer group 3, layer 4: every byte of what the host reads back.
// Elements the write-back drops: the report counts them in a column of their own, and the run
// succeeds and tells the host how many right behind "hd". (A file without them is written as
// before: ConvertsTheRealHostCapture.)
TEST_F(ApplyCommand, TellsOfElementsNotWrittenBack) {
  const std::vector<std::string> options = {
      "--settings", settingsFile.string(), "--table", "1", "--points",
      "--texts",    "--dimensions",        "--solids"};
  TSettings s;
  s.LayTbl[1].lgrp[3] = 5;
  ASSERT_TRUE(SaveSettingsFile(U16(settingsFile), s));
  WriteBytes(temp, std::string(kUnwritableDrawing));

  std::vector<std::string> report = options;
  report.insert(report.end(), {"--report", temp.string()});
  const ChildResult counted = RunApply(report);
  EXPECT_EQ(counted.exitStatus, 0) << counted.err;
  EXPECT_EQ(counted.out,
            "colour\telements\tlayer group\tlayer\tmove\tnot written back\ttarget protected\t"
            "on protected layer\tto hidden\n"
            "線色 3\t4\t5\t-1\t4\t6\t0\t0\t0\n"
            "線色 4\t1\t-1\t-1\t0\t0\t0\t0\t0\n"
            "total\t5\t\t\t4\t7\t0\t0\t0\n");

  std::vector<std::string> run = options;
  run.push_back(temp.string());
  const ChildResult r = RunApply(run);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string notice =
      platform::EncodeText(u"hd\r\nh#w418: 書き戻せない要素 7 件は Jw_cad から消えます\r\nlg5\r\n",
                           platform::TextEncoding::Ansi);
  EXPECT_EQ(ReadBytes(temp).substr(0, notice.size()), notice);
}

TEST_F(ApplyCommand, ConvertsTheRealHostCapture) {
  fs::copy_file(fs::path(W418_TEST_DATA) / "host" / "line-10000-cp932.txt", temp,
                fs::copy_options::overwrite_existing);
  TSettings hostSettings;
  hostSettings.LayTbl[1].lgrp[2] = 3;
  hostSettings.LayTbl[1].lay[2] = 4;
  ASSERT_TRUE(SaveSettingsFile(U16(settingsFile), hostSettings));

  const ChildResult r =
      RunApply({"--settings", settingsFile.string(), "--table", "1", temp.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(temp), "hd\r\nlg3\r\nly4\r\nlc2\r\nlt1\r\n-5000 0 5000 0\r\nlg0\r\nly0\r\n");
}

// --report on a small file: the rows in use with the table's values, the totals, nothing written.
TEST_F(ApplyCommand, ReportPrintsTheRowsInUseAndWritesNothing) {
  WriteBytes(temp, CrLfLines({"hq", "lg1", "ly2", "lc3", "0 0 10 0", "5 5 20 5", "lc105",
                              "ci 0 0 5", "lc2", "lg5", "ly2", "1 1 2 2", "lc0", "3 3 4 4"}));
  const std::string before = ReadBytes(temp);
  TSettings s;
  s.LayTbl[2].lgrp[3] = 5;  // row 3: the two lines at 1, 2 move to 5, 2
  s.LayTbl[2].lay[3] = 2;
  s.LayTbl[2].lgrp[2] = 5;  // row 2: the line is already at 5, 2
  s.LayTbl[2].lay[2] = 2;
  s.LayTbl[2].lay[15] = 99;  // no table value: SXF colour 5 stays
  ASSERT_TRUE(SaveSettingsFile(U16(settingsFile), s));
  const std::string settingsBefore = ReadBytes(settingsFile);

  const ChildResult r =
      RunApply({"--report", "--settings", settingsFile.string(), "--table", "2", temp.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "colour\telements\tlayer group\tlayer\tmove\tnot written back\ttarget protected\t"
            "on protected layer\tto hidden\n"
            "線色 2\t1\t5\t2\t0\t0\t0\t0\t0\n"
            "線色 3\t2\t5\t2\t2\t0\t0\t0\t0\n"
            "SXF線色 5\t1\t-1\t-1\t0\t0\t0\t0\t0\n"
            "total\t4\t\t\t2\t0\t0\t0\t0\n");
  EXPECT_EQ(ReadBytes(temp), before);
  EXPECT_EQ(ReadBytes(settingsFile), settingsBefore);
  std::vector<std::string> entries = folder.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"JWC_TEMP.TXT", "original.TXT", "w418.dat"}));
}

// The report takes table and check boxes from the settings and the options, as a conversion does.
TEST_F(ApplyCommand, ReportFollowsTableAndCheckBoxes) {
  const struct {
    std::vector<std::string> args;
    int table;
    TConversionSwitches switches;
  } cases[] = {
      {{}, 4, settings.switches},
      {{"--table", "7", "--points", "--texts", "--any-colour"}, 7, {true, true, true, true, true}},
      {{"--no-dimensions", "--no-solids"}, 4, {true, false, false, false, false}},
  };
  auto store = std::make_unique<TJGdata>();
  ASSERT_TRUE(store->OpenTempFile(U16(original)));
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--settings", settingsFile.string(), "--report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(temp.string());
    const ChildResult r = RunApply(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ReadBytes(temp), tempBytes);

    const TColourCounts counts(*store, c.switches);
    const TColourMoves moves = counts.Moves(settings.LayTbl[c.table]);
    std::string expected =
        "colour\telements\tlayer group\tlayer\tmove\tnot written back\ttarget protected\t"
        "on protected layer\tto hidden\n";
    for (int row = 1; row <= kColourRows; ++row) {
      if (counts.Elements(row) == 0 && counts.NotWrittenBack(row) == 0) continue;
      expected += platform::EncodeText(ColourRowLabel(row), platform::TextEncoding::Utf8) + "\t" +
                  std::to_string(counts.Elements(row)) + "\t" +
                  std::to_string(settings.LayTbl[c.table].lgrp[row]) + "\t" +
                  std::to_string(settings.LayTbl[c.table].lay[row]) + "\t" +
                  std::to_string(moves.moved[row]) + "\t" +
                  std::to_string(counts.NotWrittenBack(row)) + "\t0\t0\t0\n";
    }
    expected += "total\t" + std::to_string(counts.Total()) + "\t\t\t" +
                std::to_string(moves.movedTotal) + "\t" +
                std::to_string(counts.NotWrittenBackTotal()) + "\t0\t0\t0\n";
    EXPECT_EQ(r.out, expected) << c.table;
    EXPECT_GT(moves.movedTotal, 0) << c.table;
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 5) << c.table;
  }
}

// A report that does not arrive (a full disk behind standard output) must not pass for done.
TEST_F(ApplyCommand, OutputThatCannotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--report", "--settings", settingsFile.string(), temp.string()},
        {"--help"}}) {
    const ChildResult r = RunApply(args, {}, "/dev/full");
    EXPECT_EQ(r.exitStatus, 2) << args.front();
    EXPECT_EQ(r.err, "w418-apply: cannot write to standard output\n");
  }
  EXPECT_EQ(ReadBytes(temp), tempBytes);
}

TEST_F(ApplyCommand, ReportErrors) {
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"with -o", {"--report", "-o", (folder / "out.txt").string(), temp.string()}},
      {"missing TEMP", {"--report", (folder / "missing.txt").string()}},
  };
  for (const auto& c : cases) {
    const ChildResult r = RunApply(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.what;
    EXPECT_TRUE(IsOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(ReadBytes(temp), tempBytes) << c.what;
    EXPECT_FALSE(fs::exists(folder / "out.txt")) << c.what;
  }
}
