#pragma once
// A program's icon painted in code: the picture is drawn on a square of 32
// by 32 units (antialiased, on transparency) and kept at each pixel size.
#include <functional>
#include <initializer_list>

class QIcon;
class QPainter;

namespace orv {

// Paint draws in units of 32 per side; Sizes in pixels.
QIcon PaintedIcon(const std::function<void(QPainter &Painter, int Size)> &Paint,
                  std::initializer_list<int> Sizes);

} // namespace orv
