#include <gtest/gtest.h>

#include "runtime/platform/Log.h"

using namespace Runtime;

TEST(Redact, MasksTokensAndKeysButKeepsTheRest) {
    struct Case {
        std::string in, mustKeep, mustLose;
    };
    const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl";
    for (const Case& c : std::vector<Case>{
             {"URI : https://h/api/x?userToken=Bearer%20" + jwt + "&contestId=7", "contestId=7", jwt},
             {"authorization: Bearer abc.def-ghi", "authorization", "abc.def-ghi"},
             {R"({"token":"s3cr3t-value","status":true})", "\"status\":true", "s3cr3t-value"},
             {"Requested URL :: https://h/api/checkGameStatus?userToken=plainvalue&x=1", "x=1", "plainvalue"},
             {"secureKey=K3y-Value-123", "secureKey", "K3y-Value-123"},
             {R"({"timer":20,"ticket":"t1.5a562d.3132.1700000000.9f0e"})", "\"timer\":20", "t1.5a562d"},
         }) {
        std::string out = Log::Redact(c.in);
        EXPECT_NE(out.find(c.mustKeep), std::string::npos) << out;
        EXPECT_EQ(out.find(c.mustLose), std::string::npos) << out;
    }
    Log::AddSecret("client-key-0042");
    EXPECT_EQ(Log::Redact("key client-key-0042 sent"), "key *** sent");
}
