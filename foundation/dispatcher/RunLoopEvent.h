// Kernel events as the run loop registers and delivers them: (filter, ident) pairs with flags, and the 64-bit key
// under which the run loop keeps at most one handler per pair.
#pragma once

#include <cstdint>

namespace Morvellan::Dispatcher::Detail {

struct RunLoopEvent
{
    uint64_t ident = 0;
    int16_t filter = 0;
    uint16_t flags = 0;
    uint32_t fflags = 0;
    int64_t data = 0; // read: bytes available; write: free space
    uint64_t udata = 0;
    uint64_t ext[2] = {0, 0};
};

// The event vocabulary of the run loop; the Linux event layer translates it to epoll, eventfd and pidfd.
namespace KernelEvent {
constexpr int16_t EVFILT_READ = -1;
constexpr int16_t EVFILT_WRITE = -2;
constexpr int16_t EVFILT_PROC = -5;
constexpr int16_t EVFILT_USER = -10;

constexpr uint16_t EV_ADD = 0x0001;
constexpr uint16_t EV_DELETE = 0x0002;
constexpr uint16_t EV_ONESHOT = 0x0010;
constexpr uint16_t EV_CLEAR = 0x0020;
constexpr uint16_t EV_ERROR = 0x4000;
constexpr uint16_t EV_EOF = 0x8000;

constexpr uint32_t NOTE_TRIGGER = 0x01000000;
constexpr uint32_t NOTE_EXIT = 0x80000000;

// The ident of the user event through which any thread wakes the running thread.
constexpr uint64_t kWakeUpIdent = 100;
} // namespace KernelEvent

// FNV-1a over the filter (2 bytes, little-endian) and the ident (8 bytes, little-endian).
uint64_t eventKey(int16_t filter, uint64_t ident);
inline uint64_t eventKey(const RunLoopEvent& event)
{
    return eventKey(event.filter, event.ident);
}

} // namespace Morvellan::Dispatcher::Detail
