// Mounted volumes from /proc/self/mountinfo through libmount; kinds from the file-system type and
// the block device's removable flag in sysfs.
#include "foundation/filesystem/linux/MountTable.h"

#include <libmount.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/sysmacros.h>

namespace Morvellan::MountTable {

namespace {

bool isInside(const std::string& path, const std::string& root)
{
	if (root == "/")
		return !path.empty() && path[0] == '/';
	if (path.compare(0, root.size(), root) != 0)
		return false;
	return path.size() == root.size() || path[root.size()] == '/';
}

bool isPseudoFileSystem(const std::string& type)
{
	static const char8* const kPseudo[] = {
		"proc",      "sysfs",    "devtmpfs",   "devpts",  "cgroup",   "cgroup2",    "securityfs", "debugfs",
		"tracefs",   "pstore",   "bpf",        "mqueue",  "hugetlbfs", "configfs",  "fusectl",    "autofs",
		"binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",  "selinuxfs", "squashfs",  "ramfs",      "nfsd"};
	for (const char8* name : kPseudo)
		if (type == name)
			return true;
	return false;
}

bool isNetworkFileSystem(const std::string& type)
{
	static const char8* const kNetwork[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
											"glusterfs", "9p", "fuse.sshfs", "fuse.davfs", "davfs", "lustre"};
	for (const char8* name : kNetwork)
		if (type == name)
			return true;
	return false;
}

// System folders whose mounts the user never saves to.
bool isSystemMountPoint(const std::string& mountPoint)
{
	static const char8* const kSystem[] = {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"};
	for (const char8* root : kSystem)
		if (isInside(mountPoint, root))
			return true;
	return false;
}

bool isRemovableDevice(uint32 major, uint32 minor)
{
	// The removable flag belongs to the whole disk; a partition's sysfs folder sits inside it.
	std::string device = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
	for (const char8* relative : {"/removable", "/../removable"})
	{
		std::ifstream flag(device + relative);
		int value = 0;
		if (flag >> value)
			return value == 1;
	}
	return false;
}

} // namespace

std::vector<Mount> read(const char8* mountInfoFile)
{
	std::vector<Mount> mounts;
	libmnt_table* table = mnt_new_table_from_file(mountInfoFile);
	if (!table)
		return mounts;
	libmnt_iter* iterator = mnt_new_iter(MNT_ITER_FORWARD);
	libmnt_fs* entry = nullptr;
	while (iterator && mnt_table_next_fs(table, iterator, &entry) == 0)
	{
		const char8* target = mnt_fs_get_target(entry);
		if (!target || target[0] != '/')
			continue;
		Mount mount;
		mount.mountPoint = target;
		const char8* source = mnt_fs_get_source(entry);
		mount.source = source ? source : "";
		const char8* type = mnt_fs_get_fstype(entry);
		mount.fileSystem = type ? type : "";
		dev_t device = mnt_fs_get_devno(entry);
		mount.major = major(device);
		mount.minor = minor(device);
		// A later mount on the same point hides the earlier one.
		bool replaced = false;
		for (Mount& existing : mounts)
		{
			if (existing.mountPoint == mount.mountPoint)
			{
				existing = mount;
				replaced = true;
				break;
			}
		}
		if (!replaced)
			mounts.push_back(std::move(mount));
	}
	mnt_free_iter(iterator);
	mnt_unref_table(table);
	return mounts;
}

const Mount* findContaining(const std::vector<Mount>& mounts, const std::string& absolutePath)
{
	const Mount* best = nullptr;
	for (const Mount& mount : mounts)
		if (isInside(absolutePath, mount.mountPoint) &&
			(!best || mount.mountPoint.size() > best->mountPoint.size()))
			best = &mount;
	return best;
}

int32 kindOf(const Mount& mount)
{
	if (isNetworkFileSystem(mount.fileSystem))
		return 32;
	if (isPseudoFileSystem(mount.fileSystem) || isSystemMountPoint(mount.mountPoint))
		return 0;
	if (mount.major != 0 && isRemovableDevice(mount.major, mount.minor))
		return 4;
	return 2;
}

std::string resolve(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return {};
	std::string existing = path;
	std::string rest;
	for (;;)
	{
		char8 buffer[PATH_MAX];
		if (::realpath(existing.c_str(), buffer))
		{
			std::string result = buffer;
			if (!rest.empty())
				result += (result == "/" ? "" : "/") + rest;
			return result;
		}
		std::string::size_type slash = existing.rfind('/');
		if (slash == std::string::npos || existing == "/")
			return {};
		std::string last = existing.substr(slash + 1);
		rest = rest.empty() ? last : last + "/" + rest;
		existing = slash == 0 ? std::string("/") : existing.substr(0, slash);
	}
}

} // namespace Morvellan::MountTable
