// Helpers for the writer's tests: the output buffer as UTF-8 strings (readable in failure
// messages).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
