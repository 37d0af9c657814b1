// A drawing with one element of every kind the write-back drops, beside a few it writes. Lines,
// texts and solids have colour 3 (row 3), the last line colour 4; all on layer group 1, layer 1.
// Row 3 holds 4 written elements, 6 dropped when everything takes part; the block reference
// (colour 3 too) counts in no row: 7 in all are not written back.
#pragma once

#include <string_view>

inline constexpr std::string_view kUnwritableDrawing =
    "hq\r\n"
    "lg1\r\nly1\r\n"
    "lc3\r\n"
    " 0 0 10 0\r\n"                            // written
    " 5 5 5 5\r\n"                             // zero length
    "ci 0 0 5\r\n"                             // written
    "msg\r\n 3 3 3 3\r\ncs 5 -5 1 0 \"10\r\n"  // dimension line of zero length
    "sc 0 0 1 1 0 0 360 0\r\n"                 // written
    "sc 0 0 1 1 0 0 360 7\r\n"                 // a code the host never writes
    "se 0 0 1 1 0 0 360 5\r\n"                 // a code the host writes for sc only
    "BL 1 2 door\r\n"                          // block references are never written back
    "cn0 2 2 0 3\r\n"
    "ch 0 0 1 0 \"ok\r\n"    // written
    "ch 0 0 1 0 \"   \r\n"   // blank
    "ch 0 0 0 0 \"x\r\n"     // no size
    "lc4\r\n 0 1 10 1\r\n";  // written
