// Linux has no mount point in statfs: the volume of a descriptor is found in /proc/self/mountinfo by the device
// number that fstat reports.
#include "foundation/dispatcher/linux/FileSystemInformation.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace Morvellan::Dispatcher::Detail {

namespace {

// mountinfo writes space, tab, newline and backslash in mount points as three octal digits after a backslash.
std::string unescapeMountPath(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 3 < text.size())
        {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7')
            {
                result.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        result.push_back(text[i]);
    }
    return result;
}

bool parseDevice(std::string_view field, unsigned& major, unsigned& minor)
{
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= field.size())
        return false;
    auto parse = [](std::string_view digits, unsigned& out) {
        unsigned long value = 0;
        for (char c : digits)
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > 0xFFFFFFFFul)
                return false;
        }
        out = static_cast<unsigned>(value);
        return true;
    };
    return parse(field.substr(0, colon), major) && parse(field.substr(colon + 1), minor);
}

} // namespace

std::string mountPointOfDevice(std::string_view mountInfo, unsigned major, unsigned minor)
{
    std::string best;
    bool found = false;
    size_t lineStart = 0;
    while (lineStart < mountInfo.size())
    {
        size_t lineEnd = mountInfo.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = mountInfo.size();
        const std::string_view line = mountInfo.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        // Fields: mount id, parent id, major:minor, root, mount point, ...
        std::string_view fields[5];
        size_t position = 0;
        int count = 0;
        while (count < 5 && position < line.size())
        {
            const size_t next = line.find(' ', position);
            const size_t end = next == std::string_view::npos ? line.size() : next;
            fields[count++] = line.substr(position, end - position);
            position = end + 1;
        }
        if (count < 5)
            continue;
        unsigned lineMajor = 0, lineMinor = 0;
        if (!parseDevice(fields[2], lineMajor, lineMinor) || lineMajor != major || lineMinor != minor)
            continue;
        std::string mountPoint = unescapeMountPath(fields[4]);
        if (!found || mountPoint.size() > best.size())
        {
            best = std::move(mountPoint);
            found = true;
        }
    }
    return best;
}

bool readFileSystemInformation(int fd, AsyncIO::FileSystemInformation& info)
{
    info = AsyncIO::FileSystemInformation();
    struct statfs stats;
    if (::fstatfs(fd, &stats) != 0)
        return false;
    info.f_type = static_cast<uint64_t>(stats.f_type);
    info.f_bsize = static_cast<uint64_t>(stats.f_bsize);
    info.f_blocks = stats.f_blocks;
    info.f_bfree = stats.f_bfree;
    info.f_bavail = stats.f_bavail;
    info.f_files = stats.f_files;
    info.f_ffree = stats.f_ffree;
    info.f_flags = static_cast<uint64_t>(stats.f_flags);

    // A device that no mount lists (some file systems report private device numbers) leaves the mount point
    // empty: such files share the disk-I/O thread of all files whose volume is unknown.
    struct stat status;
    std::ifstream file("/proc/self/mountinfo");
    if (::fstat(fd, &status) == 0 && file)
    {
        std::ostringstream text;
        text << file.rdbuf();
        info.f_mntonname = mountPointOfDevice(text.str(), ::major(status.st_dev), ::minor(status.st_dev));
    }
    return true;
}

} // namespace Morvellan::Dispatcher::Detail
