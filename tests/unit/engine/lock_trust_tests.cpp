// Which machine-wide lock an all-users run relies on.
#include <gtest/gtest.h>

#include "engine/lock_trust.h"

namespace tamrik {
namespace {

TEST(LockTrustTests, APrivateNamespaceWhereTheSystemHasOne) {
    EXPECT_EQ(machine_lock_way(true), MachineLockWay::PrivateNamespace);
    EXPECT_EQ(machine_lock_way(false), MachineLockWay::PublicNameOwnerChecked);
}

TEST(LockTrustTests, APublicLockIsReliedOnWhenMadeNowOrByAnAdministratorOrTheSystem) {
    struct Case {
        bool made_now;
        LockOwner owner;
        bool trusted;
    };
    using enum LockOwner;
    const Case cases[] = {
        {true, Administrators, true},  {true, System, true},  {true, Other, true},
        {false, Administrators, true}, {false, System, true},
        // Made first by a standard user: relied on, it would let that user
        // block every all-users installation and removal.
        {false, Other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "made now " << c.made_now << ", owner " << static_cast<int>(c.owner));
        EXPECT_EQ(public_lock_trusted(c.made_now, c.owner), c.trusted);
    }
}

}  // namespace
}  // namespace tamrik
