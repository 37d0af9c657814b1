// The store of a generated drawing of `elements` elements (the generator's own mix, seed 7), read
// from a file once per size and kept for every benchmark of the process that asks for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ExchangeFileGenerator.h"
#include "jww/JwwGaibu.h"

inline TJGdata& Selection(int64_t elements) {
  static std::map<int64_t, std::unique_ptr<TJGdata>> stores;
  std::unique_ptr<TJGdata>& store = stores[elements];
  if (!store) {
    TGeneratorOptions options;
    options.elements = elements;
    options.seed = 7;
    const std::string bytes = GenerateExchangeFile(options);
    const auto path = std::filesystem::temp_directory_path() /
                      ("w418-bench-selection-" + std::to_string(elements) + ".txt");
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    store = std::make_unique<TJGdata>();
    store->OpenTempFile(path.u16string());
    std::filesystem::remove(path);
  }
  return *store;
}
