// Singletons: made once on first use, released in registration order at exit, null afterwards.
#include "foundation/base/objects/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Morvellan;

namespace {

std::string releaseOrder;

struct SingletonA : FObject
{
    ~SingletonA() override { releaseOrder += "A"; }
};

struct SingletonB : FObject
{
    // Asks for another singleton while being made: the singleton lock is recursive.
    SingletonB();
    ~SingletonB() override
    {
        releaseOrder += "B";
        const std::string line = "released " + releaseOrder + "\n";
        (void)::write(2, line.data(), line.size());
    }
};

FObject* variableA = nullptr;
FObject* variableB = nullptr;
FObject* variableC = nullptr;

SingletonA* instanceA(bool create = true) { return singletonInstance<SingletonA>(variableA, create); }
SingletonB* instanceB(bool create = true) { return singletonInstance<SingletonB>(variableB, create); }
SingletonA* instanceC(bool create = true) { return singletonInstance<SingletonA>(variableC, create); }

SingletonB::SingletonB()
{
    instanceC();
}

} // namespace

TEST(SingletonTest, MadeOnceOnFirstUseOnly)
{
    EXPECT_EQ(instanceA(false), nullptr);
    EXPECT_EQ(variableA, nullptr);
    std::vector<SingletonA*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = instanceA(); });
    for (auto& t : threads)
        t.join();
    for (SingletonA* s : seen)
        EXPECT_EQ(s, seen[0]);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(instanceA(false), seen[0]);
}

TEST(SingletonTest, ReleaseSingletonsReleasesInRegistrationOrderAndClears)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            releaseOrder.clear();
            instanceA();
            instanceB(); // registers C (made by B's constructor) before B
            FObject::releaseSingletons();
            bool ok = releaseOrder == "AAB" && variableA == nullptr && variableB == nullptr &&
                      variableC == nullptr && FObject::isSingletonShutdown();
            // After the teardown nothing is made and nothing is registered.
            ok = ok && instanceA() == nullptr && variableA == nullptr;
            FObject* late = nullptr;
            FObject::addSingleton(&late);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SingletonTest, ExitReleasesSingletons)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            releaseOrder.clear();
            instanceA();
            instanceB(); // B's constructor makes C first
            std::exit(0); // the exit handler runs the teardown
        },
        ::testing::ExitedWithCode(0), "released AAB");
}
