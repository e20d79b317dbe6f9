#pragma once
// Small PNGs the reference backend serves: the catalogue's brand logos.
#include <cstdint>
#include <string>

namespace DevBackend {

std::string FramedSquarePng(int size, uint8_t red, uint8_t green, uint8_t blue);

// A PNG of `rgba` (width x height pixels, four bytes each, rows from the top).
std::string RgbaPng(int width, int height, const std::string& rgba);

}  // namespace DevBackend
