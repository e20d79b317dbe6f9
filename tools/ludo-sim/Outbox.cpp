#include "tools/ludo-sim/Outbox.h"

#include <nlohmann/json.hpp>

#include "backend/upload/PendingUploads.h"
#include "runtime/platform/PrivateFile.h"

namespace Ludo::Sim {

int PendingInOutbox(const std::filesystem::path& storeFile) {
    // Read afresh from the file, through the store's own reader: what would survive the device.
    const auto read = Runtime::PrivateFile::ReadJsonObject(storeFile);
    if (read.state == Runtime::PrivateFile::ReadState::Missing) return 0;
    if (read.state == Runtime::PrivateFile::ReadState::Unreadable) return -1;
    const auto entry = read.doc.find(Com::Zorvani::Pavrelo::PendingUploads::StoreKey);
    if (entry == read.doc.end()) return 0;
    if (!entry->is_string()) return -1;
    const auto outbox = nlohmann::json::parse(entry->get<std::string>(), nullptr, false);
    if (!outbox.is_array()) return -1;
    return static_cast<int>(outbox.size());
}

}  // namespace Ludo::Sim
