#pragma once
// The program's own pages name the skin's colours instead of writing them out, so that they
// take the colours of the skin's pictures and controls (palette.txt):
//   {{colour:accent}}  becomes  #f08424   (#rrggbbaa for a translucent colour)
//   {{rgb:accent}}     becomes  240, 132, 36   (for "rgba({{rgb:accent}}, 0.45)")
// A placeholder naming no colour of the palette, or not closed, stays as it is.

#include <string>
#include <string_view>

namespace veloro {

std::string fillPaletteColours(std::string_view page);

}  // namespace veloro
