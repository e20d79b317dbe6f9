// The node's connection budgets: who counts as one client, and who may read the operators' pages.
#include "Limits.h"

#include <gtest/gtest.h>

namespace Ludo::Room {
namespace {

namespace ip = boost::asio::ip;

// An IPv4 address mapped into IPv6 gets the same key as the plain one. Of other IPv6 addresses the
// first four groups count: 2001:db8:1:2 is one client whatever follows, 2001:db8:1:3 another.
TEST(Limits, OneClientIsAnIpv4AddressOrAnIpv6Slash64) {
    EXPECT_EQ(AddressKey(ip::make_address("203.0.113.9")), "203.0.113.9");
    EXPECT_EQ(AddressKey(ip::make_address("::ffff:203.0.113.9")), "203.0.113.9");
    EXPECT_EQ(AddressKey(ip::make_address("2001:db8:1:2:aaaa::1")), AddressKey(ip::make_address("2001:db8:1:2::ffff")));
    EXPECT_NE(AddressKey(ip::make_address("2001:db8:1:2::1")), AddressKey(ip::make_address("2001:db8:1:3::1")));
}

TEST(Limits, ConnectionsPastTheLimitsAreToldWhyAndPastTheReserveRefused) {
    // As the checks bear out: 3 connections in full standing, a 4th told why, a 5th for operators
    // only, and 2 for one address. So `c` is its address's third, `d` the node's fourth, and `e`
    // is turned away.
    ConnectionLimits limits(3, 4, 5, 2);
    ConnectionSlot a(limits, "10.0.0.1");
    ConnectionSlot b(limits, "10.0.0.1");
    ConnectionSlot c(limits, "10.0.0.1");
    EXPECT_EQ(a.GetStanding(), ConnectionSlot::Standing::Ok);
    EXPECT_EQ(b.GetStanding(), ConnectionSlot::Standing::Ok);
    EXPECT_EQ(c.GetStanding(), ConnectionSlot::Standing::AddressFull);
    ConnectionSlot d(limits, "10.0.0.2");
    EXPECT_EQ(d.GetStanding(), ConnectionSlot::Standing::NodeFull);
    ConnectionSlot e(limits, "10.0.0.3");
    EXPECT_EQ(e.GetStanding(), ConnectionSlot::Standing::Refused);
    {
        ConnectionSlot moved(std::move(e));  // counted once, whoever holds it
    }
    ConnectionSlot operatorPage(limits, "127.0.0.1", true);
    EXPECT_EQ(operatorPage.GetStanding(), ConnectionSlot::Standing::NodeFull) << "let in to read its page";
    // `a` to `d` and the operator's page make 5; `e`, refused and moved, leaves nothing behind.
    EXPECT_EQ(limits.Held(), 5);
}

TEST(Limits, OperatorsPagesAreForTheListedPrefixes) {
    auto filter = AddressFilter::Parse({"127.0.0.0/8", "::1/128", "10.20.0.0/16"});
    ASSERT_TRUE(filter);
    for (const char* allowed : {"127.0.0.1", "127.9.9.9", "::1", "::ffff:127.0.0.1", "10.20.3.4"})
        EXPECT_TRUE(filter->Allows(ip::make_address(allowed))) << allowed;
    for (const char* refused : {"10.21.0.1", "192.0.2.1", "::2", "2001:db8::1"})
        EXPECT_FALSE(filter->Allows(ip::make_address(refused))) << refused;
}

TEST(Limits, TheDescriptorLimitKeepsAReserve) {
    // 20000 - 100 leaves 19900, of which 1000 is held back; 256 - 40 leaves 216, of which 64 is.
    // At 1048576 the reserve is 4096, so it is no fixed share of the limit.
    EXPECT_EQ(BudgetFor(20000, 100).connections, 18900);
    EXPECT_EQ(BudgetFor(256, 40).connections, 152);
    EXPECT_EQ(BudgetFor(1048576, 100).reserve, 4096);
}

}  // namespace
}  // namespace Ludo::Room
