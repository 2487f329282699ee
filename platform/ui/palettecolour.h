#pragma once
// The skin's palette (palette.h, made from palette.txt) as Qt's colours.

#include <QColor>

#include "palette.h"

namespace veloro {

inline QColor qcolour(const palette::Colour& c) { return QColor(c.red, c.green, c.blue, c.alpha); }

}  // namespace veloro
