/*
 * Translates error codes into what a closing or failing connection reports: a WebSocket close code
 * and a short English text. Both functions are plain switches without state, so a new ErrorCode
 * needs a look at each of them.
 */
#include "Protocol.h"

namespace Ludo::Room {

// Several errors share one close code, so the error cannot be recovered from it.
CloseCode CloseCodeFor(ErrorCode code) {
    switch (code) {
    case ErrorCode::MalformedMessage:
    case ErrorCode::UnknownOp:
    case ErrorCode::BadArguments:
    case ErrorCode::NotWelcomed:
        return CloseCode::ProtocolError;
    case ErrorCode::MessageTooBig:
        return CloseCode::TooBig;
    case ErrorCode::RateLimited:
    case ErrorCode::SendQueueFull:
    case ErrorCode::InvalidName:
    case ErrorCode::UnknownApplication:
        return CloseCode::PolicyViolation;
    case ErrorCode::ServerFull:
    case ErrorCode::TooManyRooms:
        return CloseCode::TryAgainLater;
    case ErrorCode::ClientTimeout:
        // 4000 lies in the range WebSocket leaves to applications, so it cannot be mistaken for a
        // standard code.
        return CloseCode::ClientTimeout;
    case ErrorCode::ServerShutdown:
        return CloseCode::GoingAway;
    // Of the codes IsFatal accepts, Replaced alone lands here; the others are Ok and the request
    // failures, which leave the connection open.
    default:
        return CloseCode::Normal;
    }
}

// Returns string literals, which live as long as the program and must not be freed.
const char* ErrorName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Ok: return "ok";
    case ErrorCode::MalformedMessage: return "malformed message";
    case ErrorCode::UnknownOp: return "unknown operation";
    case ErrorCode::BadArguments: return "bad arguments";
    case ErrorCode::MessageTooBig: return "message too big";
    case ErrorCode::RateLimited: return "too many messages";
    case ErrorCode::InvalidName: return "invalid name";
    case ErrorCode::UnknownApplication: return "unknown application";
    case ErrorCode::NotWelcomed: return "hello expected";
    case ErrorCode::ServerFull: return "too many connections";
    case ErrorCode::TooManyRooms: return "too many rooms";
    case ErrorCode::ClientTimeout: return "client timed out";
    case ErrorCode::ServerShutdown: return "server shutting down";
    case ErrorCode::Replaced: return "replaced by a rejoin";
    case ErrorCode::SendQueueFull: return "not reading fast enough";
    case ErrorCode::RoomNotFound: return "room not found";
    case ErrorCode::RoomClosed: return "room closed";
    case ErrorCode::RoomFull: return "room full";
    case ErrorCode::AlreadyInRoom: return "already in a room";
    case ErrorCode::NotInRoom: return "not in a room";
    case ErrorCode::NotMasterClient: return "not the master client";
    case ErrorCode::RejoinRefused: return "rejoin refused";
    case ErrorCode::NoSuchPlayer: return "no such player";
    case ErrorCode::RoomExists: return "room exists";
    case ErrorCode::DirectoryUnavailable: return "room directory unavailable";
    case ErrorCode::TicketRefused: return "ticket refused";
    }
    // Reached for numbers without an enumerator, such as 15 cast to ErrorCode, so the result is
    // never null.
    return "error";
}

}  // namespace Ludo::Room
