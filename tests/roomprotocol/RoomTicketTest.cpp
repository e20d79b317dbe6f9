// Room tickets: the backend's key signs them; anything changed, late, for another room or
// signed by another key admits nobody.
#include "roomprotocol/record/RecordFormat.h"
#include "roomprotocol/ticket/RoomTicket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace Ludo::Ticket {
namespace {

namespace fs = std::filesystem;

// `folder` carries the process id, so test processes running at the same time do not share key
// files; `backend` and `stranger` are loaded from two files and so hold different keys.
class RoomTickets : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("room-ticket-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        backend = Record::Ed25519Key::LoadOrCreate((folder / "ticket.key").string());
        stranger = Record::Ed25519Key::LoadOrCreate((folder / "other.key").string());
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    std::unique_ptr<Record::Ed25519Key> backend, stranger;
};

TEST_F(RoomTickets, AdmitOnlyTheirUserToTheirRoomUntilTheyExpire) {
    const std::string good = Issue({"ZV-a1", "user-1", 2000}, *backend);
    // The expiry is exclusive: a ticket that runs out at 2000 is admitted at 1999 and refused at
    // 2000, which the "expired" case below asks for.
    auto admitted = Check(good, backend->PublicKeyHex(), "ZV-a1", 1999);
    ASSERT_TRUE(admitted.userId) << admitted.refusal;
    EXPECT_EQ(*admitted.userId, "user-1");

    std::string changedUser = good;
    // The ticket carries the user id in hex, so the six bytes of "user-1" are 12 digits and the
    // replacement keeps the length: only the signature can give the change away. Had `find` found
    // nothing, `replace` would throw.
    changedUser.replace(changedUser.find(Record::Hex("user-1")), 12, Record::Hex("user-2"));
    std::string later = good;
    // The expiry stands in decimal between dots; matching both dots keeps a "2000" inside the
    // signature's hex from being hit.
    later.replace(later.find(".2000."), 6, ".9000.");
    const struct {
        const char* what;
        std::string ticket, room;
        std::int64_t now;
        const char* refusal;
    } refused[] = {
        {"none", "", "ZV-a1", 1999, "needed"},
        {"expired", good, "ZV-a1", 2000, "expired"},
        {"another room", good, "ZV-b2", 1999, "another room"},
        {"another user", changedUser, "ZV-a1", 1999, "not signed"},
        {"a later expiry", later, "ZV-a1", 1999, "not signed"},
        {"another key", Issue({"ZV-a1", "user-1", 2000}, *stranger), "ZV-a1", 1999, "not signed"},
        {"not a ticket", "t1.zz.yy", "ZV-a1", 1999, "cannot be read"},
        {"too long", good + std::string(600, '0'), "ZV-a1", 1999, "cannot be read"},
    };
    for (const auto& r : refused) {
        auto check = Check(r.ticket, backend->PublicKeyHex(), r.room, r.now);
        EXPECT_FALSE(check.userId) << r.what;
        // `refusal` is only a piece of the expected text, so the wording around it may change.
        EXPECT_NE(check.refusal.find(r.refusal), std::string::npos) << r.what << ": " << check.refusal;
    }
}

}  // namespace
}  // namespace Ludo::Ticket
