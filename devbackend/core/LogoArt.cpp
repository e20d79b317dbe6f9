#include "core/LogoArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Png.h"

namespace DevBackend {

namespace {

// Signed distances in the tile's own units (-0.5..0.5, y up); < 0 inside.
float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
  const float dx = std::fabs(x - cx) - (hw - r), dy = std::fabs(y - cy) - (hh - r);
  return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ring(float x, float y, float cx, float cy, float r, float w) { return std::fabs(Disc(x, y, cx, cy, r)) - w; }

// A shopping basket: a tapered body with ribs, a handle and two wheels.
bool Basket(float x, float y) {
  const float taper = 0.18f + 0.06f * (y + 0.05f) / 0.2f;
  const bool body = y > -0.15f && y < 0.05f && std::fabs(x) < taper;
  const bool rib = body && std::fmod(std::fabs(x) + 0.02f, 0.08f) < 0.02f && y < 0.03f;
  const bool handle = Ring(x, y, -0.02f, 0.05f, 0.17f, 0.025f) < 0 && y > 0.05f && x < 0.1f && x > -0.19f;
  return (body && !rib) || handle || Disc(x, y, -0.12f, -0.21f, 0.045f) < 0 || Disc(x, y, 0.12f, -0.21f, 0.045f) < 0;
}

// An open book: two pages meeting at the spine, with lines of text.
bool Book(float x, float y) {
  const float lift = 0.04f * std::fabs(x) / 0.26f;
  const bool page = std::fabs(x) > 0.015f && std::fabs(x) < 0.26f && y > -0.17f + lift && y < 0.15f + lift;
  const bool line = page && std::fabs(x) > 0.05f && std::fabs(x) < 0.22f &&
                    std::fmod(y - lift + 0.5f, 0.07f) < 0.018f && y - lift < 0.1f && y - lift > -0.12f;
  return page && !line;
}

// A music note: a head, a stem and a flag; a second note joined by a beam.
bool Note(float x, float y) {
  const bool heads = Disc(x * 0.8f, y, -0.13f * 0.8f, -0.14f, 0.065f) < 0 || Disc(x * 0.8f, y, 0.13f * 0.8f, -0.1f, 0.065f) < 0;
  const bool stems = (x > -0.085f && x < -0.055f && y > -0.14f && y < 0.18f) || (x > 0.175f && x < 0.205f && y > -0.1f && y < 0.22f);
  const float beamY = 0.18f + (x + 0.07f) * 0.04f / 0.26f;
  const bool beam = x > -0.085f && x < 0.205f && y > beamY - 0.03f && y < beamY + 0.03f;
  return heads || stems || beam;
}

// A fuel drop with a light band.
bool Drop(float x, float y) {
  const bool round = Disc(x, y, 0, -0.07f, 0.16f) < 0;
  const bool tip = y > -0.07f && y < 0.24f && std::fabs(x) < 0.16f * (0.24f - y) / 0.31f;
  const bool band = Disc(x, y, -0.06f, -0.09f, 0.06f) < 0 && Disc(x, y, -0.03f, -0.07f, 0.065f) > 0;
  return (round || tip) && !band;
}

}  // namespace

std::string BrandLogoPng(const std::string& stem, uint8_t red, uint8_t green, uint8_t blue, int size) {
  std::function<bool(float, float)> emblem = [](float x, float y) { return Disc(x, y, 0, 0, 0.18f) < 0; };
  if (stem == "quillmart") emblem = Basket;
  else if (stem == "bookhaven") emblem = Book;
  else if (stem == "tunebox") emblem = Note;
  else if (stem == "fuelplus") emblem = Drop;
  const float r = red / 255.f, g = green / 255.f, b = blue / 255.f;
  std::string rgba(static_cast<size_t>(size) * size * 4, '\0');
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float cover = 0, mark = 0, shade = 0, light = 0;
      for (int s = 0; s < 4; ++s) {
        const float x = (px + 0.25f + 0.5f * (s % 2)) / size - 0.5f, y = 0.5f - (py + 0.25f + 0.5f * (s / 2)) / size;
        const bool tile = Box(x, y, 0, 0, 0.47f, 0.47f, 0.12f) < 0;
        cover += tile ? 0.25f : 0;
        mark += tile && emblem(x, y) ? 0.25f : 0;
        shade += tile && emblem(x - 0.015f, y + 0.02f) ? 0.25f : 0;  // the emblem's shadow, down and right
        light += 0.25f * (0.5f + y);                                 // light from above
      }
      // The tile in the brand's colour, lighter at the top; the emblem in cream on it.
      const float k = 0.85f + 0.3f * light, dim = 1 - 0.3f * std::max(0.f, shade - mark);
      float cr = std::min(1.f, r * k) * dim, cg = std::min(1.f, g * k) * dim, cb = std::min(1.f, b * k) * dim;
      const float cream[3] = {0.99f, 0.96f, 0.89f};
      const float m = cover > 0 ? mark / cover : 0;
      cr += (cream[0] - cr) * m, cg += (cream[1] - cg) * m, cb += (cream[2] - cb) * m;
      char* o = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      o[0] = static_cast<char>(std::lround(std::clamp(cr, 0.f, 1.f) * 255));
      o[1] = static_cast<char>(std::lround(std::clamp(cg, 0.f, 1.f) * 255));
      o[2] = static_cast<char>(std::lround(std::clamp(cb, 0.f, 1.f) * 255));
      o[3] = static_cast<char>(std::lround(cover * 255));
    }
  return RgbaPng(size, size, rgba);
}

}  // namespace DevBackend
