// icon_pixels OUT.cpp PNG...: writes the images as arrays of 32-bit ARGB
// pixels, for the program to show without decoding an image at start-up.
#include <cstdio>

#include <QImage>
#include <QString>

// Goes through the PNG arguments twice: the first pass writes one pixel array per image, the
// second a table that pairs each size with its array by the same number, followed by the count.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: icon_pixels OUT.cpp PNG...\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs(
      "// Written by icon_pixels from the icon's PNG files.\n"
      "#include \"icon_pixels.h\"\n\nnamespace tcollection {\nnamespace {\n\n",
      out);
  for (int i = 2; i < argc; ++i) {
    QImage image(QString::fromLocal8Bit(argv[i]), "png");
    // The table holds a single size for both width and height, so only a square image fits it.
    if (image.isNull() || image.width() != image.height()) {
      std::fprintf(stderr, "icon_pixels: %s is not a square PNG image\n", argv[i]);
      return 1;
    }
    // Makes each pixel one 32-bit value, which reading a scan line as QRgb relies on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    std::fprintf(out, "const std::uint32_t Pixels%d[] = {", i - 2);
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // Starts a new line at x = 0, 8, 16 and so on.
        std::fprintf(out, "%s0x%08xu,", x % 8 ? " " : "\n    ", row[x]);
      }
    }
    std::fputs("\n};\n\n", out);
  }
  std::fputs("}  // namespace\n\nconst IconPixels EmbeddedIcons[] = {\n", out);
  for (int i = 2; i < argc; ++i) {
    const QImage image(QString::fromLocal8Bit(argv[i]), "png");
    std::fprintf(out, "    {%d, Pixels%d},\n", image.width(), i - 2);
  }
  std::fprintf(out, "};\nconst int EmbeddedIconCount = %d;\n\n}  // namespace tcollection\n",
               argc - 2);
  // Closing flushes what is still buffered, so a full disk may show only here.
  return std::fclose(out) == 0 ? 0 : 1;
}
