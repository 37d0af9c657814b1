// w418-gen: writes a large exchange file like the host writes it, for benchmarks and trials.
//   w418-gen -n COUNT [--seed S] [--encoding ansi|utf8|utf16le|utf16be]
//            [--keyword-lines PCT] [--numbers-per-mb N] [--non-ascii PCT] [--unusual-numbers PCT]
//            [--kinds KIND=SHARE,...] [--varied-texts] [--attribute-changes PCT]
//            [--rich | --shapes] [--late-header] -o FILE
// The mix options steer the shares of the file (see TGeneratorOptions::TMix); --rich sets all
// four to those of a drawing with many attribute changes and Japanese texts. --kinds sets the
// shares of the kinds of elements (line, curve, circle, arc, text, point, mark, block,
// dimension, solid, roundsolid; unnamed kinds get none). --shapes is a drawing with the shares of
// --rich, heavy in solids, points, circles and dimensions (about a tenth each), with fewer
// attribute changes and varied texts. --late-header puts header values late in the file (see
// TGeneratorOptions::lateHeader). Prints what the file holds, by kind of element too.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "ExchangeFileGenerator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: w418-gen -n COUNT [--seed S] [--encoding ansi|utf8|utf16le|utf16be]\n"
               "                [--keyword-lines PCT] [--numbers-per-mb N] [--non-ascii PCT]\n"
               "                [--unusual-numbers PCT] [--kinds KIND=SHARE,...] [--varied-texts]\n"
               "                [--attribute-changes PCT] [--rich | --shapes] [--late-header]\n"
               "                -o FILE\n"
               "kinds: line curve circle arc text point mark block dimension solid roundsolid\n");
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

bool ParseShare(const char* text, double limit, double& share) {
  char* end = nullptr;
  share = std::strtod(text, &end);
  return *end == '\0' && share >= 0 && share <= limit;
}

// "line=30,solid=10,...": shares of the kinds named, none for the others.
bool ParseKinds(std::string_view text, std::array<double, kElementKindCount>& kinds) {
  kinds = {};
  double sum = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return false;
    const auto name =
        std::find(kElementKindNames.begin(), kElementKindNames.end(), item.substr(0, equals));
    if (name == kElementKindNames.end()) return false;
    const std::string value(item.substr(equals + 1));
    if (value.empty() || !ParseShare(value.c_str(), 1e6, kinds[name - kElementKindNames.begin()]))
      return false;
    sum += kinds[name - kElementKindNames.begin()];
  }
  return sum > 0;
}

// --shapes: texts come as the share of non-ASCII bytes needs (about a sixth of the elements).
constexpr std::string_view kShapesKinds =
    "line=22,curve=12,circle=10,arc=8,point=9,mark=2,block=1,dimension=11,solid=11,roundsolid=8";
constexpr int kShapesAttributeChanges = 5;

constexpr TGeneratorOptions::TMix kRichMix = {
    .keywordLines = 70, .numbersPerMB = 100000, .nonAsciiBytes = 18.6, .unusualNumbers = 9.3};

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
    } else if (arg == "--keyword-lines" && hasValue) {
      if (!ParseShare(argv[++i], 95, options.mix.keywordLines)) return Usage();
    } else if (arg == "--numbers-per-mb" && hasValue) {
      if (!ParseShare(argv[++i], 400000, options.mix.numbersPerMB)) return Usage();
    } else if (arg == "--non-ascii" && hasValue) {
      if (!ParseShare(argv[++i], 90, options.mix.nonAsciiBytes)) return Usage();
    } else if (arg == "--unusual-numbers" && hasValue) {
      if (!ParseShare(argv[++i], 100, options.mix.unusualNumbers)) return Usage();
    } else if (arg == "--kinds" && hasValue) {
      if (!ParseKinds(argv[++i], options.kinds)) return Usage();
    } else if (arg == "--varied-texts") {
      options.variedTexts = true;
    } else if (arg == "--late-header") {
      options.lateHeader = true;
    } else if (arg == "--attribute-changes" && hasValue) {
      double share = 0;
      if (!ParseShare(argv[++i], 100, share)) return Usage();
      options.attributeChanges = static_cast<int>(share);
    } else if (arg == "--rich") {
      options.mix = kRichMix;
    } else if (arg == "--shapes") {
      options.mix = kRichMix;
      ParseKinds(kShapesKinds, options.kinds);
      options.variedTexts = true;
      options.attributeChanges = kShapesAttributeChanges;
    } else if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else {
      return Usage();
    }
  }
  if (!haveCount || output.empty()) return Usage();

  TGeneratedMix mix;
  const std::string bytes = GenerateExchangeFile(options, &mix);
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "w418-gen: cannot write %s\n", output.c_str());
    return 1;
  }
  auto percent = [](int64_t part, int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  };
  std::printf(
      "%s: %lld elements, %zu bytes; %.1f %% keyword lines, %.0f numbers per MB, %.1f %% "
      "non-ASCII line bytes, %.1f %% unusual numbers\n",
      output.c_str(), static_cast<long long>(options.elements), bytes.size(),
      percent(mix.keywordLines, mix.lines),
      mix.bytes > 0 ? static_cast<double>(mix.numbers) * 1e6 / static_cast<double>(mix.bytes) : 0.0,
      percent(mix.nonAsciiLineBytes, mix.bytes), percent(mix.unusualNumbers, mix.numbers));
  std::printf("  elements by kind:");
  for (std::size_t k = 0; k < kElementKindCount; ++k)
    std::printf("%s %s %.1f %%", k == 0 ? "" : ",", std::string(kElementKindNames[k]).c_str(),
                percent(mix.kinds[k], options.elements));
  std::printf("; %.2f attribute lines per element\n",
              options.elements > 0
                  ? static_cast<double>(mix.attributeLines) / static_cast<double>(options.elements)
                  : 0.0);
  return 0;
}
