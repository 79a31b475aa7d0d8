// Asynchronous channel I/O: pipe reads and writes on the run loop's thread, file requests on per-volume disk
// threads, refusals, closing and tear-down.
#include "foundation/dispatcher/DiskIOThread.h"
#include "foundation/dispatcher/linux/FileSystemInformation.h"
#include "foundation/dispatcher/linux/KQueueRunLoop.h"
#include "foundation/dispatcher/tests/RunLoopTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Morvellan::Dispatcher::Detail {
namespace {

using namespace std::chrono;
using AsyncIO::Channel;
using AsyncIO::ReadResponse;
using AsyncIO::Request;
using AsyncIO::WriteResponse;
using Testing::CallCounter;
using Testing::LoopThread;

struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0)
        {
            read = fds[0];
            write = fds[1];
        }
    }
    void closeRead()
    {
        if (read != -1)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write != -1)
            ::close(write);
        write = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
};

// Responses collected from callbacks, with the thread each ran on.
template <typename Response>
struct Responses
{
    std::mutex mutex;
    std::vector<Response> list;
    std::vector<std::thread::id> threads;
    std::vector<std::string> diskThreadNames;
    CallCounter calls;

    std::function<void(const Response&)> callback()
    {
        return [this](const Response& response) {
            {
                std::lock_guard<std::mutex> hold(mutex);
                list.push_back(response);
                threads.push_back(std::this_thread::get_id());
                diskThreadNames.emplace_back(DiskIOThread::currentThreadName());
            }
            calls.add();
        };
    }
    Response at(size_t index)
    {
        std::lock_guard<std::mutex> hold(mutex);
        return list.at(index);
    }
};

class AsyncChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owned = createRunLoop();
        ASSERT_TRUE(owned);
        loop = owned.get();
    }

    std::unique_ptr<IRunLoop> owned;
    IRunLoop* loop = nullptr;
};

TEST_F(AsyncChannel, PipeReadTakesWhatFitsThenTheRestOnTheLoopThread)
{
    LoopThread running(*loop);
    Pipe pipe;
    ASSERT_EQ(::write(pipe.write, "0123456789", 10), 10);
    Channel::Data* channel = loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly);
    ASSERT_NE(channel, nullptr);

    char small[4];
    char large[16] = {};
    Responses<ReadResponse> reads;
    ASSERT_TRUE(loop->asyncRead({channel, small, sizeof small}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(1));
    ASSERT_TRUE(loop->asyncRead({channel, large, sizeof large}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(2));

    const ReadResponse first = reads.at(0);
    EXPECT_EQ(first.transferred, 4u);
    EXPECT_EQ(first.status, AsyncIO::kTransferred);
    EXPECT_EQ(first.channel, channel);
    EXPECT_EQ(std::string(small, 4), "0123");
    const ReadResponse second = reads.at(1);
    EXPECT_EQ(second.transferred, 6u);
    EXPECT_EQ(second.status, AsyncIO::kTransferred);
    EXPECT_EQ(std::string(large, 6), "456789");
    EXPECT_EQ(reads.threads[0], running.id());
    EXPECT_EQ(reads.threads[1], running.id());
    EXPECT_TRUE(loop->closeChannel({pipe.read, Channel::kPipe}));
}

TEST_F(AsyncChannel, PipeReadAfterTheWriterClosedEndsWithEndOfData)
{
    LoopThread running(*loop);
    Pipe pipe;
    ASSERT_EQ(::write(pipe.write, "abc", 3), 3);
    pipe.closeWrite();
    Channel::Data* channel = loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly);
    ASSERT_NE(channel, nullptr);

    char buffer[8];
    Responses<ReadResponse> reads;
    ASSERT_TRUE(loop->asyncRead({channel, buffer, sizeof buffer}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(1));
    ASSERT_TRUE(loop->asyncRead({channel, buffer, sizeof buffer}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(2));
    EXPECT_EQ(reads.at(0).transferred, 3u);
    EXPECT_EQ(reads.at(0).status, AsyncIO::kEndOfData);
    EXPECT_EQ(reads.at(1).transferred, 0u);
    EXPECT_EQ(reads.at(1).status, AsyncIO::kEndOfData);
    loop->closeChannel({pipe.read, Channel::kPipe});
}

TEST_F(AsyncChannel, WriteLargerThanThePipeCompletesOnceWithEverything)
{
    LoopThread running(*loop);
    Pipe pipe;
    const int capacity = ::fcntl(pipe.write, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    std::vector<unsigned char> data(static_cast<size_t>(capacity) * 5 + 123);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7 + i / 251);

    Channel::Data* channel = loop->openChannel({pipe.write, Channel::kPipe}, Channel::kWriteOnly);
    ASSERT_NE(channel, nullptr);
    Responses<WriteResponse> writes;
    ASSERT_TRUE(loop->asyncWrite({channel, data.data(), data.size()}, writes.callback()));

    std::vector<unsigned char> received;
    std::vector<unsigned char> chunk(4096);
    while (received.size() < data.size())
    {
        // A writer that gives up early must fail the test, not hang it.
        pollfd readable{pipe.read, POLLIN, 0};
        ASSERT_EQ(::poll(&readable, 1, 5000), 1) << "writer stopped after " << received.size() << " bytes";
        const ssize_t got = ::read(pipe.read, chunk.data(), chunk.size());
        ASSERT_GT(got, 0);
        received.insert(received.end(), chunk.begin(), chunk.begin() + got);
        // The writer must have found the pipe full in between.
        if (received.size() < data.size() / 2)
            std::this_thread::sleep_for(milliseconds(1));
    }
    ASSERT_TRUE(writes.calls.waitFor(1));
    EXPECT_FALSE(writes.calls.waitFor(2, milliseconds(50)));
    EXPECT_EQ(writes.at(0).status, AsyncIO::kTransferred);
    EXPECT_EQ(writes.at(0).transferred, data.size());
    EXPECT_TRUE(received == data);
    loop->closeChannel({pipe.write, Channel::kPipe});
}

TEST_F(AsyncChannel, WriteToAPipeWithoutReaderEndsWithEndOfData)
{
    LoopThread running(*loop);
    Pipe pipe;
    pipe.closeRead();
    Channel::Data* channel = loop->openChannel({pipe.write, Channel::kPipe}, Channel::kWriteOnly);
    ASSERT_NE(channel, nullptr);
    char data[32] = {};
    Responses<WriteResponse> writes;
    ASSERT_TRUE(loop->asyncWrite({channel, data, sizeof data}, writes.callback()));
    ASSERT_TRUE(writes.calls.waitFor(1));
    EXPECT_EQ(writes.at(0).status, AsyncIO::kEndOfData);
    EXPECT_EQ(writes.at(0).transferred, 0u);
    loop->closeChannel({pipe.write, Channel::kPipe});
}

TEST_F(AsyncChannel, ReadAndWriteArePendingTogetherOnOneDescriptor)
{
    LoopThread running(*loop);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Channel::Data* channel = loop->openChannel({pair[0], Channel::kPipe}, Channel::kReadWrite);
    ASSERT_NE(channel, nullptr);

    char in[8] = {};
    char out[] = "ping";
    Responses<ReadResponse> reads;
    Responses<WriteResponse> writes;
    ASSERT_TRUE(loop->asyncRead({channel, in, sizeof in}, reads.callback()));
    ASSERT_TRUE(loop->asyncWrite({channel, out, 4}, writes.callback()));
    ASSERT_TRUE(writes.calls.waitFor(1));
    EXPECT_EQ(writes.at(0).transferred, 4u);
    // The write's completion must not have taken the still pending read with it.
    EXPECT_EQ(reads.calls.value(), 0);
    ASSERT_EQ(::write(pair[1], "pong", 4), 4);
    ASSERT_TRUE(reads.calls.waitFor(1));
    EXPECT_EQ(reads.at(0).transferred, 4u);
    EXPECT_EQ(reads.at(0).status, AsyncIO::kTransferred);
    EXPECT_EQ(std::string(in, 4), "pong");
    char echoed[4];
    ASSERT_EQ(::read(pair[1], echoed, 4), 4);
    EXPECT_EQ(std::string(echoed, 4), "ping");

    loop->closeChannel({pair[0], Channel::kPipe});
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST_F(AsyncChannel, ClosingAChannelDropsItsPendingReadUncalled)
{
    LoopThread running(*loop);
    Pipe pipe;
    Channel::Data* channel = loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly);
    ASSERT_NE(channel, nullptr);
    char buffer[4];
    Responses<ReadResponse> dropped;
    ASSERT_TRUE(loop->asyncRead({channel, buffer, sizeof buffer}, dropped.callback()));
    EXPECT_TRUE(loop->closeChannel({pipe.read, Channel::kPipe}));
    EXPECT_FALSE(loop->closeChannel({pipe.read, Channel::kPipe}));
    // The closed channel takes no requests.
    EXPECT_FALSE(loop->asyncRead({channel, buffer, sizeof buffer}, dropped.callback()));

    ASSERT_EQ(::write(pipe.write, "x", 1), 1);
    EXPECT_FALSE(dropped.calls.waitFor(1, milliseconds(100)));

    // The descriptor is free for a new channel, which sees the byte.
    Channel::Data* reopened = loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly);
    ASSERT_NE(reopened, nullptr);
    Responses<ReadResponse> reads;
    ASSERT_TRUE(loop->asyncRead({reopened, buffer, sizeof buffer}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(1));
    EXPECT_EQ(reads.at(0).transferred, 1u);
    EXPECT_EQ(dropped.calls.value(), 0);
    loop->closeChannel({pipe.read, Channel::kPipe});
}

TEST_F(AsyncChannel, RefusedRequestsNeverCallBack)
{
    Pipe pipe;
    EXPECT_EQ(loop->openChannel({pipe.read, Channel::kNone}, Channel::kReadOnly), nullptr);
    Channel::Data* reader = loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly);
    Channel::Data* writer = loop->openChannel({pipe.write, Channel::kPipe}, Channel::kWriteOnly);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(loop->openChannel({pipe.read, Channel::kPipe}, Channel::kReadOnly), nullptr);

    char buffer[4] = {};
    Responses<ReadResponse> reads;
    Responses<WriteResponse> writes;
    ASSERT_TRUE(loop->asyncRead({reader, buffer, sizeof buffer}, reads.callback()));
    struct Case
    {
        const char* what;
        bool started;
    };
    const Case cases[] = {
        {"second pending read", loop->asyncRead({reader, buffer, sizeof buffer}, reads.callback())},
        {"write on a read-only channel", loop->asyncWrite({reader, buffer, sizeof buffer}, writes.callback())},
        {"read on a write-only channel", loop->asyncRead({writer, buffer, sizeof buffer}, reads.callback())},
        {"request without a channel", loop->asyncRead({nullptr, buffer, sizeof buffer}, reads.callback())},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.started) << c.what;

    LoopThread running(*loop);
    ASSERT_EQ(::write(pipe.write, "ab", 2), 2);
    ASSERT_TRUE(reads.calls.waitFor(1));
    EXPECT_FALSE(reads.calls.waitFor(2, milliseconds(50)));
    EXPECT_EQ(writes.calls.value(), 0);
    loop->closeChannel({pipe.read, Channel::kPipe});
    loop->closeChannel({pipe.write, Channel::kPipe});
}

// The mount point of a path found the way df does it: walk up until the device changes.
std::string mountPointByWalkingUp(const std::filesystem::path& start)
{
    std::filesystem::path current = std::filesystem::canonical(start);
    struct stat status;
    ::stat(current.c_str(), &status);
    while (current != current.root_path())
    {
        struct stat parent;
        if (::stat(current.parent_path().c_str(), &parent) != 0 || parent.st_dev != status.st_dev)
            break;
        current = current.parent_path();
    }
    return current.string();
}

class FileChannel : public AsyncChannel
{
protected:
    void SetUp() override
    {
        AsyncChannel::SetUp();
        const char* binary = std::getenv("ORV_BINARY_DIR");
        folder = std::filesystem::path(binary ? binary : "/tmp") / "async-channel-test";
        folder += std::to_string(::getpid());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        for (int fd : opened)
            ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    int openFile(const std::filesystem::path& path, const std::string& content)
    {
        {
            std::ofstream out(path, std::ios::binary);
            out << content;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        opened.push_back(fd);
        return fd;
    }

    std::filesystem::path folder;
    std::vector<int> opened;
};

TEST_F(FileChannel, ReadsOnOneVolumeCompleteInOrderOnTheVolumesThread)
{
    const int first = openFile(folder / "first", "first file");
    const int second = openFile(folder / "second", "second");
    Channel::Data* a = loop->openChannel({first, Channel::kRegularFile}, Channel::kReadOnly);
    Channel::Data* b = loop->openChannel({second, Channel::kRegularFile}, Channel::kReadOnly);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::string mountPoint = mountPointByWalkingUp(folder);
    EXPECT_EQ(a->fileSystem.f_mntonname, mountPoint);
    EXPECT_GT(a->fileSystem.f_bsize, 0u);

    char bufferA[32] = {}, bufferB[32] = {}, bufferC[32] = {};
    Responses<ReadResponse> reads;
    ASSERT_TRUE(loop->asyncRead({a, bufferA, sizeof bufferA}, reads.callback()));
    ASSERT_TRUE(loop->asyncRead({b, bufferB, sizeof bufferB}, reads.callback()));
    // At the end of the file now.
    ASSERT_TRUE(loop->asyncRead({a, bufferC, sizeof bufferC}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(3));

    EXPECT_EQ(reads.at(0).buffer, bufferA);
    EXPECT_EQ(reads.at(0).transferred, 10u);
    EXPECT_EQ(reads.at(0).status, AsyncIO::kTransferred);
    EXPECT_EQ(reads.at(1).buffer, bufferB);
    EXPECT_EQ(reads.at(1).transferred, 6u);
    EXPECT_EQ(reads.at(2).buffer, bufferC);
    EXPECT_EQ(reads.at(2).transferred, 0u);
    EXPECT_EQ(reads.at(2).status, AsyncIO::kEndOfData);
    EXPECT_EQ(std::string(bufferA), "first file");
    EXPECT_EQ(std::string(bufferB), "second");

    EXPECT_EQ(reads.threads[0], reads.threads[1]);
    EXPECT_EQ(reads.threads[1], reads.threads[2]);
    EXPECT_NE(reads.threads[0], std::this_thread::get_id());
    EXPECT_EQ(reads.diskThreadNames[0], "com.morvellan.dispatcher.diskIO: " + mountPoint);
    EXPECT_EQ(static_cast<KQueueRunLoop*>(loop)->diskIOMountPoints(), std::vector<std::string>{mountPoint});
}

TEST_F(FileChannel, WritesTakeEffectInTheOrderQueued)
{
    const std::filesystem::path path = folder / "written";
    const int fd = openFile(path, "");
    Channel::Data* channel = loop->openChannel({fd, Channel::kRegularFile}, Channel::kWriteOnly);
    ASSERT_NE(channel, nullptr);
    char readBuffer[4];
    Responses<ReadResponse> reads;
    EXPECT_FALSE(loop->asyncRead({channel, readBuffer, sizeof readBuffer}, reads.callback()));

    const std::string parts[] = {"alpha,", "beta,", "gamma"};
    Responses<WriteResponse> writes;
    for (const std::string& part : parts)
        ASSERT_TRUE(loop->asyncWrite({channel, const_cast<char*>(part.data()), part.size()}, writes.callback()));
    ASSERT_TRUE(writes.calls.waitFor(3));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(writes.at(i).status, AsyncIO::kTransferred);
        EXPECT_EQ(writes.at(i).transferred, parts[i].size());
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alpha,beta,gamma");
    EXPECT_TRUE(loop->closeChannel({fd, Channel::kRegularFile}));
}

TEST_F(FileChannel, FilesOnDifferentVolumesHaveDifferentThreads)
{
    struct stat here, shared;
    if (::stat("/dev/shm", &shared) != 0 || ::stat(folder.c_str(), &here) != 0 || here.st_dev == shared.st_dev)
        GTEST_SKIP() << "no second volume at /dev/shm";
    const std::filesystem::path other = std::filesystem::path("/dev/shm") / folder.filename();
    const int local = openFile(folder / "local", "1");
    const int remote = openFile(other, "2");
    Channel::Data* a = loop->openChannel({local, Channel::kRegularFile}, Channel::kReadOnly);
    Channel::Data* b = loop->openChannel({remote, Channel::kRegularFile}, Channel::kReadOnly);
    char x, y;
    Responses<ReadResponse> reads;
    ASSERT_TRUE(loop->asyncRead({a, &x, 1}, reads.callback()));
    ASSERT_TRUE(loop->asyncRead({b, &y, 1}, reads.callback()));
    ASSERT_TRUE(reads.calls.waitFor(2));
    std::filesystem::remove(other);
    EXPECT_NE(reads.threads[0], reads.threads[1]);
    EXPECT_EQ(b->fileSystem.f_mntonname, mountPointByWalkingUp("/dev/shm"));
    EXPECT_EQ(static_cast<KQueueRunLoop*>(loop)->diskIOMountPoints().size(), 2u);
}

TEST_F(FileChannel, DestroyingTheLoopAnswersEveryQueuedRequest)
{
    const std::filesystem::path path = folder / "queued";
    const int fd = openFile(path, "");
    Channel::Data* channel = loop->openChannel({fd, Channel::kRegularFile}, Channel::kWriteOnly);
    ASSERT_NE(channel, nullptr);

    // The first completion holds the volume's thread until the loop is being destroyed, so the rest stay queued.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Responses<WriteResponse> writes;
    auto record = writes.callback();
    std::string first = "0";
    ASSERT_TRUE(loop->asyncWrite({channel, first.data(), 1}, [&, record, released](const WriteResponse& response) {
        released.wait();
        record(response);
    }));
    std::vector<std::string> rest{"1", "2", "3", "4", "5"};
    for (std::string& part : rest)
        ASSERT_TRUE(loop->asyncWrite({channel, part.data(), 1}, record));

    std::thread releaser([&] {
        std::this_thread::sleep_for(milliseconds(30));
        release.set_value();
    });
    owned.reset();
    releaser.join();

    ASSERT_EQ(writes.calls.value(), 6);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(writes.at(i).status, AsyncIO::kTransferred) << i;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "012345");
}

TEST(MountPointOfDevice, PicksTheLongestMountOfTheDeviceAndUnescapesIt)
{
    const std::string mountInfo =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "40 28 254:0 /home/me /bind\\040here rw,relatime - ext4 /dev/vda rw\n"
        "41 28 254:0 /x /b rw - ext4 /dev/vda rw\n"
        "garbage line\n"
        "50 28 8:17 / /media/usb rw - vfat /dev/sdb1 rw";
    struct Case
    {
        unsigned major, minor;
        const char* expected;
    };
    const Case cases[] = {
        {254, 0, "/bind here"},
        {0, 21, "/proc"},
        {8, 17, "/media/usb"},
        {8, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mountPointOfDevice(mountInfo, c.major, c.minor), c.expected) << c.major << ":" << c.minor;
}

} // namespace
} // namespace Morvellan::Dispatcher::Detail
