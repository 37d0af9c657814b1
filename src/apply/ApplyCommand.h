// w418-apply: what OK in the window does, for scripts and batch files. Reads the exchange file,
// converts it with one preset table of the window's settings file and writes it back.
#pragma once

#include <string>
#include <vector>

struct TApplyOutcome {
  int exitStatus = 0;     // 0 done, 2 error
  std::u16string output;  // for standard output (the usage), empty otherwise
  std::u16string error;   // one line for standard error, empty on success
};

// `args` are the command's arguments without the program name. Never throws; on any error the
// exchange file is left exactly as it was.
TApplyOutcome RunApplyCommand(const std::vector<std::u16string>& args);
