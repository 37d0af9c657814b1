// Helpers for the tests of the preset tables, the conversion run and w418-apply.
#pragma once

#include <string>
#include <vector>

#include "TestFiles.h"

namespace layers_test {

// Lines joined with CR LF after each, as the host and the settings file write them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

}  // namespace layers_test
