// Volumes: the mount table, kinds, the volume holding a path and the space left on it.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/filesystem/linux/MountTable.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

std::string fixture(const char* name)
{
	const char* source = std::getenv("ORV_SOURCE_DIR");
	return std::string(source ? source : ".") + "/foundation/filesystem/tests/data/" + name;
}

TEST(MountTable, ReadsMountInfoKeepingTheTopMountOfAPoint)
{
	std::vector<MountTable::Mount> mounts = MountTable::read(fixture("mountinfo.txt").c_str());
	ASSERT_EQ(mounts.size(), 7u);
	const MountTable::Mount& over = mounts.back();
	EXPECT_EQ(over.mountPoint, "/mnt/over");
	EXPECT_EQ(over.fileSystem, "tmpfs");
	EXPECT_EQ(mounts[3].source, "/dev/sdb1");
	EXPECT_EQ(mounts[3].major, 8u);
	EXPECT_EQ(mounts[3].minor, 17u);
}

TEST(MountTable, FindsTheVolumeByWholePathComponents)
{
	std::vector<MountTable::Mount> mounts = MountTable::read(fixture("mountinfo.txt").c_str());
	struct Case
	{
		const char* path;
		const char* volume;
	};
	const Case cases[] = {
		{"/Volumes/Data2/take.wav", "/Volumes/Data2"},
		{"/Volumes/Data/take.wav", "/Volumes/Data"},
		{"/Volumes/Data", "/Volumes/Data"},
		{"/Volumes/DataX", "/"},
		{"/", "/"},
		{"/mnt/share/a", "/mnt/share"},
	};
	for (const Case& c : cases)
	{
		const MountTable::Mount* found = MountTable::findContaining(mounts, c.path);
		ASSERT_NE(found, nullptr) << c.path;
		EXPECT_EQ(found->mountPoint, c.volume) << c.path;
	}
}

TEST(MountTable, KindsOfSystemNetworkAndDiskMounts)
{
	std::vector<MountTable::Mount> mounts = MountTable::read(fixture("mountinfo.txt").c_str());
	auto kindAt = [&](const char* point) {
		for (const MountTable::Mount& mount : mounts)
			if (mount.mountPoint == point)
				return MountTable::kindOf(mount);
		return -1;
	};
	EXPECT_EQ(kindAt("/proc"), FNFileSystem::kVolumeHidden);
	EXPECT_EQ(kindAt("/sys"), FNFileSystem::kVolumeHidden);
	EXPECT_EQ(kindAt("/mnt/share"), FNFileSystem::kVolumeNetwork);
	EXPECT_EQ(kindAt("/mnt/over"), FNFileSystem::kVolumeHarddisk);
}

TEST(NativeVolumes, ListsVisibleAndHiddenVolumesFromTheMountTable)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	std::vector<IPtr<FNPath>> visible;
	fileSystem.getVolumes(visible, FNFileSystem::kVisibleVolumes);
	std::vector<IPtr<FNPath>> hidden;
	fileSystem.getVolumes(hidden, FNFileSystem::kHiddenVolumesOnly);

	size_t mountPoints = 0;
	for (const MountTable::Mount& mount : MountTable::read())
		if (std::filesystem::is_directory(mount.mountPoint))
			++mountPoints;
	EXPECT_FALSE(visible.empty());
	EXPECT_FALSE(hidden.empty()) << "/proc is mounted and hidden";
	EXPECT_EQ(visible.size() + hidden.size(), mountPoints);
	for (const IPtr<FNPath>& root : hidden)
		EXPECT_EQ(fileSystem.getVolumeKind(root), FNFileSystem::kVolumeHidden) << root->getFullPathUtf8();
	for (const IPtr<FNPath>& root : visible)
	{
		EXPECT_TRUE(root->isFolder());
		EXPECT_NE(fileSystem.getVolumeKind(root), FNFileSystem::kVolumeHidden) << root->getFullPathUtf8();
	}
}

TEST(NativeVolumes, RootFreeSpaceAndSizeLimitOfAFileNotMadeYet)
{
	TestSupport::TempFolder temp;
	FNFileSystem& fileSystem = FNFileSystem::instance();
	FNPath future(temp / "not/yet/take.wav");

	uint64 freeBytes = 0;
	uint64 totalBytes = 0;
	EXPECT_TRUE(fileSystem.getFreeSpace(&future, freeBytes, &totalBytes));
	EXPECT_GT(totalBytes, 0u);
	EXPECT_LE(freeBytes, totalBytes);

	FNPath* root = fileSystem.getVolumeRoot(&future);
	ASSERT_NE(root, nullptr);
	std::string rootText = root->getFullPathUtf8();
	EXPECT_EQ((temp.root + "/").rfind(rootText == "/" ? "/" : rootText + "/", 0), 0u) << rootText;
	root->release();

	String name;
	EXPECT_TRUE(fileSystem.getVolumeName(&future, name));
	EXPECT_FALSE(name.isEmpty());

	long bits = ::pathconf(temp.root.c_str(), _PC_FILESIZEBITS);
	EXPECT_EQ(fileSystem.isFileSizeLimited(&future), bits <= 32);
	EXPECT_TRUE(fileSystem.isFileSizeLimited(nullptr));
}

TEST(NativeVolumes, KindTexts)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	EXPECT_EQ(std::u16string(fileSystem.getVolumeKindText(2)), u"Harddisk");
	EXPECT_EQ(std::u16string(fileSystem.getVolumeKindText(4)), u"Removable Drive");
	EXPECT_EQ(std::u16string(fileSystem.getVolumeKindText(8)), u"Compact Disc");
	EXPECT_EQ(std::u16string(fileSystem.getVolumeKindText(32)), u"Network Drive");
	EXPECT_EQ(fileSystem.getVolumeKindText(0), nullptr);
	EXPECT_EQ(fileSystem.getVolumeKindText(64), nullptr);
}

} // namespace
} // namespace Morvellan
