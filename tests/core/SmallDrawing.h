// A small drawing the window's tests open: lines of colours 3, 105 and 1, a point, a text and a
// dimension of colour 3, a solid of colour 4 and one of the arbitrary colour; everything on
// layer group 1, layer 1.
#pragma once

#include <string_view>

inline constexpr std::string_view kSmallDrawing =
    "hq\r\n"
    "lg1\r\nly1\r\n"
    "lc3\r\n 0 0 10 0\r\n"
    "lc105\r\n 0 1 10 1\r\n"
    "lc1\r\n 0 2 10 2\r\n"
    "pn3\r\npt 5 5\r\n"
    "cn0 2 2 0 3\r\nch 0 0 1 0 \"text\r\n"
    "lc3\r\nmsg\r\n 0 -5 10 -5\r\ncs 5 -5 1 0 \"10\r\n"
    "lc4\r\nsl 0 0 1 0 1 1 0 1\r\n"
    "lc10 255\r\nsl 2 0 3 0 3 1 2 1\r\n";
