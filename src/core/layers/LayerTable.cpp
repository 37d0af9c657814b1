#include "layers/LayerTable.h"

#include "MyFunc.h"

void TLayerTable::Clear() {
  Comment.clear();
  lgrp.fill(-1);
  lay.fill(-1);
}

int32_t NormalizeLayerValue(int32_t value) {
  return (value >= 0 && value <= 15) ? value : -1;
}

std::u16string ColourRowLabel(int row) {
  if (row >= 1 && row <= 8) return u"線色 " + IntText(row);
  if (row == 9) return u"補助線色";
  if (row == 10) return u"ｿﾘｯﾄﾞ任意色";
  if (row >= 11 && row <= kColourRows) return u"SXF線色 " + IntText(row - 10);
  return {};
}

int ColourRowOfCode(int32_t code) {
  // Codes 11 to 100 are no colour the host uses, yet they keep their own number as row.
  const int64_t row = code <= 100 ? int64_t{code} : int64_t{code} - 90;
  return (row >= 1 && row <= kColourRows) ? static_cast<int>(row) : 0;
}
