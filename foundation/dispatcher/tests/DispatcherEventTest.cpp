// Kernel events reach callers as tasks on the queue they name: process exits and asynchronous pipe reads.
#include "foundation/dispatcher/tests/DispatcherTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace Morvellan::Dispatcher;
using namespace DispatcherTestSupport;

TEST(DispatcherEventTest, ProcessExitBecomesOneTaskOnTheNamedQueue)
{
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        char byte;
        close(gate[1]);
        while (read(gate[0], &byte, 1) > 0)
        {
        }
        _exit(0);
    }
    close(gate[0]);

    std::atomic<int> fired{0};
    {
        auto dispatcher = makeDispatcher(2);
        QueueHandle* queue = dispatcher->createQueue("exit", kSerialQueue, 1);
        bool onQueue = false;
        const uint64_t id = dispatcher->addProcessExitMonitor(static_cast<uint64_t>(child), queue, [&] {
            onQueue = dispatcher->getQueueMaster().isWorkerThread();
            fired.fetch_add(1);
        });
        EXPECT_NE(id, 0u);
        EXPECT_EQ(dispatcher->addProcessExitMonitor(static_cast<uint64_t>(child), queue, [] {}), 0u)
            << "one monitor per process";
        close(gate[1]);
        EXPECT_TRUE(waitFor([&] { return fired.load() == 1; }));
        EXPECT_TRUE(onQueue);
        EXPECT_FALSE(dispatcher->removeProcessExitMonitor(id)) << "a monitor that fired is gone";
        dispatcher->releaseQueue(queue);
    }
    EXPECT_EQ(fired.load(), 1);
    waitpid(child, nullptr, 0);
}

TEST(DispatcherEventTest, PipeReadResponseArrivesAsTaskOnTheNamedQueue)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    auto dispatcher = makeDispatcher(2);
    QueueHandle* queue = dispatcher->createQueue("reads", kSerialQueue, 0);
    AsyncIO::Channel channel{ends[0], AsyncIO::Channel::kPipe};
    AsyncIO::Channel::Data* data = dispatcher->openChannel(channel, AsyncIO::Channel::kReadOnly);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(write(ends[1], "0123456789", 10), 10);

    char buffer[4];
    std::atomic<int> status{-1};
    std::atomic<uint64_t> transferred{0};
    std::atomic<bool> onWorker{false};
    ASSERT_TRUE(dispatcher->asyncIORead(AsyncIO::Request{data, buffer, sizeof buffer}, queue,
                                        [&](const AsyncIO::ReadResponse& response) {
                                            onWorker.store(dispatcher->getQueueMaster().isWorkerThread());
                                            transferred.store(response.transferred);
                                            status.store(response.status);
                                        }));
    EXPECT_TRUE(waitFor([&] { return status.load() >= 0; }));
    EXPECT_EQ(status.load(), AsyncIO::kTransferred);
    EXPECT_EQ(transferred.load(), 4u);
    EXPECT_EQ(std::memcmp(buffer, "0123", 4), 0);
    EXPECT_TRUE(onWorker.load());
    EXPECT_FALSE(dispatcher->asyncIORead(AsyncIO::Request{data, buffer, sizeof buffer}, nullptr,
                                         [](const AsyncIO::ReadResponse&) {}));
    EXPECT_TRUE(dispatcher->closeChannel(channel));
    dispatcher->releaseQueue(queue);
    close(ends[0]);
    close(ends[1]);
}
