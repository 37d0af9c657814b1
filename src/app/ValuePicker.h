// The grid's picker: the 16 layer groups or layers of the current cell in a popup menu, each with
// its name, state and elements, the cell's value checked. Keys and the mouse work as in any menu.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "window/GridLabels.h"

// The value chosen, nothing when the menu was closed without a choice.
std::optional<int32_t> ShowValuePicker(HWND owner, POINT screen, std::span<const TPickerRow> rows);
