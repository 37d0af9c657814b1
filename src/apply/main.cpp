// The entry point: the only place that knows how the system hands over arguments and texts.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ApplyCommand.h"
#include "platform/TextCodec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

// On Windows the arguments come from the wide command line: the narrow argv has already lost
// every character outside the ANSI code page. Elsewhere they are UTF-8.
std::vector<std::u16string> Arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  std::vector<std::u16string> args;
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide != nullptr && i < count; ++i) {
    const std::wstring_view arg(wide[i]);
    args.emplace_back(arg.begin(), arg.end());
  }
  LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i)
    args.push_back(platform::DecodeText(argv[i], platform::TextEncoding::Utf8));
#endif
  return args;
}

// Windows: a console takes UTF-16 as it is; a pipe or file gets the ANSI code page, as from any
// console program. Elsewhere UTF-8. False when the text did not all arrive (a full disk).
bool WriteText(std::FILE* stream, std::u16string_view text) {
  if (text.empty()) return true;
#ifdef _WIN32
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    DWORD written = 0;
    return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  const std::string bytes = platform::EncodeText(text, platform::TextEncoding::Ansi);
#else
  const std::string bytes = platform::EncodeText(text, platform::TextEncoding::Utf8);
#endif
  // Buffered bytes may fail only when flushed.
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // Under a file size limit (ulimit -f) a write past it must fail and be reported like a full
  // disk; by default the signal would end the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const TApplyOutcome outcome = RunApplyCommand(Arguments(argc, argv));
  // A report that did not arrive must not pass for one that did.
  if (!WriteText(stdout, outcome.output)) {
    WriteText(stderr, u"w418-apply: cannot write to standard output\n");
    return 2;
  }
  if (!outcome.error.empty()) WriteText(stderr, outcome.error + u"\n");
  return outcome.exitStatus;
}
