#pragma once
// msgpack form of the protocol messages. A WebSocket message carries one or
// more of them back to back; Decode* reads one at `offset` and advances it.
#include "Messages.h"
#include "RoomValue.h"

#include <msgpack.hpp>

#include <string>
#include <string_view>

namespace Ludo::Room {

void EncodeClient(const ClientMessage& message, std::string& out);
void EncodeServer(const ServerMessage& message, std::string& out);

// Strings and event contents in `out` point into `bytes` (and `zone`): they
// are valid only while both are. Returns Ok, MalformedMessage, UnknownOp or
// BadArguments; on an error `offset` is left unspecified.
ErrorCode DecodeClient(std::string_view bytes, std::size_t& offset, ClientMessage& out,
                       msgpack::zone& zone);
ErrorCode DecodeServer(std::string_view bytes, std::size_t& offset, ServerMessage& out,
                       msgpack::zone& zone);

}  // namespace Ludo::Room
