// The process-wide dispatcher: made once with the system's processor count, its main queue driven by the main
// loop's 16 ms timer, drained and cleared when the owner goes.
#include "foundation/base/time/MainLoop.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/base/system/ProcessorCount.h"
#include "foundation/dispatcher/tests/DispatcherTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Morvellan::Dispatcher;
using namespace DispatcherTestSupport;

TEST(DispatcherOwnerTest, OwnerMakesOneGlobalDispatcherPumpedByTheMainLoopAndDrainsItAtTheEnd)
{
    ASSERT_EQ(globalDispatcher(), nullptr);
    // The start-up procedure "LibDispatcher" at priority 0 makes the owner.
    ASSERT_TRUE(Morvellan::OneTimeProcedure::runInitProcedures(0));
    std::shared_ptr<IDispatcherMain> installed = globalDispatcher();
    ASSERT_NE(installed, nullptr);
    createDispatcherOwner();
    EXPECT_EQ(globalDispatcher(), installed) << "the second caller finds the owner";

    auto& dispatcher = static_cast<Detail::Dispatcher&>(*installed);
    const Morvellan::ProcessorCount counts;
    const int32_t expected = counts.availableProcessors <= 0 ? 4 : std::min(counts.availableProcessors, 16);
    EXPECT_TRUE(waitForLiveWorkers(dispatcher, expected));
    EXPECT_EQ(dispatcher.getQueueMaster().getManager().workerSlotCount(), expected + 2);
    EXPECT_EQ(dispatcher.getQueueMaster().getManager().workerNames().front(), "com.morvellan.dispatcher.0");

    bool pumped = false;
    installed->async(installed->mainQueue(), [&] { pumped = true; });
    for (int i = 0; i < 50 && !pumped; ++i)
        Morvellan::MainLoop::instance().runFor(20);
    EXPECT_TRUE(pumped) << "the 16 ms timer runs the main queue";

    bool drained = false;
    installed->async(installed->mainQueue(), [&] { drained = true; });
    installed.reset();
    // The termination procedure deletes the owner.
    Morvellan::OneTimeProcedure::runTermProcedures();
    EXPECT_TRUE(drained) << "the owner runs what the main queue still holds";
    EXPECT_EQ(globalDispatcher(), nullptr);
}
