// w418-apply --report: what a conversion would do, as a table a spreadsheet opens, without
// writing anything.
#pragma once

#include <string>

#include "jww/JwwGaibu.h"
#include "layers/LayerTable.h"
#include "layers/SettingsFile.h"

// Tab-separated lines ending in "\n": a header, one line per colour row that holds elements
// (its label, the elements counted in it, the row's layer group and layer, how many of them
// move, how many more are not written back, how many the host's layer states keep where they
// are (their target protected; on a protected layer themselves) and how many move out of sight
// to a hidden layer), then the totals. Counts follow TColourCounts: a
// dimension counts once, in the row of its dimension line; elements whose colour has no row are
// left out, except from the total of those not written back, which holds every element the host
// would lose.
std::u16string ColourReport(const TJGdata& store, const TLayerTable& table,
                            const TConversionSwitches& switches);
