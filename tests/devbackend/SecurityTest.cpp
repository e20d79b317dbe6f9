// Refusals: client key, bearer tokens, malformed input, oversized bodies. Each
// is a JSON error the game can read, and none changes the database.
#include "BackendFixture.h"

#include <arpa/inet.h>
#include <jwt.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace BackendTest {
namespace {

// Makes an authorization header value. The defaults match what the server accepts, so a test can
// vary a single property, such as the secret, lifetime, algorithm or issuer, and know that it
// caused the refusal. expiresIn is in seconds from now and may be negative.
std::string Forge(const std::string& secret, const std::string& subject, long expiresIn,
                  jwt_alg_t alg = JWT_ALG_HS256, const char* issuer = "ludo-backend") {
  jwt_t* jwt = nullptr;
  jwt_new(&jwt);
  long now = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  jwt_add_grant(jwt, "sub", subject.c_str());
  jwt_add_grant(jwt, "iss", issuer);
  // Dated ten seconds back, so that a token with expiresIn of -5 still has its expiry after its
  // issue and is wrong for no other reason than being expired.
  jwt_add_grant_int(jwt, "iat", now - 10);
  jwt_add_grant_int(jwt, "exp", now + expiresIn);
  // A new libjwt token has the algorithm "none" until one is set, so skipping the call yields the
  // unsigned token.
  if (alg != JWT_ALG_NONE)
    jwt_set_alg(jwt, alg, reinterpret_cast<const unsigned char*>(secret.data()),
                static_cast<int>(secret.size()));
  char* text = jwt_encode_str(jwt);
  // Copied before the free below, because jwt_encode_str hands over a buffer that the caller has
  // to release.
  std::string token = text;
  free(text);
  jwt_free(jwt);
  return "Bearer " + token;
}

// One refused request and the answer expected for it. The HTTP status and the code in the JSON
// body are kept apart because they can differ: a missing client key gives 401 and 401, a bad
// bearer token 401 and 803.
struct BadRequest {
  const char* what;
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;
  int httpStatus;
  int code;
};

// A well-formed body with the single field name=Eve. Its boundary XyZ has to match the one in the
// content type of the cases using it, so that they are refused for the type and not for a broken
// body.
const std::string kMultipart =
    "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nEve\r\n--XyZ--\r\n";

// Sends a table of requests that are meant to be wrong in one respect each, and compares the
// database before and after the whole table.
TEST(Security, BadRequestsGetAJsonErrorAndChangeNothing) {
  Backend backend;
  std::string token = backend.SignIn();
  // The real id of the signed-in account, so that the forged tokens name an existing player and
  // are refused for their own defect. The "unknown account" case uses an invented id instead.
  std::string id = backend.UserId(token);
  const std::string form = "application/x-www-form-urlencoded";
  // Headers with the right client key and the given authorization, for the cases that must get
  // past the key check.
  auto with = [&](const std::string& authorization) {
    return std::vector<std::pair<std::string, std::string>>{{"secureKey", backend.clientKey},
                                                            {"authorization", authorization}};
  };
  // substr(7) cuts off the "Bearer " in front of an otherwise good token. In name=%C3%28 the byte
  // C3 announces a two-byte UTF-8 character, but 28 cannot continue one. The repeated field is
  // refused instead of one of the two values winning. Many of these requests would rename the
  // player to Eve if they got through, which the snapshot would show.
  const std::vector<BadRequest> cases = {
      {"no client key", "POST", "/api/profile/update", {{"authorization", token}}, "name=Eve", form, 401, 401},
      {"wrong client key", "POST", "/api/profile/update",
       {{"secureKey", std::string(64, 'a')}, {"authorization", token}}, "name=Eve", form, 401, 401},
      {"no token", "POST", "/api/profile/update", with(""), "name=Eve", form, 401, 803},
      {"token without Bearer", "POST", "/api/profile/update", with(token.substr(7)), "name=Eve", form, 401, 803},
      {"foreign secret", "POST", "/api/profile/update", with(Forge(std::string(40, 'z'), id, 3600)),
       "name=Eve", form, 401, 803},
      {"expired token", "POST", "/api/profile/update", with(Forge(backend.tokenSecret, id, -5)),
       "name=Eve", form, 401, 803},
      {"alg none", "POST", "/api/profile/update", with(Forge("", id, 3600, JWT_ALG_NONE)), "name=Eve",
       form, 401, 803},
      {"HS512 with the right secret", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, id, 3600, JWT_ALG_HS512)), "name=Eve", form, 401, 803},
      {"other issuer", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, id, 3600, JWT_ALG_HS256, "elsewhere")), "name=Eve", form, 401, 803},
      {"unknown account", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, std::string(24, 'f'), 3600)), "name=Eve", form, 401, 803},
      {"bad escape", "POST", "/api/profile/update", with(token), "name=%zz", form, 400, 400},
      {"repeated field", "POST", "/api/profile/update", with(token), "name=Eve&name=Mallory", form, 400, 400},
      {"not UTF-8", "POST", "/api/profile/update", with(token), "name=%C3%28", form, 400, 400},
      {"number expected", "POST", "/api/reward/changeCoinIntoGamerCash", with(token), "numOfCoins=1e3",
       form, 400, 400},
      {"flag expected", "POST", "/api/reward/updateSpinCoins", with(token),
       "numOfCoins=10&isAds=yes&isSeenAds=false", form, 400, 400},
      {"JSON body", "POST", "/api/profile/update", with(token), R"({"name":"Eve"})", "application/json",
       415, 415},
      {"oversized body", "POST", "/api/profile/update", with(token), "name=" + std::string(5000, 'x'),
       form, 413, 413},
      {"multipart profile update", "POST", "/api/profile/update", with(token), kMultipart,
       "multipart/form-data; boundary=XyZ", 415, 415},
      {"multipart guest sign-in", "POST", "/api/auth/guest", with(""), kMultipart,
       "multipart/form-data; boundary=XyZ", 415, 415},
      {"a type that only starts like a form", "POST", "/api/profile/update", with(token), "name=Eve",
       "application/x-www-form-urlencodedx", 415, 415},
      {"a form type with a suffix before its parameters", "POST", "/api/profile/update", with(token),
       "name=Eve", "application/x-www-form-urlencoded-ish; charset=UTF-8", 415, 415},
      {"unknown path", "GET", "/api/profile/everything", with(token), "", "", 404, 404},
      {"wrong method", "GET", "/api/profile/update", with(token), "", "", 405, 405},
      {"PUT", "PUT", "/api/profile/update", with(token), "name=Eve", "", 405, 405},
  };
  // Taken after the sign-in, which itself writes to the database.
  std::string before = backend.Snapshot();
  for (const BadRequest& c : cases) {
    // Raw is used because headers, method and content type have to be set per case, including
    // leaving out the client key.
    Reply reply = backend.Raw(c.method, c.path, c.headers, c.body, c.contentType);
    EXPECT_EQ(reply.status, c.httpStatus) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.body["status"], false) << c.what;
    EXPECT_EQ(reply.body["response_code"], c.code) << c.what;
    // The message only has to be text; its wording is not fixed here.
    EXPECT_TRUE(reply.body["message"].is_string()) << c.what;
  }
  EXPECT_EQ(backend.Snapshot(), before);
}

// These endpoints shape their refusals differently: verifyZVUser nests status and message under
// response, createorder writes its code as a string, and verifyreferral spells Status with a
// capital. A change to one common error record would break these expectations.
TEST(Security, HostedAndVoucherRefusalsKeepTheirRecordsReadable) {
  Backend backend;
  Reply verify = backend.Post("/api/auth/verifyZVUser", {{"userToken", "x"}, {"contestId", "y"}}, "Bearer bad");
  EXPECT_EQ(verify.body["response"]["status"], false);
  EXPECT_TRUE(verify.body["response"]["message"].is_string());

  Reply order = backend.Post("/api/qwikcilver/createorder", {{"email", "a@b.cd"}}, "");
  // The same 803 that other endpoints send as a number; comparing with the number would fail here.
  EXPECT_EQ(order.body["response_code"], "803");  // written as text for this record

  Reply referral = backend.Post("/api/auth/verifyreferral", {{"referralCode", "ABCDEFGHJK"}}, "");
  EXPECT_EQ(referral.body["Status"], false);
}

TEST(Security, TestRootNeedsNoClientKeyAndRefusesBalanceUpdatesUnlessEnabled) {
  Backend backend;  // test API off
  std::string token = backend.SignIn();
  std::string before = backend.Snapshot();
  // Both the path under /test and the plain one are refused, with a valid client key and token, so
  // the 403 comes from the switched-off test API and not from missing credentials.
  for (const char* path : {"/test/api/reward/updateCoins", "/api/reward/updateCoins"}) {
    Reply reply = backend.Raw("POST", path, {{"secureKey", backend.clientKey}, {"Authorization", token}},
                              "numOfCoins=99999&isSpin=0&userXp=0", "application/x-www-form-urlencoded");
    EXPECT_EQ(reply.body["response_code"], 403) << path;
  }
  // Checked before the profile update below, which does change the database.
  EXPECT_EQ(backend.Snapshot(), before);

  // The direct requests carry "Authorization" but no client key.
  Reply name = backend.Raw("POST", "/test/api/profile/update", {{"Authorization", token}}, "name=Direct",
                           "application/x-www-form-urlencoded");
  ASSERT_EQ(name.body["response_code"], 200) << name.body;
  EXPECT_EQ(name.body["data"]["userName"], "Direct");
  // Sent without any header, so this path answers without a client key or a token.
  Reply coins = backend.Raw("GET", "/test/admin/coin/fetch", {});
  ASSERT_EQ(coins.body["response_code"], 200);
  EXPECT_EQ(coins.body["response"].size(), 4u);
  EXPECT_TRUE(coins.body["response"][0].contains("isLocked"));
}

// The counterpart to the 415 cases above: letter case, a charset parameter and a space before the
// semicolon do not matter, while extra characters on the type name do.
TEST(Security, AFormTypeIsMatchedWholeWithItsParametersAllowed) {
  Backend backend;
  std::string token = backend.SignIn();
  for (const char* type : {"application/x-www-form-urlencoded; charset=UTF-8",
                           "Application/X-WWW-Form-Urlencoded", "application/x-www-form-urlencoded ;charset=utf-8"}) {
    Reply reply = backend.Raw("POST", "/api/profile/update", {{"secureKey", backend.clientKey}, {"authorization", token}},
                              "name=Eve", type);
    EXPECT_EQ(reply.status, 200) << type << ": " << reply.body;
  }
}

// One TLS connection to the backend that sends `bytes` as they are and reads until the server
// closes (or `waitSeconds` pass); returns everything it answered and how long that took.
struct RawAnswer {
  std::string text;
  // Stays zero when the connection or the TLS handshake fails. It is measured from after the
  // request has been written, so neither connecting nor the handshake counts.
  std::chrono::steady_clock::duration took{};
};
// Speaks TLS over a plain socket because an HTTP client would correct or refuse the malformed
// framing these tests need. untilHeadEnd stops at the blank line after the headers instead of
// waiting for the server to close; from chooses the address the server sees as its peer.
RawAnswer RawExchange(int port, const std::string& bytes, int waitSeconds = 6, bool untilHeadEnd = false,
                      const char* from = "127.0.0.1") {
  // An OpenSSL client context does not verify the server's certificate unless told to, so no
  // certificate authority has to be loaded here.
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system pick a free one; just the source address is fixed.
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &source.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  // Returned empty when the connection fails, so the callers' checks on the start of the text fail
  // and show it.
  RawAnswer answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return answer;
  // Limits each single read, those of the handshake included, not the exchange as a whole: a
  // server that keeps sending small pieces can hold it longer than waitSeconds.
  timeval wait{waitSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  if (SSL_connect(ssl) == 1 && SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) == int(bytes.size())) {
    auto start = std::chrono::steady_clock::now();
    char buffer[4096];
    // The search runs over everything received so far, so a blank line split across two reads is
    // still found.
    while (!untilHeadEnd || answer.text.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buffer, sizeof buffer);
      // A closed connection, a time-out and a TLS error all end the loop alike, and what had
      // arrived by then is kept.
      if (n <= 0) break;
      answer.text.append(buffer, static_cast<size_t>(n));
    }
    answer.took = std::chrono::steady_clock::now() - start;
  }
  // SSL_set_fd leaves the socket in the caller's ownership, so it is closed separately after the
  // SSL object is freed.
  SSL_free(ssl);
  ::close(fd);
  SSL_CTX_free(ctx);
  return answer;
}

// Counts status lines, which tells how many requests were answered on one connection.
int Responses(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("HTTP/1.1 "); at != std::string::npos; at = text.find("HTTP/1.1 ", at + 1)) ++n;
  return n;
}

// Sends only the head of a POST that declares a body over the limit, and waits for the answer.
TEST(Security, ADeclaredLengthOverTheLimitIsAnsweredAtOnce) {
  Backend backend;
  std::string head = "POST /api/auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nsecureKey: " + backend.clientKey +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000000\r\n\r\n";
  // Returns as soon as the headers are in. Waiting for the connection to close could add time to
  // took that has nothing to do with how quickly the refusal came.
  RawAnswer answer = RawExchange(backend.port, head, 6, true);
  // rfind with position 0 matches at the very start or not at all, so this says that the answer
  // begins with the status line.
  EXPECT_EQ(answer.text.rfind("HTTP/1.1 413", 0), 0u) << answer.text;
  EXPECT_LT(answer.took, std::chrono::seconds(3)) << "not after the read time-out";
}

// A request whose length could be read two ways is refused and its connection closed, so
// that what follows it is never taken for another request.
TEST(Security, AmbiguousFramingIsRefusedAndNothingIsSmuggled) {
  Backend backend;
  // Ends after the content type header without the blank line, so that each case can add its own
  // framing headers before the head is closed.
  const std::string start = "POST /api/auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nsecureKey: " + backend.clientKey +
                            "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  // A complete request needing neither key nor token. If the server took it for a request of its
  // own, its answer would add a second status line.
  const std::string smuggled = "GET /api/app/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  struct Case {
    const char* what;
    std::string framing;
    std::string body;
  };
  // Each framing can be read in more than one way or is not valid. With lengths 0 and 5, a reader
  // taking the first would treat a=1&b as the start of the next request, while one taking the
  // second would skip it as the body. The chunked bodies hold one chunk of three bytes, a=1, and
  // the closing empty chunk.
  const std::vector<Case> cases = {
      {"two differing lengths", "Content-Length: 0\r\nContent-Length: 5\r\n", "a=1&b"},
      {"a repeated length", "Content-Length: 3\r\nContent-Length: 3\r\n", "a=1"},
      {"a list of lengths", "Content-Length: 3, 3\r\n", "a=1"},
      {"a length that is no number", "Content-Length: +3\r\n", "a=1"},
      {"chunked and a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", "3\r\na=1\r\n0\r\n\r\n"},
      {"a length and chunked", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "3\r\na=1\r\n0\r\n\r\n"},
      {"another encoding and a length", "Transfer-Encoding: gzip\r\nContent-Length: 3\r\n", "a=1"},
      {"an encoding other than chunked", "Transfer-Encoding: gzip, chunked\r\n", "3\r\na=1\r\n0\r\n\r\n"},
      {"chunked twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "3\r\na=1\r\n0\r\n\r\n"},
  };
  std::string before = backend.Snapshot();
  for (const Case& c : cases) {
    // Reads until the server closes, not just to the end of the headers, so that an answer to the
    // request behind would be seen as well.
    RawAnswer answer = RawExchange(backend.port, start + c.framing + "\r\n" + c.body + smuggled);
    EXPECT_EQ(answer.text.rfind("HTTP/1.1 400", 0), 0u) << c.what << ": " << answer.text;
    EXPECT_NE(answer.text.find("\"response_code\":400"), std::string::npos) << c.what;
    EXPECT_EQ(Responses(answer.text), 1) << c.what << ": the request behind it was answered";
  }
  EXPECT_EQ(backend.Snapshot(), before);
  // The same request framed once is served, and so is the one behind it on the same connection.
  RawAnswer fine = RawExchange(backend.port, start + "Content-Length: 3\r\n\r\na=1" + smuggled, 2);
  EXPECT_EQ(fine.text.rfind("HTTP/1.1 200", 0), 0u) << fine.text;
  // Shows that the count of 1 above comes from the refusal: with clear framing the very same bytes
  // behind the body do get an answer. The shorter wait of 2 seconds suits a connection that may
  // stay open after both answers.
  EXPECT_EQ(Responses(fine.text), 2);
}

TEST(Security, MetricsForListedPeersOnly) {
  Backend backend(Backend::Options{false, "metrics_from = [\"127.0.0.1\"]\n"});
  std::string token = backend.SignIn();
  // With the sign-in this makes three requests before the page is read, one of them to a path that
  // does not exist.
  backend.Get("/api/profile/fetch", token);
  backend.Get("/api/nothing/here", token);
  // Asks the server to close after answering, so that RawExchange ends on the close instead of on
  // its time-out.
  const std::string ask = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  RawAnswer page = RawExchange(backend.port, ask, 6);
  EXPECT_EQ(page.text.rfind("HTTP/1.1 200", 0), 0u) << page.text;
  // Unknown paths are counted together under "other", so arbitrary paths do not each create a
  // series. The +Inf bucket holds every measured request and stands at 3: the sign-in, the profile
  // and the unknown path, without the metrics request itself.
  for (const char* line : {"ludo_backend_requests_total{route=\"/api/auth/guest\",status=\"200\"} 1\n",
                           "ludo_backend_requests_total{route=\"/api/profile/fetch\",status=\"200\"} 1\n",
                           "ludo_backend_requests_total{route=\"other\",status=\"404\"} 1\n",
                           "# TYPE ludo_backend_request_seconds histogram\n",
                           "ludo_backend_request_seconds_bucket{le=\"+Inf\"} 3\n", "ludo_backend_connections 1\n"})
    EXPECT_NE(page.text.find(line), std::string::npos) << line << " in " << page.text;
  // Another loopback address that is not on the list; the same request is refused purely because
  // of where it comes from.
  RawAnswer elsewhere = RawExchange(backend.port, ask, 6, false, "127.0.0.2");
  EXPECT_EQ(elsewhere.text.rfind("HTTP/1.1 403", 0), 0u) << elsewhere.text;
}

TEST(Security, TextFieldsRefuseControlCharactersNamingTheField) {
  Backend backend;
  std::string token = backend.SignIn();
  struct Case {
    std::string path;
    std::string field;
    std::string value;  // as sent, percent-encoded
    // Needed where the endpoint reads another field first: without deviceToken, updateTokens would
    // not get as far as looking at deviceId.
    std::string before = "";  // fields read before it
  };
  // Covers a line break inside a value and one at its end, a tab, an escape and a delete
  // character. %C2%85 is valid UTF-8 for a single control character, so a check for bytes below 20
  // hex alone would let it through.
  const std::vector<Case> cases = {
      {"/api/profile/update", "photo", "https://a.example/p.png%0D%0ASet-Cookie:%20x"},
      {"/api/profile/update", "name", "Eve%09Mallory"},
      {"/api/profile/update", "name", "Eve%C2%85"},  // a C1 control (NEXT LINE)
      {"/api/auth/updateTokens", "deviceId", "phone%1Bone", "deviceToken=t&"},
      {"/api/auth/verifyreferral", "referralCode", "ABC%7FDEFGH"},
      {"/api/qwikcilver/createorder", "email", "a@b.cd%0A"},
  };
  std::string before = backend.Snapshot();
  for (const Case& c : cases) {
    Reply reply = backend.Raw("POST", c.path, {{"secureKey", backend.clientKey}, {"authorization", token}},
                              c.before + c.field + "=" + c.value, "application/x-www-form-urlencoded");
    EXPECT_EQ(reply.status, 400) << c.field << ": " << reply.body;
    // The whole message is compared, because the status 400 is shared with other refusals and
    // would not show which field or rule was at fault.
    EXPECT_EQ(reply.body["message"], c.field + " may not contain control characters") << reply.body;
  }
  EXPECT_EQ(backend.Snapshot(), before);
}

}  // namespace
}  // namespace BackendTest
