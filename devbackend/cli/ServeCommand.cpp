/*
 * Adds the commands that run the backend and print a certificate's pin. Serving checks the
 * settings, opens the storage, builds one context that the router and server work from, then
 * blocks until a stop signal or the server's own end.
 */
#include "cli/Commands.h"
#include "core/Pin.h"
#include "domain/RoomTickets.h"
#include "domain/SeatSweeper.h"
#include "endpoints/Endpoints.h"
#include "http/HttpsServer.h"
#include "storage/Checkpointer.h"

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <optional>
#include <thread>

namespace DevBackend {

namespace {

void Serve(const Settings& settings, bool verbose) {
  spdlog::set_level(verbose ? spdlog::level::debug : spdlog::level::info);
  RequireServeSettings(settings);
  OpenStorage(settings);  // creates and migrates before the first request

  // SIGINT and SIGTERM go to one waiting thread, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits its maker's signal mask, so the block comes before the pool, sweeper,
  // server and stopper are made. A signal that arrives early stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  ServerContext context{settings, TokenService(settings.tokenSecret, settings.tokenTtlSeconds),
                        settings.StorageAddress(),
                        std::make_unique<DbPool>(settings.StorageAddress(), static_cast<size_t>(settings.threads))};
  auto ticketKey = RoomTickets::LoadKey(settings);
  context.ticketKey = ticketKey.get();
  if (ticketKey) spdlog::info("room tickets are signed with the key {}", ticketKey->PublicKeyHex());
  else spdlog::warn("no ticket_key_file: verifications carry no room ticket");
  std::optional<Checkpointer> checkpointer;  // SQLite's write-ahead log only
  if (settings.postgres.empty()) checkpointer.emplace(context.databasePath);
  SeatSweeper sweeper(*context.storage);
  Router router(context);
  HttpsServer server(context.settings, router);
  // Bind comes before the endpoints are registered: a configured port of 0 becomes a real one only
  // here, and PublicUrl builds its default address from settings.port.
  int port = server.Bind();
  context.settings.port = port;
  RegisterAllEndpoints(router, context.settings.PublicUrl());

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    spdlog::info("stopping on signal {}", signal);
    server.Stop();
  });
  spdlog::info("certificate pin {}", CertificatePin(settings.certFile));
  std::cout << "listening on https://" << settings.listenAddress << ":" << port << "/" << std::endl;
  server.Run();
  // Run returns after Stop; wake the stopper if the server ended by itself.
  pthread_kill(stopper.native_handle(), SIGTERM);
  // The stopper uses this function's locals by reference, and destroying a std::thread that is
  // still joinable ends the process.
  stopper.join();
}

}  // namespace

void AddServeCommand(CLI::App& app, const SettingsFlags& flags) {
  auto* serve = app.add_subcommand("serve", "Serve the REST API over HTTPS (the default)");
  // CLI11 writes to this variable while parsing, after this function has returned, so it must be
  // static.
  static bool verbose = false;
  serve->add_flag("--verbose", verbose, "log every request");
  serve->callback([&flags] { Serve(flags.Resolve(), verbose); });
  // Without a subcommand the backend serves.
  app.callback([&app, &flags] {
    // The app's callback also runs when a subcommand was given; without this test "pin" would
    // start a server too.
    if (app.get_subcommands().empty()) Serve(flags.Resolve(), false);
  });
}

void AddPinCommand(CLI::App& app) {
  auto* pin = app.add_subcommand("pin", "Print the pin of a certificate (hex of its public key)");
  static std::string cert;
  pin->add_option("--cert", cert, "certificate (PEM)")->required();
  pin->callback([] { std::cout << CertificatePin(cert) << std::endl; });
}

}  // namespace DevBackend
