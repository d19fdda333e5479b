// orbilo-wallpaper FILE: draws the desktop picture "orbilo.bmp" of the
// distribution: a calm blue gradient with a calendar sheet in its middle,
// one day marked. Drawn here pixel by pixel, so the picture is our own.
//
// BMP layout (Windows bitmap, 24 bits, little-endian):
//   file header   0 "BM"  2 file size (4)  6 reserved (4)  10 pixel offset (4)
//   info header  14 size 40 (4)  18 width (4)  22 height (4)  26 planes 1 (2)
//                28 bits 24 (2)  30 compression 0 (4)  34 image size (4)
//                38, 42 pixels per metre (4 each)  46, 50 colours 0 (4 each)
//   pixels       rows bottom-up, blue-green-red, each row padded to 4 bytes

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kHeaderSize = 54;
// Rounds the row up to a multiple of four: 1920 + 3 = 1923, divided by 4 is 480, times 4 is 1920.
// A width of 641 would give 1923 bytes and round up to 1924.
constexpr std::size_t kRowBytes = (kWidth * 3 + 3) / 4 * 4;
constexpr std::size_t kImageBytes = kRowBytes * kHeight;
static_assert(kRowBytes == 1920, "640 pixels of three bytes need no padding");

struct Colour {
  std::uint8_t r, g, b;
};

// Writes each field at its byte offset instead of copying a struct, so neither struct padding nor
// the machine's byte order can reach the file. Fields not set here, the reserved bytes and the
// colour counts, stay zero.
class Header {
 public:
  static constexpr std::size_t kFileSize = 2, kPixelOffset = 10, kInfoSize = 14, kWidthAt = 18,
                               kHeightAt = 22, kPlanes = 26, kBits = 28, kCompression = 30, kImageSize = 34,
                               kXResolution = 38, kYResolution = 42;
  static_assert(kYResolution + 4 + 8 == kHeaderSize, "two colour counts end the header");

  Header() {
    bytes_[0] = 'B';
    bytes_[1] = 'M';
    put(kFileSize, kHeaderSize + kImageBytes, 4);
    put(kPixelOffset, kHeaderSize, 4);
    put(kInfoSize, 40, 4);
    put(kWidthAt, kWidth, 4);
    // A positive height declares the rows as bottom-up, which is the order write() uses; the two
    // must change together.
    put(kHeightAt, kHeight, 4);
    put(kPlanes, 1, 2);
    put(kBits, 24, 2);
    put(kCompression, 0, 4);
    put(kImageSize, kImageBytes, 4);
    put(kXResolution, 2835, 4);  // 72 dpi
    put(kYResolution, 2835, 4);
  }
  [[nodiscard]] const std::array<std::uint8_t, kHeaderSize>& bytes() const { return bytes_; }

 private:
  // Stores the low byte first. The file size 54 + 921600 = 921654 is 0x0E1036 and becomes 36 10 0E
  // 00.
  void put(std::size_t at, std::size_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  std::array<std::uint8_t, kHeaderSize> bytes_{};
};

class Picture {
 public:
  Picture() : pixels_(static_cast<std::size_t>(kWidth) * kHeight) {}
  // Points outside the picture are dropped, so shapes may overhang its edges.
  void set(int x, int y, Colour c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[static_cast<std::size_t>(y) * kWidth + x] = c;
  }
  // The right and lower bounds are exclusive: x0 = 2 and x1 = 28 fill 26 columns.
  void fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }
  void disc(int cx, int cy, int radius, Colour c) {
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) set(x, y, c);
  }
  // Unlike set(), this does not check its arguments; the caller must stay within the picture.
  [[nodiscard]] Colour at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }

 private:
  std::vector<Colour> pixels_;  // top row first
};

// The difference is computed in int and may be negative, so a channel can fall as well as rise.
// The fraction is cut off: 18 to 32 at t = 0.5 gives 25.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(a + (b - a) * t);
}

void drawBackground(Picture& p) {
  const Colour top{18, 42, 86}, bottom{32, 120, 140};
  for (int y = 0; y < kHeight; ++y) {
    const double t = static_cast<double>(y) / (kHeight - 1);
    for (int x = 0; x < kWidth; ++x) {
      // A faint diagonal sheen keeps the gradient from looking flat.
      const double sheen = 0.06 * std::sin((x + y) * 0.012);
      // Only blue carries the sheen. Its sum is capped at 1 but may drop to about -0.06 near the
      // top, where 86 - 0.06 * 54 still gives 82, a valid byte.
      p.set(
          x, y,
          {mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, std::min(1.0, t + sheen))});
    }
  }
}

void drawCalendar(Picture& p) {
  // Later shapes cover earlier ones, so the shadow comes first and the rings and day cells come
  // after the sheet and its band.
  const int left = 200, top = 110, width = 240, height = 260;
  p.fill(left + 8, top + 8, left + width + 8, top + height + 8, {10, 24, 48});  // shadow
  p.fill(left, top, left + width, top + height, {248, 248, 242});               // sheet
  p.fill(left, top, left + width, top + 56, {196, 44, 52});                     // month band
  // The centres lie at x = 240, 293, 346 and 399. With y = 114 and radius 7 the rings rise three
  // pixels above the sheet's edge at 110.
  for (int ring = 0; ring < 4; ++ring) p.disc(left + 40 + ring * 53, top + 4, 7, {90, 90, 96});
  // Seven cells of 30 take 210 of the 240 pixels and leave 15 on each side; six rows end at 74 +
  // 180 = 254, inside the height of 260.
  const int cell = 30, gridLeft = left + 15, gridTop = top + 74;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const bool weekend = column >= 5;
      const bool marked = row == 2 && column == 3;
      const Colour colour = marked    ? Colour{196, 44, 52}
                            : weekend ? Colour{214, 226, 236}
                                      : Colour{228, 232, 226};
      const int x = gridLeft + column * cell, y = gridTop + row * cell;
      // Two pixels left free on each side make squares of 26 with gaps of 4 between them.
      p.fill(x + 2, y + 2, x + cell - 2, y + cell - 2, colour);
    }
  }
}

// A failed open or write leaves the stream in a failed state that later writes do not clear, so
// the one test at the end covers them all.
bool write(const Picture& p, const char* file) {
  std::ofstream out(file, std::ios::binary);
  const Header header;
  out.write(reinterpret_cast<const char*>(header.bytes().data()), header.bytes().size());
  std::vector<char> row(kRowBytes, 0);
  // Starts with the lowest picture row, because Picture stores the top row first and the file
  // wants the bottom row first.
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const Colour c = p.at(x, y);
      row[static_cast<std::size_t>(x) * 3] = static_cast<char>(c.b);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(c.g);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(c.r);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong call and 1 when writing fails, so a build script can tell them apart.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: orbilo-wallpaper DATEI\n");
    return 2;
  }
  Picture picture;
  // The background sets every pixel, so it must come before the calendar.
  drawBackground(picture);
  drawCalendar(picture);
  if (!write(picture, argv[1])) {
    std::fprintf(stderr, "orbilo-wallpaper: %s kann nicht geschrieben werden\n", argv[1]);
    return 1;
  }
  return 0;
}
