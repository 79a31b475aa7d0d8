// Records of the dispatcher's asynchronous channel I/O: channels on caller-owned descriptors, requests and the
// responses handed to their callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Morvellan::Dispatcher::AsyncIO {

// What the system reports about the volume a file channel lives on. The mount point selects the volume's
// disk-I/O thread; every field is zero (and the mount point empty) when the volume cannot be determined.
struct FileSystemInformation
{
    uint64_t f_type = 0;
    uint64_t f_bsize = 0;
    uint64_t f_blocks = 0;
    uint64_t f_bfree = 0;
    uint64_t f_bavail = 0;
    uint64_t f_files = 0;
    uint64_t f_ffree = 0;
    uint64_t f_flags = 0;
    std::string f_mntonname;
};

struct Channel
{
    enum Type : uint8_t
    {
        kNone = 0,        // refused
        kRegularFile = 1, // served by the volume's disk-I/O thread
        kPipe = 3         // any other value: a descriptor watched by the run loop
    };
    enum Mode : int
    {
        kReadOnly = 1,
        kWriteOnly = 2,
        kReadWrite = 3 // any other value
    };

    int fd = -1; // owned and closed by the caller
    uint8_t type = kNone;

    // Made by openChannel and owned by the run loop; callers hold a plain pointer until closeChannel.
    struct Data
    {
        int fd = -1;
        uint8_t type = kNone;
        int mode = kReadWrite;
        FileSystemInformation fileSystem; // filled for regular files only
    };
};

struct Request
{
    Channel::Data* channel = nullptr;
    void* buffer = nullptr; // kept alive by the caller until the response
    uint64_t size = 0;
};

// status: 0 failed; 1 transferred bytes moved (more may follow on a read); 2 end of data (read) or the reading
// side has gone (write).
struct ReadResponse
{
    Channel::Data* channel = nullptr;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t transferred = 0;
    uint8_t status = 0;
};

struct WriteResponse
{
    Channel::Data* channel = nullptr;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t transferred = 0;
    uint8_t status = 0;
};

enum Status : uint8_t
{
    kFailed = 0,
    kTransferred = 1,
    kEndOfData = 2
};

using ReadCallback = std::function<void(const ReadResponse&)>;
using WriteCallback = std::function<void(const WriteResponse&)>;

} // namespace Morvellan::Dispatcher::AsyncIO
