// Form and query decoding: outside input, so it must never crash and a field it
// accepts is always valid UTF-8.
#include "core/Form.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto form = DevBackend::Form::Parse(text);
  if (form) {
    for (std::string_view name : {"name", "numOfCoins", "userToken"})
      if (const std::string* value = form->Find(name); value && !DevBackend::IsValidUtf8(*value))
        std::abort();
  }
  return 0;
}
