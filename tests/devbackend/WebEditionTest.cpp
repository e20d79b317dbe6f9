// The browser edition served at /play/ beside the API, and the guards a public client key
// calls for: only the edition's own files, with their types and the page's security policy;
// new guest accounts limited per client address.
#include "BackendFixture.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace BackendTest {
namespace {

// A play folder in the temp directory holding an index page, a script and a module, beside files
// that must stay unreachable. Declare it before the Backend, as both tests do: locals are
// destroyed in reverse order, so the backend is gone before its folder is deleted.
struct PlayFolder {
  fs::path path = fs::temp_directory_path() / ("ludo-play-test-" + std::to_string(std::random_device{}()));
  PlayFolder() {
    fs::create_directories(path / "sub");
    std::ofstream(path / "index.html") << "<!doctype html><title>page</title>";
    std::ofstream(path / "ludo.js") << "console.log('module');";
    std::ofstream(path / "ludo.wasm") << "wasm";
    std::ofstream(path / "notes.txt") << "not the edition's";
    std::ofstream(path / ".secret.toml") << "hidden";
    std::ofstream(path / "sub" / "inner.js") << "inner";
    // The link's target lies beside the folder under a name built from it, so two runs do not
    // share it. The link's own path looks inside, so a check of the path text alone would not
    // notice where it leads.
    std::ofstream(path.parent_path() / (path.filename().string() + "-outside.toml")) << "outside";
    fs::create_symlink(path.parent_path() / (path.filename().string() + "-outside.toml"), path / "link.toml");
    // The precompressed module, as scripts/web leaves it.
    std::string gzip = "gzip -9 -k -n " + (path / "ludo.wasm").string();
    // -k keeps the plain ludo.wasm, which the test also fetches, and -n leaves the file name and
    // time out of the archive.
    if (std::system(gzip.c_str()) != 0) throw std::runtime_error("gzip failed");
  }
  ~PlayFolder() {
    // The error_code overloads keep the destructor from throwing. remove_all deletes the link but
    // not what it points to, so the outside file is removed by itself.
    std::error_code ec;
    fs::remove(path.parent_path() / (path.filename().string() + "-outside.toml"), ec);
    fs::remove_all(path, ec);
  }
};

std::unique_ptr<httplib::SSLClient> Client(const Backend& backend) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", backend.port);
  // With the certificate unchecked, these tests prove nothing about it.
  client->enable_server_certificate_verification(false);
  client->set_decompress(false);  // to see what was sent
  return client;
}

TEST(WebEdition, ServesTheEditionsFilesWithTheirTypesAndThePagesPolicy) {
  PlayFolder play;
  Backend backend(Backend::Options{.moreSettings = "[web]\nfolder = \"" + play.path.string() +
                                                   "\"\nhost_origins = \"https://host.example\"\n"});
  auto client = Client(backend);

  auto page = client->Get("/play/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  const std::string policy = page->get_header_value("Content-Security-Policy");
  // 'wasm-unsafe-eval' lets the page compile WebAssembly without allowing eval of script text.
  // Searching for a part leaves the policy free to hold other directives.
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("frame-ancestors https://host.example"), std::string::npos) << policy;

  auto wasm = client->Get("/play/ludo.wasm");
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->status, 200);
  // Browsers compile a module while it streams in only when it has exactly this type.
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");

  // The precompressed module to a browser that takes gzip, the plain one otherwise.
  auto zipped = client->Get("/play/ludo.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
  std::ifstream gz(play.path / "ludo.wasm.gz", std::ios::binary);
  // Compares the compressed bytes with the file on disk, which works only because Client leaves
  // bodies packed.
  EXPECT_EQ(zipped->body, std::string(std::istreambuf_iterator<char>(gz), {}));
  auto plain = client->Get("/play/ludo.wasm", {{"Accept-Encoding", "identity"}});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, "wasm");
  auto script = client->Get("/play/ludo.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");

  // Without the final slash a browser would resolve a relative "ludo.js" to /ludo.js instead of
  // /play/ludo.js. The client does not follow redirects by default, so the 301 itself is seen.
  auto bare = client->Get("/play");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->status, 301);
  EXPECT_EQ(bare->get_header_value("Location"), "/play/");

  // The API answers beside it as before.
  EXPECT_FALSE(backend.SignIn().empty());
}

TEST(WebEdition, ServesNothingElseFromItsFolderOrBeyondIt) {
  PlayFolder play;
  Backend backend(Backend::Options{.moreSettings = "[web]\nfolder = \"" + play.path.string() + "\"\n"});
  auto client = Client(backend);
  // %2e is a dot, %2f a slash and %00 a zero byte, at which a C string ends: "index.html%00.js"
  // ends in .js but could open index.html. The .gz file exists, yet is reachable only through
  // Accept-Encoding.
  for (const char* path : {"/play/../backend.toml", "/play/%2e%2e/backend.toml", "/play/..%2fbackend.toml",
                           "/play/.secret.toml", "/play/sub/inner.js", "/play/sub%2finner.js", "/play/link.toml",
                           "/play/notes.txt", "/play/missing.js", "/play/ludo.wasm.gz", "/play/index.html%00.js"}) {
    auto reply = client->Get(path);
    ASSERT_TRUE(reply) << path;
    // An existing but withheld file gets the same status as missing.js.
    EXPECT_EQ(reply->status, 404) << path;
    EXPECT_EQ(reply->body.find("outside"), std::string::npos) << path;
    EXPECT_EQ(reply->body.find("hidden"), std::string::npos) << path;
  }
  // Framing is refused unless host origins are configured.
  auto page = client->Get("/play/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
}

TEST(WebEdition, NewGuestAccountsAreLimitedPerAddress) {
  Backend backend(Backend::Options{.guestSignupsPerHour = 3});
  // Sign-ins 0, 1 and 2 use up the limit of 3, so the fourth request from this address is refused.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(backend.SignIn().empty()) << i;
  Reply refused = backend.Post("/api/auth/guest", {});
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["response_code"], 429);
  EXPECT_FALSE(refused.body["status"].get<bool>());
}

}  // namespace
}  // namespace BackendTest
