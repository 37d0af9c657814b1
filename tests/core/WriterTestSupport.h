// Helpers for the writer's tests: the output buffer as UTF-8 strings (readable in failure
// messages), a scratch folder per test, and whole files as bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MyFunc.h"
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

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh, empty folder for one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("w418-writer-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of everything in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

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
