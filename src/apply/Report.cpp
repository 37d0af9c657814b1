#include "Report.h"

#include "MyFunc.h"
#include "layers/ColourCounts.h"

namespace {

// Digits and minus sign are ASCII, so widening char by char is exact.
std::u16string Int64Text(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string ColourReport(const TJGdata& store, const TLayerTable& table,
                            const TConversionSwitches& switches) {
  const TColourCounts counts(store, switches);
  const TColourMoves moves = counts.Moves(table);
  std::u16string text =
      u"colour\telements\tlayer group\tlayer\tmove\tnot written back\ttarget protected\t"
      u"on protected layer\tto hidden\n";
  const auto kept = [](int64_t targetProtected, int64_t onProtected, int64_t toHidden) {
    return u'\t' + Int64Text(targetProtected) + u'\t' + Int64Text(onProtected) + u'\t' +
           Int64Text(toHidden) + u'\n';
  };
  for (int row = 1; row <= kColourRows; ++row) {
    if (counts.Elements(row) == 0 && counts.NotWrittenBack(row) == 0) continue;
    text += ColourRowLabel(row) + u'\t' + Int64Text(counts.Elements(row)) + u'\t' +
            IntText(NormalizeLayerValue(table.lgrp[row])) + u'\t' +
            IntText(NormalizeLayerValue(table.lay[row])) + u'\t' + Int64Text(moves.moved[row]) +
            u'\t' + Int64Text(counts.NotWrittenBack(row)) +
            kept(moves.keptTargetProtected[row], moves.keptOnProtectedLayer[row],
                 moves.movedOutOfSight[row]);
  }
  text += u"total\t" + Int64Text(counts.Total()) + u"\t\t\t" + Int64Text(moves.movedTotal) + u'\t' +
          Int64Text(counts.NotWrittenBackTotal()) +
          kept(moves.keptTargetProtectedTotal, moves.keptOnProtectedLayerTotal,
               moves.movedOutOfSightTotal);
  return text;
}
