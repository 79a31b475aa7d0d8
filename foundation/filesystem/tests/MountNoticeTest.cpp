// Mount notices: messages posted to the mount listeners, the table difference that raises them, and the
// kernel's change signal seen by the observer (in a private mount namespace where the system allows one).
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/linux/MountObserver.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/messaging/NotificationFlush.h"
#include "foundation/path/FNPath.h"
#include "foundation/services/FMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Morvellan {
namespace {

struct MountListener : CmObject
{
	bool notify(FMessage* message) override
	{
		ids.emplace_back(message->getMessageID());
		messages.push_back(message);
		CmObject* root = message->getObject("kRootPath");
		roots.push_back(root);
		rootTexts.push_back(root ? static_cast<FPath*>(root)->getFullPathUtf8() : std::string("<none>"));
		return true;
	}

	std::vector<std::string> ids;
	std::vector<FMessage*> messages; // compared by address only, after delivery
	std::vector<CmObject*> roots;
	std::vector<std::string> rootTexts;
};

class MountNoticeTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		for (MountListener* listener : {&first, &second})
		{
			FNFileSystem::instance().removeMountListener(listener);
			FMessenger::instance()->cancelPostedMessages(listener, nullptr);
		}
	}

	MountListener first, second;
};

TEST_F(MountNoticeTest, KnownNamesArePostedToEveryListenerAndDeliveredOnFlush)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	fileSystem.addMountListener(&first);
	fileSystem.addMountListener(&second);

	EXPECT_FALSE(fileSystem.notifyMount("VolEject", nullptr));
	EXPECT_FALSE(fileSystem.notifyMount(nullptr, nullptr));
	EXPECT_FALSE(FMessenger::instance()->hasPostedMessage(&first, nullptr));

	FNPath* root = FNPath::newFolderPath("/media/Recorder");
	ASSERT_TRUE(fileSystem.notifyMount("VolMount", root));
	ASSERT_TRUE(fileSystem.notifyMount("VolUnmount", nullptr));
	EXPECT_TRUE(first.ids.empty()) << "delivered by the next flush, not at once";

	flushPendingNotifications(nullptr, false);
	for (MountListener* listener : {&first, &second})
	{
		EXPECT_EQ(listener->ids, (std::vector<std::string>{"VolMount", "VolUnmount"}));
		ASSERT_EQ(listener->rootTexts.size(), 2u);
		EXPECT_EQ(listener->rootTexts[0], root->getFullPathUtf8());
		EXPECT_EQ(listener->rootTexts[1], "<none>");
		EXPECT_NE(listener->roots[0], root) << "each notice carries its own copy of the path";
	}
	EXPECT_NE(first.messages[0], second.messages[0]);
	EXPECT_NE(first.roots[0], second.roots[0]);
	root->release();

	fileSystem.removeMountListener(&second);
	fileSystem.notifyMount("VolMount", nullptr);
	flushPendingNotifications(nullptr, false);
	EXPECT_EQ(first.ids.size(), 3u);
	EXPECT_EQ(second.ids.size(), 2u);
}

MountTable::Mount mountOf(const char* point, const char* source, const char* type, uint32 minor)
{
	return MountTable::Mount{point, source, type, 8, minor};
}

TEST(MountObserverTest, TableDifferenceGivesUnmountsThenMounts)
{
	using Notice = MountObserver::Notice;
	const MountTable::Mount root = mountOf("/", "/dev/sda1", "ext4", 1);
	const MountTable::Mount data = mountOf("/media/Data", "/dev/sdb1", "ext4", 17);
	const MountTable::Mount card = mountOf("/media/Card", "/dev/sdc1", "vfat", 33);
	const MountTable::Mount otherOnData = mountOf("/media/Data", "/dev/sdd1", "exfat", 49);
	struct Case
	{
		const char* what;
		std::vector<MountTable::Mount> before, after;
		std::vector<Notice> expected;
	};
	const Case cases[] = {
		{"unchanged", {root, data}, {root, data}, {}},
		{"mounted", {root}, {root, data, card}, {{"VolMount", "/media/Data"}, {"VolMount", "/media/Card"}}},
		{"unmounted", {root, data, card}, {root, card}, {{"VolUnmount", "/media/Data"}}},
		{"both", {root, data}, {root, card}, {{"VolUnmount", "/media/Data"}, {"VolMount", "/media/Card"}}},
		{"replaced", {root, data}, {root, otherOnData}, {{"VolUnmount", "/media/Data"}, {"VolMount", "/media/Data"}}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(MountObserver::changes(c.before, c.after), c.expected) << c.what;
}

TEST(MountObserverTest, SystemAndPseudoMountsAreNoVolumes)
{
	const char* source = std::getenv("ORV_SOURCE_DIR");
	const std::string fixture = std::string(source ? source : ".") + "/foundation/filesystem/tests/data/mountinfo.txt";
	std::vector<std::string> points;
	for (const MountTable::Mount& volume : MountObserver::volumesOf(MountTable::read(fixture.c_str())))
		points.push_back(volume.mountPoint);
	// Only mount points that exist as folders here can be volumes; the root always does.
	EXPECT_NE(std::find(points.begin(), points.end(), "/"), points.end());
	for (const char* hidden : {"/proc", "/sys"})
		EXPECT_EQ(std::find(points.begin(), points.end(), hidden), points.end()) << hidden;
}

// The child runs alone in a user and mount namespace of its own, where it may mount a memory file system.
int watchMountAndUnmountInPrivateNamespace(const std::string& folder)
{
	const uid_t uid = ::getuid();
	const gid_t gid = ::getgid();
	if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
		return 77;
	auto writeFile = [](const char* path, const std::string& text) {
		int fd = ::open(path, O_WRONLY);
		bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
		if (fd >= 0)
			::close(fd);
		return ok;
	};
	writeFile("/proc/self/setgroups", "deny");
	if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
	    !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
	    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
		return 77;

	std::mutex lock;
	std::condition_variable changed;
	std::vector<MountObserver::Notice> notices;
	MountObserver observer([&](const char8* name, const std::string& point) {
		std::lock_guard<std::mutex> guard(lock);
		notices.push_back({name, point});
		changed.notify_all();
	});
	if (!observer.isWatching())
		return 2;
	auto waitFor = [&](size_t count) {
		std::unique_lock<std::mutex> guard(lock);
		return changed.wait_for(guard, std::chrono::seconds(10), [&] { return notices.size() >= count; });
	};
	if (::mount("orvessa-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
		return 77;
	if (!waitFor(1))
		return 3;
	if (::umount(folder.c_str()) != 0)
		return 4;
	if (!waitFor(2))
		return 5;
	std::lock_guard<std::mutex> guard(lock);
	const std::vector<MountObserver::Notice> expected{{"VolMount", folder}, {"VolUnmount", folder}};
	return notices == expected ? 0 : 6;
}

TEST(MountObserverTest, KernelChangeSignalReportsAMountAndItsRemoval)
{
	char pattern[] = "/tmp/orv-mount-XXXXXX";
	ASSERT_NE(::mkdtemp(pattern), nullptr);
	char resolved[PATH_MAX];
	ASSERT_NE(::realpath(pattern, resolved), nullptr);
	const std::string folder = resolved;

	std::fflush(nullptr);
	pid_t child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0)
		::_exit(watchMountAndUnmountInPrivateNamespace(folder));
	int status = 0;
	ASSERT_EQ(::waitpid(child, &status, 0), child);
	::rmdir(folder.c_str());
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 77)
		GTEST_SKIP() << "this system allows no private mount namespace";
	EXPECT_EQ(WEXITSTATUS(status), 0) << "1-6: observer, mount notice, unmount, unmount notice, notices differ";
}

} // namespace
} // namespace Morvellan
