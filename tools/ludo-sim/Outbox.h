#pragma once
// A device's durable-upload outbox as its settings store holds it on disk: the hosted
// results it wrote before sending and has not yet seen answered.
#include <filesystem>

namespace Ludo::Sim {

// Uploads still waiting in the store file (0 for a missing file or an empty outbox); -1
// when the outbox cannot be read, which counts as waiting too.
int PendingInOutbox(const std::filesystem::path& storeFile);

}  // namespace Ludo::Sim
