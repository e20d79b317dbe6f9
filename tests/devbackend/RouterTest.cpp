// Where each request is answered: on the event loop only when it needs nothing that may wait
// (a fixed file, an unknown path) or is a short read; everything that writes, reads files or
// takes a large body goes to the request threads.
#include <gtest/gtest.h>

#include <string>

#include "domain/Vouchers.h"
#include "endpoints/Endpoints.h"
#include "http/Router.h"

namespace DevBackend {
namespace {

TEST(Router, OnlyFixedAnswersAndShortReadsAreWeighedForTheEventLoop) {
  Settings settings;
  settings.webFolder = "/nonexistent-web-folder";
  ServerContext context{settings, TokenService("a test secret of at least thirty-two characters", 3600), "", nullptr};
  Router router(context);
  RegisterAllEndpoints(router, "https://127.0.0.1:8443/");
  const std::string logo = std::string("/static/logos/") + LogoColours[0].stem + ".png";

  struct Case {
    const char* method;
    std::string path;
    Weight weight;
  };
  const Case cases[] = {
      {"GET", "/api/profile/fetch", Weight::Light},
      {"GET", "/api/profile/getLatestConfiguration", Weight::Light},
      {"POST", "/api/profile/update", Weight::Heavy},
      {"POST", "/api/auth/guest", Weight::Heavy},
      {"POST", "/api/auth/uploadZVResult", Weight::Heavy},
      {"GET", "/api/reward/listLeaderboard", Weight::Heavy},
      {"POST", "/roomserver/record", Weight::Heavy},
      {"GET", "/play/", Weight::Heavy},
      {"GET", "/play", Weight::Heavy},
      {"GET", logo, Weight::Fixed},
      {"POST", logo, Weight::Fixed},  // no such endpoint: 404
      {"POST", "/api/profile/fetch", Weight::Heavy},  // the wrong method: 405 after the path's checks
      {"GET", "/api/auth/guest", Weight::Heavy},
      {"DELETE", "/api/profile/update", Weight::Fixed},
      {"GET", "/no/such/path", Weight::Fixed},
      {"GET", "/test/admin/coin/fetch", Weight::Heavy},
  };
  for (const Case& c : cases)
    EXPECT_EQ(router.WeightOf(c.method, c.path), c.weight) << c.method << " " << c.path;
}

}  // namespace
}  // namespace DevBackend
