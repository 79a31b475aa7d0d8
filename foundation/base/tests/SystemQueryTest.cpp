// Processor counts and the debugger query against what the kernel reports.
#include "foundation/base/system/DebuggerQuery.h"
#include "foundation/base/system/ProcessorCount.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

using namespace Morvellan;

TEST(ProcessorCountTest, MatchesTheKernelsCounts)
{
    ProcessorCount count;
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(count.availableProcessors, CPU_COUNT(&set));
    EXPECT_EQ(count.processors, sysconf(_SC_NPROCESSORS_CONF));
    EXPECT_TRUE(count.isValidIndex(count.availableProcessors - 1));
    EXPECT_FALSE(count.isValidIndex(count.availableProcessors));
}

TEST(DebuggerQueryTest, NotAttachedInAPlainTestRun)
{
    EXPECT_FALSE(isDebuggerAttached());
}
