// Any bytes as a preset table's CSV file: mark and encoding detection, the record splitting with
// its quotes, row names and values, the comment. Besides the sanitizers: every value read lies
// in 0 to 15 or is -1; what is read, written and read again is the same table and writes the same
// bytes; and its comment comes back as it was from the settings file the window saves it to. The
// same bytes as the file of all twenty tables must come back as read too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "layers/SettingsFile.h"
#include "window/TableCsv.h"

namespace {

bool InRange(const TLayerTable& table) {
  for (int row = 1; row <= kColourRows; ++row) {
    for (const int32_t value : {table.lgrp[row], table.lay[row]}) {
      if (value < -1 || value > 15) return false;
    }
  }
  return true;
}

bool SameTable(const TLayerTable& a, const TLayerTable& b) {
  return a.Comment == b.Comment && a.lgrp == b.lgrp && a.lay == b.lay;
}

// The table as the window keeps it: saved in the settings file and loaded again, in a folder of
// this process's own that is gone again afterwards (libFuzzer may end without running exit
// handlers).
bool SurvivesTheSettingsFile(const TLayerTable& table) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("w418-fuzz-table-csv-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  TSettings settings;
  settings.LayTbl[kTableCount] = table;
  const std::u16string path = (folder / "w418.dat").u16string();
  TSettings loaded;
  const bool same = SaveSettingsFile(path, settings) &&
                    LoadSettingsFile(path, loaded) == TSettingsFileRead::Loaded &&
                    SameTable(loaded.LayTbl[kTableCount], table);
  std::filesystem::remove_all(folder);
  return same;
}

// The same bytes as the file of all twenty tables: read, written and read again alike.
void AllTablesComeBackAsRead(std::string_view bytes) {
  const TAllTablesFileRead read = ReadAllTablesCsvBytes(bytes);
  if (!read.Tables) {
    if (read.Problem.empty()) __builtin_trap();
    return;
  }
  for (int n = 1; n <= kTableCount; ++n)
    if (!InRange((*read.Tables)[n])) __builtin_trap();
  const std::string written = AllTablesCsvBytes(*read.Tables);
  const TAllTablesFileRead reread = ReadAllTablesCsvBytes(written);
  if (!reread.Tables) __builtin_trap();
  for (int n = 1; n <= kTableCount; ++n)
    if (!SameTable((*reread.Tables)[n], (*read.Tables)[n])) __builtin_trap();
  if (AllTablesCsvBytes(*reread.Tables) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AllTablesComeBackAsRead(bytes);
  const TTableFileRead read = ReadTableCsvBytes(bytes);
  if (!read.Table) {
    if (read.Problem.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (!InRange(*read.Table)) __builtin_trap();

  const std::string written = TableCsvBytes(*read.Table);
  const TTableFileRead reread = ReadTableCsvBytes(written);
  if (!reread.Table || !SameTable(*reread.Table, *read.Table)) __builtin_trap();
  if (TableCsvBytes(*reread.Table) != written) __builtin_trap();

  if (!SurvivesTheSettingsFile(*read.Table)) __builtin_trap();
  return 0;
}
