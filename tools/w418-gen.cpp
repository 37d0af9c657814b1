// w418-gen: writes a large exchange file like the host writes it, for benchmarks and trials.
//   w418-gen -n COUNT [--seed S] [--encoding ansi|utf8|utf16le|utf16be] -o FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "ExchangeFileGenerator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: w418-gen -n COUNT [--seed S] [--encoding ansi|utf8|utf16le|utf16be] -o "
               "FILE\n");
  return 2;
}

bool ParseEncoding(std::string_view name, platform::TextEncoding& encoding) {
  using platform::TextEncoding;
  if (name == "ansi")
    encoding = TextEncoding::Ansi;
  else if (name == "utf8")
    encoding = TextEncoding::Utf8;
  else if (name == "utf16le")
    encoding = TextEncoding::Utf16LE;
  else if (name == "utf16be")
    encoding = TextEncoding::Utf16BE;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TGeneratorOptions options;
  std::string output;
  bool haveCount = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-n" && hasValue) {
      char* end = nullptr;
      options.elements = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || options.elements < 0) return Usage();
      haveCount = true;
    } else if (arg == "--seed" && hasValue) {
      char* end = nullptr;
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], &end, 10));
      if (*end != '\0') return Usage();
    } else if (arg == "--encoding" && hasValue) {
      if (!ParseEncoding(argv[++i], options.encoding)) return Usage();
    } else if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else {
      return Usage();
    }
  }
  if (!haveCount || output.empty()) return Usage();

  const std::string bytes = GenerateExchangeFile(options);
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "w418-gen: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%s: %lld elements, %zu bytes\n", output.c_str(),
              static_cast<long long>(options.elements), bytes.size());
  return 0;
}
