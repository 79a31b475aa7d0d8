#include "devices/audio/PVurodManager.h"
#include "devices/audio/VurodComponent.h"

#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

// A real jackd on the dummy back end, under a name of its own.
class JackServer
{
public:
	JackServer()
	{
		name = "orv-test-" + std::to_string(getpid());
		int fds[2];
		if (pipe(fds) != 0)
			return;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
		posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
		posix_spawn_file_actions_addclose(&actions, fds[0]);
		std::vector<std::string> args = {"jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000",
		                                 "-p", "256", "-C", "8", "-P", "8"};
		std::vector<char*> argv;
		for (std::string& arg : args)
			argv.push_back(arg.data());
		argv.push_back(nullptr);
		if (posix_spawnp(&pid, "jackd", &actions, nullptr, argv.data(), environ) != 0)
			pid = -1;
		posix_spawn_file_actions_destroy(&actions);
		close(fds[1]);
		output = fds[0];
		if (pid <= 0)
		{
			reason = "jackd is not installed";
			return;
		}
		jack_set_error_function([](const char*) {});
		jack_set_info_function([](const char*) {});
		// Ready once a client gets in; between attempts wait for the server to say something.
		setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
		auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (std::chrono::steady_clock::now() < until)
		{
			jack_status_t status{};
			if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status))
			{
				jack_client_close(probe);
				ready = true;
				return;
			}
			pollfd wait{output, POLLIN, 0};
			if (poll(&wait, 1, 50) > 0)
			{
				char buffer[512];
				if (read(output, buffer, sizeof(buffer)) <= 0)
					break;
			}
			int status2 = 0;
			if (waitpid(pid, &status2, WNOHANG) == pid)
			{
				pid = -1;
				break;
			}
		}
		reason = "jackd did not start";
	}
	~JackServer()
	{
		kill();
		if (output >= 0)
			close(output);
		unsetenv("JACK_DEFAULT_SERVER");
	}
	// Ends the server the way a user stopping it would, so that it leaves its entry in the shared
	// server registry behind it (a server killed outright keeps its slot, and the registry holds only
	// a few); one that does not end within five seconds is killed.
	void kill()
	{
		if (pid <= 0)
			return;
		::kill(pid, SIGTERM);
		auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (waitpid(pid, nullptr, WNOHANG) == 0)
		{
			if (std::chrono::steady_clock::now() >= until)
			{
				::kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
				break;
			}
			poll(nullptr, 0, 10);
		}
		pid = -1;
	}

	std::string name;
	pid_t pid = -1;
	int output = -1;
	bool ready = false;
	std::string reason;
};

class CountingProcessor : public IProcessor
{
public:
	void process(const ProcessData& data) override
	{
		frames = data.frames;
		inputs = data.inputCount;
		outputs = data.outputCount;
		cycles.fetch_add(1);
	}
	std::atomic<int64> cycles{0};
	int32 frames = 0, inputs = 0, outputs = 0;
};

class Deck : public CmObject
{
public:
	bool notify(FMessage* message) override
	{
		if (message->isMessage("deviceWasRemoved"))
			removed = true;
		return true;
	}
	bool removed = false;
};

} // namespace

TEST(JackDriverTest, RunsOnARealServerAndNoticesItsEnd)
{
	JackServer server;
	if (!server.ready)
		GTEST_SKIP() << server.reason;
	CountingProcessor processor;
	Deck deck;
	auto* manager = new PVurodManager(4);
	manager->setMessageTarget(&deck);
	manager->setProcessor(&processor);
	std::string id = "jack:" + server.name;
	ASSERT_NE(manager->selectDriver(id.c_str(), true, nullptr), nullptr);
	PVurodDevice* device = manager->getCurrentDevice();
	EXPECT_EQ(device->countInputs(), 8);
	EXPECT_EQ(device->countOutputs(), 8);
	manager->open();
	EXPECT_EQ(manager->getSampleRate(), 48000.0);

	// Count the callbacks over a measured stretch: 48000 / 256 = 187.5 a second.
	auto begin = std::chrono::steady_clock::now();
	int64 first = processor.cycles.load();
	while (processor.cycles.load() < first + 94)
	{
		pollfd none{-1, 0, 0};
		poll(&none, 0, 5);
	}
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
	double rate = static_cast<double>(processor.cycles.load() - first) / seconds;
	EXPECT_NEAR(rate, 187.5, 60.0);
	EXPECT_EQ(processor.frames, 256);
	EXPECT_EQ(processor.inputs, 8);

	server.kill();
	auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (!deck.removed && std::chrono::steady_clock::now() < until)
	{
		FMessenger::instance()->dispatchPostedMessages();
		pollfd none{-1, 0, 0};
		poll(&none, 0, 10);
	}
	EXPECT_TRUE(deck.removed);
	EXPECT_EQ(device->getComponentDevice(), nullptr);
	manager->close();
	manager->release();
}
