#include "ExchangeFileGenerator.h"
std::string GenerateExchangeFile(const TGeneratorOptions&) { return {}; }  // placeholder
