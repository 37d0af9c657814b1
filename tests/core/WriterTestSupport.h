// Helpers for the writer's tests: the output buffer as UTF-8 strings (readable in failure
// messages) and an Esc probe for one scope.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TestFiles.h"
#include "jww/JwwGaibu.h"
#include "platform/TextCodec.h"

inline std::string Utf8(std::u16string_view text) {
  return platform::EncodeText(text, platform::TextEncoding::Utf8);
}

// The lines in use of the output buffer.
inline std::vector<std::string> BufferLines(const TJGdata& d) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < d.t_MemN; ++i)
    lines.push_back(Utf8(d.t_Mem[static_cast<size_t>(i)]));
  return lines;
}

using Lines = std::vector<std::string>;

// Installs an Esc probe for one scope and puts the previous one back.
class EscapeProbeGuard {
 public:
  explicit EscapeProbeGuard(EscapeProbe probe) : previous_(SetEscapeProbe(std::move(probe))) {}
  ~EscapeProbeGuard() { SetEscapeProbe(std::move(previous_)); }
  EscapeProbeGuard(const EscapeProbeGuard&) = delete;
  EscapeProbeGuard& operator=(const EscapeProbeGuard&) = delete;

 private:
  EscapeProbe previous_;
};
