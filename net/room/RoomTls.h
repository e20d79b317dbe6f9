#pragma once
// How the room client trusts a wss:// server: by the pinned public key of its
// certificate when the deployment gives one (chain and host name do not
// matter then), else by the system's certificate authorities with the host
// name checked.
#include <boost/asio/ssl/context.hpp>

#include <string>

namespace Ludo::Net::RoomTls {

// A client context that checks the chain against the system's authorities and,
// when `caFile` is set, the roots in that PEM file as well.
boost::asio::ssl::context MakeContext(const std::string& caFile);

// Prepares one connection: the server name for SNI and, without a pin, the
// host name (or IP address) its certificate must name. False with `error` set
// when the host cannot be checked.
bool PrepareConnection(SSL* ssl, const std::string& host, bool pinned, std::string& error);

// The pin format of the deployment: lower- or upper-case hex of the
// certificate's subject public key (the content of its BIT STRING).
bool IsWellFormedPin(const std::string& pin);

// Whether the server's certificate carries the pinned key.
bool CarriesPinnedKey(SSL* ssl, const std::string& pin);

}  // namespace Ludo::Net::RoomTls
