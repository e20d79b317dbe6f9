/*
 * Runs a backend, a room server and `ludo` child processes on loopback and drives them for the
 * fair-play tests. The Stack constructor makes the shared keys, brings up the backend with them
 * and reads back its ticket key. StartRoomServer passes that key on and writes the client
 * configuration, so it must come before RoomAddress and StartDevice. Contests are created and
 * inspected through the backend's command line, while tickets and results go through its HTTP
 * endpoints. Progress is awaited by polling: a Device by its log, a contest by its shown JSON.
 */
#include "FairPlayStack.h"

#include "roomprotocol/record/Ed25519Key.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace FairPlayTest {

namespace {

// A file that cannot be opened reads as empty, so a device's log may be asked for before the child
// has created it.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Gives two digits per byte, so 32 bytes make 64 characters; 0xa7 becomes "a7".
std::string RandomHex(int bytes) {
    std::random_device device;
    std::string out;
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < bytes; ++i) {
        unsigned v = device() & 0xff;
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

}  // namespace

// Returns right after the fork without waiting for the program to come up; a failed start shows as
// exit code 127 from Wait. The name picks the log files and data folder, so devices running in one
// folder need different names.
Device::Device(const fs::path& folder, const std::string& name, const fs::path& config, const std::string& hostMessage,
               std::vector<std::string> flags)
    : out_(folder / (name + ".out")), err_(folder / (name + ".log")) {
    // Started as the host app starts it: at its opening scene, the host message in the environment.
    std::vector<std::string> args = {LUDO_EXE, "--headless", "--speed", std::to_string(Stack::Speed), "--config",
                                     config.string(), "--data-dir", (folder / name).string()};
    args.insert(args.end(), flags.begin(), flags.end());
    pid_ = fork();
    if (pid_ == 0) {
        int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        setenv("LUDO_HOST_MESSAGE", hostMessage.c_str(), 1);  // out of the process list
        // The pointers refer to the strings in args, which stay alive until execv replaces the
        // process. execv needs the closing null.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child copied from the test process.
        _exit(127);
    }
}

Device::~Device() { Kill(); }

// -1 also stands for a process ended by a signal, or one already reaped or killed.
int Device::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the number may go to another process, so it is forgotten before Kill
            // could signal it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Kill();
    return -1;
}

void Device::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the child so that no zombie stays; SIGKILL cannot be caught, so this wait ends.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Standard output comes whole before standard error, so the order of lines across the two says
// nothing about time.
std::string Device::Log() const { return Slurp(out_) + Slurp(err_); }

// Text logged before the call counts too. A device that has already ended is not noticed, and the
// full time is waited.
bool Device::WaitFor(const std::string& text, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (Logged(text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

Stack::Stack(int evidenceSeconds) {
    folder = fs::temp_directory_path() / ("fairplay-" + RandomHex(6));
    fs::create_directories(folder / "keys");
    fs::permissions(folder / "keys", fs::perms::owner_all, fs::perm_options::replace);
    recordKey_ = folder / "keys" / "record-signing.key";
    roomServerKey_ = folder / "keys" / "room-server.key";
    records_ = folder / "records";
    // Creates the key file that the room server later signs with, and takes its public half for
    // the backend's settings.
    const std::string recordPub = Ludo::Record::Ed25519Key::LoadOrCreate(recordKey_.string())->PublicKeyHex();
    const std::string secret = RandomHex(32);
    {
        // The temporary stream closes at the end of this statement, so the secret is on disk
        // before the permissions are narrowed. The backend gets the same secret through its
        // settings.
        std::ofstream(roomServerKey_) << secret << "\n";
        fs::permissions(roomServerKey_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    Backend::Options options;
    options.appVersion = "1.0.0";  // the game's own: no update to offer the devices
    options.fairplay = "room_server_key = \"" + secret + "\"\nroom_server_record_keys = [\"" + recordPub + "\"]\n" +
                       "evidence_seconds = " + std::to_string(evidenceSeconds) + "\n";
    backend_ = std::make_unique<Backend>(options);
    ticketKey_ = Trimmed(Slurp(backend_->folder / "data" / "ticket-signing.key.pub"));
    // A missing key file reads as empty and is caught here as well.
    if (ticketKey_.size() != 64) throw std::runtime_error("the backend made no ticket key");
}

Stack::~Stack() {
    // The room server goes first, while the backend it delivers to still exists.
    room_.reset();
    backend_.reset();
    std::error_code ignored;
    if (!std::getenv("LUDO_FAIRPLAY_KEEP")) fs::remove_all(folder, ignored);
}

void Stack::StartRoomServer(const fs::path& recordKey) {
    // Devices play at Speed times real time and send that much faster, so the limits grow alike:
    // 240 * 8 = 1920 messages per second, with a burst of 3840.
    std::vector<std::string> all = {"--app-id", "ludo-quorra", "--messages-per-second", std::to_string(240 * Speed),
                                    "--message-burst", std::to_string(480 * Speed),
                                    "--ticket-key", ticketKey_, "--record-dir", records_.string(),
                                    "--record-key-file", (recordKey.empty() ? recordKey_ : recordKey).string(),
                                    "--backend-url", "https://127.0.0.1:" + std::to_string(backend_->port) + "/",
                                    "--backend-pin", backend_->pin, "--backend-key-file", roomServerKey_.string()};
    // The new server is constructed before the assignment destroys the previous one, so stop that
    // one first if the two must not overlap.
    room_ = std::make_unique<Ludo::Room::Testing::ServerProcess>(all);
    clientConfig_ = backend_->WriteClientConfig("[room]\napp_id = \"ludo-quorra\"\nserver = \"" + room_->Address() + "\"\n");
}

void Stack::StopRoomServer() {
    if (room_) room_->Stop();
}

Contest Stack::CreateContest(int lockSeconds) {
    auto created = backend_->Cli({"contest", "create", "--entry-fee", "10", "--winning-amount", "18", "--lock-seconds",
                                  std::to_string(lockSeconds), "--json"});
    if (created.exitCode != 0) throw std::runtime_error("contest create failed");
    auto record = nlohmann::json::parse(created.out);
    Contest c{record["contestId"], record["roomName"], {}, {}};
    // The first listed player becomes a and the second b; tests index the shown players in this
    // order.
    Player* players[] = {&c.a, &c.b};
    for (int i = 0; i < 2; ++i) {
        // The token is the part before the first colon: "Bearer x:rest" gives "Bearer x".
        std::string message = record["players"][i]["hostMessage"];
        *players[i] = {record["players"][i]["userId"], message.substr(0, message.find(':')), message};
    }
    return c;
}

std::string Stack::Ticket(const Contest& contest, const Player& player) {
    Reply verified = backend_->Post("/api/auth/verifyZVUser", {{"userToken", player.token}, {"contestId", contest.id}},
                                    player.token);
    // A response without a ticket gives an empty string; a reply without a response object throws.
    return verified.body["response"].value("ticket", "");
}

Reply Stack::Upload(const Contest& contest, const Player& player, const std::string& result, const std::string& reason) {
    return backend_->Post("/api/auth/uploadZVResult",
                          {{"userToken", player.token}, {"contestId", contest.id}, {"result", result}, {"reason", reason}},
                          player.token);
}

nlohmann::json Stack::Show(const Contest& contest) {
    // Output that is not JSON, as from a failed command, throws here.
    return nlohmann::json::parse(backend_->Cli({"contest", "show", contest.id, "--json"}).out);
}

// Every round runs the command line once and then sleeps 200 ms, so a slow command can overrun the
// limit.
bool Stack::ShowUntil(const Contest& contest, const std::function<bool(const nlohmann::json&)>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done(Show(contest))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

std::unique_ptr<Device> Stack::StartDevice(const std::string& name, const Player& player, std::vector<std::string> flags) {
    return std::make_unique<Device>(folder, name, clientConfig_, player.hostMessage, std::move(flags));
}

}  // namespace FairPlayTest
