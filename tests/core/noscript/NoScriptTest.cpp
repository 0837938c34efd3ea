// The core refuses to start without its compiled script beside the program.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/app/TDmCore.h"
#include "kycore/KyException.h"

TEST(CoreNoScript, ConstructorThrowsAndLeavesDmCoreNull) {
    ASSERT_FALSE(QFileInfo::exists(TDmCore::scriptsPathGet()));
    EXPECT_THROW(TDmCore core, KyException);
    EXPECT_EQ(DmCore, nullptr);
}
