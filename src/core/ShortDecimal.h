// The quick way to print the reals drawings are made of: short decimals in the plain range.
#pragma once

// Writes `value` as the plain decimal of at most 15 significant digits that reads back as
// `value` ("16439.6598326824", "-0.25", "0.0001"), exactly as the general 15-digit format
// prints it, and returns the end; `buf` must hold 32 characters. Gives nullptr, writing
// nothing useful, for every value that has no such decimal or needs an exponent: the caller
// then takes the full path.
char* FormatShortDecimal(char* buf, double value);
