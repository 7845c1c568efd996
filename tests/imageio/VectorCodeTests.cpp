#include "platform/imageio/ImageIO.h"
#include "platform/imageio/VectorCodeLock.h"

#include <gtest/gtest.h>

#include <vips/vips.h>
#include <vips/vector.h>

namespace {

// Vector code is on by default only because libvips' calls into liborc's compiler
// reach the lock in this very process; a link that loses the locked definitions must
// leave it off rather than race.
TEST(VectorCode, IsOnByDefaultAndLibvipsReachesTheLockedCompiler) {
    if (qEnvironmentVariable("MARROWVANE_VIPS_VECTOR") == QStringLiteral("0"))
        GTEST_SKIP() << "vector code turned off in the environment";
    imageio::initialize();
    EXPECT_TRUE(imageio::detail::vectorCodeIsSerialised());
    EXPECT_TRUE(vips_vector_isenabled());
}

} // namespace
