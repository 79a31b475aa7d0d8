// Staged, priority-ordered running of one-time procedures.
#include "foundation/base/threads/OneTimeProcedure.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

std::string ranOrder;
bool aSucceeds = true;

bool runA() { ranOrder += "A"; return aSucceeds; }
bool runB() { ranOrder += "B"; return true; }
bool runC() { ranOrder += "C"; return true; }
bool runT() { ranOrder += "T"; return false; }

bool rejectA(const OneTimeProcedure& record) { return std::string(record.name) != "A"; }

class OneTimeProcedureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OneTimeProcedure::clearAll();
        OneTimeProcedure::setFilter(nullptr);
        ranOrder.clear();
        aSucceeds = true;
    }
    void TearDown() override
    {
        OneTimeProcedure::clearAll();
        OneTimeProcedure::setFilter(nullptr);
    }

    // Records registered in the order A (50), B (0), C (50).
    void registerABC()
    {
        a = std::make_unique<OneTimeProcedure>(true, &runA, "A", 50);
        b = std::make_unique<OneTimeProcedure>(true, &runB, "B", 0);
        c = std::make_unique<OneTimeProcedure>(true, &runC, "C", 50);
    }

    std::unique_ptr<OneTimeProcedure> a, b, c;
};

} // namespace

TEST_F(OneTimeProcedureTest, StagesRunByPriorityAndKeepTheRest)
{
    registerABC();
    EXPECT_TRUE(OneTimeProcedure::runInitProcedures(0));
    EXPECT_EQ(ranOrder, "B");
    EXPECT_TRUE(OneTimeProcedure::runInitProcedures(99));
    EXPECT_EQ(ranOrder, "BAC");
    // The list was deleted: nothing runs again.
    EXPECT_TRUE(OneTimeProcedure::runInitProcedures(100));
    EXPECT_EQ(ranOrder, "BAC");
}

TEST_F(OneTimeProcedureTest, AFailureStopsTheWalkAndDropsTheRest)
{
    registerABC();
    aSucceeds = false;
    EXPECT_FALSE(OneTimeProcedure::runInitProcedures(100));
    EXPECT_EQ(ranOrder, "BA");
    EXPECT_TRUE(OneTimeProcedure::runInitProcedures(100));
    EXPECT_EQ(ranOrder, "BA");
}

TEST_F(OneTimeProcedureTest, FilterPassesOverRejectedRecords)
{
    registerABC();
    OneTimeProcedure::setFilter(&rejectA);
    EXPECT_TRUE(OneTimeProcedure::runInitProcedures(100));
    EXPECT_EQ(ranOrder, "BC");
}

TEST_F(OneTimeProcedureTest, TerminationBeforeInitialisationRunsNothing)
{
    // A re-executed child process starts with initialisation not yet begun.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OneTimeProcedure term(false, &runT, "T", 50);
            OneTimeProcedure::runTermProcedures();
            OneTimeProcedure::runInitProcedures(100);
            OneTimeProcedure::runTermProcedures(); // the list was deleted by the first call
            std::exit(ranOrder.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OneTimeProcedureTest, TerminationRunsEveryRecordInOrderIgnoringResults)
{
    OneTimeProcedure::runInitProcedures(100);
    OneTimeProcedure term(false, &runT, "T", 50);
    OneTimeProcedure early(false, &runB, "B", 10);
    OneTimeProcedure late(false, &runC, "C", 60);
    EXPECT_TRUE(OneTimeProcedure::runTermProcedures());
    EXPECT_EQ(ranOrder, "BTC");
    ranOrder.clear();
    EXPECT_TRUE(OneTimeProcedure::runTermProcedures());
    EXPECT_EQ(ranOrder, "");
}
