#pragma once
// A small PNG of one colour with a darker frame, for the catalogue's brand logos.
#include <cstdint>
#include <string>

namespace DevBackend {

std::string FramedSquarePng(int size, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace DevBackend
