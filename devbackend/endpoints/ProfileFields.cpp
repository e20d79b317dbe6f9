/*
 * Turns the name and photo text a player sends into values fit to store, or throws BadRequest;
 * both checks keep no state, so a caller can run them before it opens a write.
 */
#include "endpoints/ProfileFields.h"

#include "http/ApiError.h"

namespace DevBackend {

std::string CheckedDisplayName(const std::string& name) {
  size_t first = name.find_first_not_of(' ');
  size_t last = name.find_last_not_of(' ');
  // Only spaces are trimmed, and an all-space name becomes empty and fails the count below.
  std::string trimmed = first == std::string::npos ? "" : name.substr(first, last - first + 1);
  size_t characters = 0;
  for (unsigned char c : trimmed) {
    if (c < 0x20 || c == 0x7f) throw BadRequest("The name may not contain control characters");
    // UTF-8 continuation bytes are skipped, so a two-byte "é" counts once.
    if ((c & 0xC0) != 0x80) ++characters;
  }
  if (characters == 0 || characters > 30) throw BadRequest("The name must have 1 to 30 characters");
  return trimmed;
}

std::string CheckedPhoto(const std::string& photo) {
  for (int n = 1; n <= 10; ++n)
    if (photo == std::to_string(n)) return photo;
  bool address = photo.rfind("https://", 0) == 0 && photo.size() > 8 && photo.size() <= 512 &&
                 photo.find_first_of(" \"<>\\") == std::string::npos;
  if (!address) throw BadRequest("The photo must be an avatar number from 1 to 10 or an https address");
  return photo;
}

}  // namespace DevBackend
