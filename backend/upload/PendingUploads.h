#pragma once
#include <string>
#include <vector>

namespace Com::Zorvani::Pavrelo {

// One hosted result as the device reports it. The bearer token is not part of it: it is
// read from the session when the upload is sent, so no token is written to the store.
struct HostedResult {
    std::string contestId;
    std::string result;  // "1" won, "2" lost, "3" cancelled
    bool isMoveExhausted = false;
    std::string reason;  // "1" ... "7", or empty (then not sent)
};

// The hosted results not yet answered by the backend, kept in the settings store so that
// neither a dead network nor a restart of the app loses one. Device-scoped through the store.
class PendingUploads {
public:
    struct Entry {
        int id = 0;
        HostedResult upload;
    };
    static constexpr const char* StoreKey = "PendingZVResults";

    // Writes the upload (and saves the store) before anyone sends it; returns its id.
    static int Add(const HostedResult& upload);
    // Removes it once its reply has been handled.
    static void Remove(int id);
    static std::vector<Entry> All();
    static bool Contains(int id);
    static bool HasContest(const std::string& contestId);
};

}  // namespace Com::Zorvani::Pavrelo
