#pragma once
// The subcommands of ludo-backend. Each Add* registers its subcommand and runs
// it from the subcommand's callback; settings come from the shared flags.
#include "core/Settings.h"
#include "storage/Db.h"

#include <memory>

namespace CLI {
class App;
}

namespace DevBackend {

void AddServeCommand(CLI::App& app, const SettingsFlags& flags);
void AddPinCommand(CLI::App& app);
void AddContestCommands(CLI::App& app, const SettingsFlags& flags);
// Registered under `contest` by AddContestCommands.
void AddDisputeCommand(CLI::App& contest, const SettingsFlags& flags);
void AddReplayCommand(CLI::App& contest, const SettingsFlags& flags);
void AddAdminCommands(CLI::App& app, const SettingsFlags& flags);

// The database of the configured data folder, created and migrated as needed.
std::unique_ptr<Db> OpenStorage(const Settings& settings);

}  // namespace DevBackend
