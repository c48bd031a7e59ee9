// Pixels on a screen: points, sizes and rectangles in whole pixels, as both
// toolkits place controls.
#pragma once

namespace tcollection::form {

struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;

  friend bool operator==(const Size&, const Size&) = default;
  friend Size operator+(Size a, Size b) { return {a.width + b.width, a.height + b.height}; }
  friend Size operator-(Size a, Size b) { return {a.width - b.width, a.height - b.height}; }
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  // Whether the two share at least one pixel.
  bool Intersects(const Rect& other) const {
    return !Empty() && !other.Empty() && left < other.Right() && other.left < Right() &&
           top < other.Bottom() && other.top < Bottom();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// a * b / c in 64 bits, rounded half away from zero, as Windows' MulDiv.
int MulDiv(int a, int b, int c);

}  // namespace tcollection::form
