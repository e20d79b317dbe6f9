// The host message is outside input: it is split into the token and the contest id, which
// then travel to the backend in a form body and a query. Whatever the message, the split
// keeps its pieces whole, and what the game encodes the backend reads back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backend/frame/UriText.h"
#include "devbackend/core/Form.h"
#include "engine/HostMessage.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

void Expect(bool condition) {
    if (!condition) std::abort();
}

// The backend's reading of what the game sent: the same fields, or a refusal when a value
// is not UTF-8 (the backend refuses such text).
void ExpectReadBack(const std::string& encoded, const HostMessage& m) {
    const auto form = DevBackend::Form::Parse(encoded);
    const bool utf8 = DevBackend::IsValidUtf8(m.jwtToken) && DevBackend::IsValidUtf8(m.contestId);
    Expect(form.has_value() == utf8);
    if (!form) return;
    Expect(form->Size() == 2);
    Expect(form->Find("userToken") && *form->Find("userToken") == m.jwtToken);
    Expect(form->Find("contestId") && *form->Find("contestId") == m.contestId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto message = HostMessage::Parse(text);
    Expect(message.has_value() == (text.find(':') != std::string_view::npos));
    if (!message) return 0;
    Expect(message->jwtToken.find(':') == std::string::npos);
    Expect(message->contestId.find(':') == std::string::npos);
    Expect(text.substr(0, message->jwtToken.size() + 1) == message->jwtToken + ":");
    Expect(text.substr(message->jwtToken.size() + 1).starts_with(message->contestId));

    OrderedForm form;
    form.Add("userToken", message->jwtToken);
    form.Add("contestId", message->contestId);
    const auto body = UriText::EncodeForm(form);
    Expect(body.has_value());
    ExpectReadBack(*body, *message);
    ExpectReadBack("userToken=" + UriText::QueryValue(message->jwtToken) +
                       "&contestId=" + UriText::QueryValue(message->contestId),
                   *message);
    // A masked address never shows the token it carries.
    const std::string masked = UriText::MaskForLog("https://h/api?userToken=" + UriText::QueryValue(message->jwtToken));
    if (message->jwtToken.size() >= 16)
        Expect(masked.find(UriText::QueryValue(message->jwtToken)) == std::string::npos);
    return 0;
}
