#pragma once
// The brand logos of the reference catalogue, drawn when the server starts: a rounded tile
// in the brand's colour with an emblem of what it sells (a basket, a book, a note, a fuel
// drop), as a PNG the catalogue's `images.base` addresses.
#include <cstdint>
#include <string>

namespace DevBackend {

// `stem` picks the emblem ("quillmart", "bookhaven", "tunebox", "fuelplus"; any other: the
// brand's initial stands as a disc).
std::string BrandLogoPng(const std::string& stem, uint8_t red, uint8_t green, uint8_t blue, int size = 160);

}  // namespace DevBackend
