// The quick way to read and print the reals drawings are made of: short plain decimals.
#pragma once

#include <optional>
#include <string_view>

// Writes `value` as the plain decimal of at most 15 significant digits that reads back as
// `value` ("16439.6598326824", "-0.25", "0.0001"), exactly as the general 15-digit format
// prints it, and returns the end; `buf` must hold 32 characters. Gives nullptr, writing
// nothing useful, for every value that has no such decimal or needs an exponent: the caller
// then takes the full path.
char* FormatShortDecimal(char* buf, double value);

// The value of a plain decimal of at most 15 digits, optionally after "-" ("-5000",
// "16439.6598326824", "007.25", ".5"), exactly as std::from_chars reads it; nothing for every
// other token, or where the platform cannot promise the same rounding.
std::optional<double> ReadShortDecimal(std::string_view token);
