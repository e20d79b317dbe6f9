/*
 * Builds PNG images in memory without a compression library. Each pixel row gets a leading filter
 * byte, the rows are wrapped in a zlib stream of stored blocks, and the result goes out as IHDR,
 * IDAT and IEND chunks, each closed by its checksum.
 */
#include "core/Png.h"

#include <algorithm>
#include <array>

namespace DevBackend {

namespace {

// CRC-32 as PNG defines it, over the bytes from `from` to the end. The table is built once, on the
// first call.
uint32_t Crc32(const std::string& data, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i)
    crc = table[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void Chunk(std::string& png, const char* type, const std::string& body) {
  Put32(png, static_cast<uint32_t>(body.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and body but not its
  // length.
  size_t start = png.size();
  png += type;
  png += body;
  Put32(png, Crc32(png, start));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::string Zlib(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t offset = 0;
  // The body runs at least once, so empty input still gets the final block that a deflate stream
  // must end with.
  do {
    // A stored block's length field has 16 bits. A 160 x 160 RGBA image has 160 * 641 = 102560 raw
    // bytes and so takes two blocks, of 65535 and 37025.
    size_t length = std::min<size_t>(65535, raw.size() - offset);
    bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  // Adler-32 of the uncompressed bytes, which closes a zlib stream. Unlike the block lengths
  // above, it is written high byte first.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string RgbaPng(int width, int height, const std::string& rgba) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // filter: none
    raw.append(rgba, static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
  }
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes; a plain C string would end at the first one.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", "");
  return png;
}

std::string FramedSquarePng(int size, uint8_t red, uint8_t green, uint8_t blue) {
  std::string raw;
  // The frame is at least one pixel wide and grows with the square: size 48 gives 48 / 12 + 1 = 5.
  int frame = size / 12 + 1;
  for (int y = 0; y < size; ++y) {
    raw.push_back('\0');  // filter: none
    for (int x = 0; x < size; ++x) {
      bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
      raw.push_back(static_cast<char>(edge ? red / 2 : red));
      raw.push_back(static_cast<char>(edge ? green / 2 : green));
      raw.push_back(static_cast<char>(edge ? blue / 2 : blue));
    }
  }
  std::string header;
  Put32(header, static_cast<uint32_t>(size));
  Put32(header, static_cast<uint32_t>(size));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace DevBackend
