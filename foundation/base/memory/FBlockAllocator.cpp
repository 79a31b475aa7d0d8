// Block allocator: each block is a 12-byte header {marker, data size, in-use byte, 3 spare bytes} and its data.
#include "foundation/base/memory/FBlockAllocator.h"

#include <cstring>

namespace Morvellan {

namespace {

constexpr uint32_t kMarker = 0x4B4C4246; // checked before any header is trusted
constexpr int32_t kHeaderSize = 12;

// Headers follow data of any length, so they are read and written byte-wise.
struct Header
{
    char* at;

    uint32_t marker() const { uint32_t v; std::memcpy(&v, at, 4); return v; }
    int32_t dataSize() const { int32_t v; std::memcpy(&v, at + 4, 4); return v; }
    bool inUse() const { return at[8] != 0; }

    void setMarker() const { std::memcpy(at, &kMarker, 4); }
    void setDataSize(int32_t n) const { std::memcpy(at + 4, &n, 4); }
    void setInUse(bool used) const { at[8] = used ? 1 : 0; }
};

} // namespace

FBlockAllocator::FBlockAllocator(int32_t chunkSize)
: chunkSize(chunkSize)
{
}

FBlockAllocator::~FBlockAllocator()
{
    for (int32_t i = 0; i < chunks.total(); ++i)
        delete[] static_cast<char*>(chunks.at(i).memory);
}

void* FBlockAllocator::allocate(int32_t n)
{
    if (n <= 0)
        return nullptr;
    const int64_t need = static_cast<int64_t>(n) + kHeaderSize;
    Base::Thread::FGuard guard(lock);

    char* taken = nullptr;
    for (int32_t c = 0; c < chunks.total() && !taken; ++c)
    {
        const Block& chunk = chunks.at(c);
        char* base = static_cast<char*>(chunk.memory);
        int64_t offset = 0;
        char* remembered = nullptr; // the free header just before the current one
        while (chunk.size - offset >= need)
        {
            Header header{base + offset};
            const int32_t size = header.dataSize();
            if (size == 0)
            {
                header.setMarker();
                header.setDataSize(n);
                taken = header.at;
                break;
            }
            if (header.marker() != kMarker)
                break;
            if (header.inUse())
            {
                remembered = nullptr;
            }
            else if (size < n)
            {
                if (remembered)
                {
                    Header previous{remembered};
                    if (static_cast<int64_t>(previous.dataSize()) + size + kHeaderSize >= n)
                    {
                        previous.setDataSize(previous.dataSize() + size + kHeaderSize);
                        taken = remembered;
                        break;
                    }
                }
                remembered = header.at;
            }
            else
            {
                if (static_cast<int64_t>(size) > 2 * static_cast<int64_t>(n) + 24)
                {
                    header.setDataSize(n);
                    Header rest{header.at + kHeaderSize + n};
                    rest.setMarker();
                    rest.setDataSize(size - n - kHeaderSize);
                    rest.setInUse(false);
                }
                taken = header.at;
                break;
            }
            offset += static_cast<int64_t>(size) + kHeaderSize;
        }
    }

    if (!taken)
    {
        int64_t size = chunkSize > 0 ? chunkSize : 1;
        // The test against need keeps tiny chunk sizes from producing a chunk the header cannot fit in.
        if (size / 2 < n || size < need)
        {
            while (size < n)
                size *= 2;
            size *= 2;
            while (size < need)
                size *= 2;
            chunkSize = static_cast<int32_t>(size);
        }
        char* memory = new char[static_cast<size_t>(size)]();
        chunks.add(Block{static_cast<int32_t>(size), memory});
        Header header{memory};
        header.setMarker();
        header.setDataSize(n);
        taken = memory;
    }

    Header{taken}.setInUse(true);
    return taken + kHeaderSize;
}

void FBlockAllocator::release(void* pointer)
{
    if (!pointer)
        return;
    Base::Thread::FGuard guard(lock);
    Header header{static_cast<char*>(pointer) - kHeaderSize};
    if (header.marker() == kMarker)
        header.setInUse(false);
}

} // namespace Morvellan
