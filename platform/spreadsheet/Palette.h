#pragma once
// The 56 colours of the spreadsheet's standard palette, by colour index (1 black, 2 white,
// 3 red, 5 blue, 15 grey, 36 light yellow, ...). Sheets name their colours by index; the
// workbook file stores them as RGB.

#include <cstdint>

namespace sheet {

// 0xRRGGBB of a palette index from 1 to 56; black for any other index.
std::uint32_t paletteColour(int index);

}  // namespace sheet
