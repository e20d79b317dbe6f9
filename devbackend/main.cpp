// ludo-backend: the reference REST backend of Ludo Quorra, and its admin commands.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

int main(int argc, char** argv) {
  // Standard output carries only what a caller reads (the listen line, host messages).
  spdlog::set_default_logger(spdlog::stderr_color_mt("ludo-backend"));

  CLI::App app{"Ludo Quorra reference backend"};
  app.fallthrough();  // settings flags may follow the subcommand
  DevBackend::SettingsFlags flags;
  flags.Bind(app);
  DevBackend::AddServeCommand(app, flags);
  DevBackend::AddPinCommand(app);
  DevBackend::AddContestCommands(app, flags);
  DevBackend::AddAdminCommands(app, flags);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
    return 1;
  }
  return 0;
}
