// The entry point: the only place that knows how the system hands over arguments and texts.
#include <cstdio>
#include <string>
#include <vector>

#include "ApplyCommand.h"
#include "platform/TextCodec.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(platform::DecodeText(argv[i], platform::TextEncoding::Utf8));

  const TApplyOutcome outcome = RunApplyCommand(args);
  const std::string output = platform::EncodeText(outcome.output, platform::TextEncoding::Utf8);
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!outcome.error.empty()) {
    const std::string error = platform::EncodeText(outcome.error, platform::TextEncoding::Utf8);
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  return outcome.exitStatus;
}
