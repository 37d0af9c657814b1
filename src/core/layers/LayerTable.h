// One preset table: a target layer group and layer for every colour row.
//
// Colour rows: 1-8 line colours, 9 auxiliary line colour, 10 arbitrary colour of solids,
// 11-266 SXF line colours 1-256. Table values are 0-15, or -1 for "leave unchanged"; anything
// else becomes -1 at every boundary.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kColourRows = 266;
constexpr int kTableCount = 20;

struct TLayerTable {
  TLayerTable() { Clear(); }
  void Clear();  // empty comment, -1 everywhere

  std::u16string Comment;
  std::array<int32_t, kColourRows + 1> lgrp;  // index 1 to 266; entry 0 is unused
  std::array<int32_t, kColourRows + 1> lay;   // index 1 to 266; entry 0 is unused
};

// A value outside 0 to 15 becomes -1.
int32_t NormalizeLayerValue(int32_t value);

// The grid's row label: "線色 1" ... "線色 8", "補助線色", "ｿﾘｯﾄﾞ任意色", "SXF線色 1" ... "SXF線色 256".
std::u16string ColourRowLabel(int row);

// Row of a colour code: the code itself up to 100, code - 90 above; 0 when that row does not
// exist (codes 0 and below, or above 356).
int ColourRowOfCode(int32_t code);
