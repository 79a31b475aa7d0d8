// Test helper: two threads drop the last two references of fresh objects at the same moment, many times over, and
// collect what the release that did not destroy answered. A release that reads the count again after its decrement
// reads an object the other thread may already have destroyed (the sanitizer pass reports the read; otherwise it shows
// as an answer other than 1).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace Morvellan::Testing {

// make() answers an object holding two references; release(object) drops one and answers the release's result.
template <class Make, class Release>
std::vector<uint32_t> racingReleaseAnswers(int rounds, Make make, Release release)
{
	using Object = decltype(make());
	std::atomic<Object> handedOver{nullptr};
	std::atomic<uint32_t> otherAnswer{UINT32_MAX};
	std::atomic<bool> go{false};
	std::vector<uint32_t> answers;
	std::thread other([&] {
		for (int round = 0; round < rounds; ++round)
		{
			Object object;
			while (!(object = handedOver.exchange(nullptr)))
				std::this_thread::yield();
			while (!go.load())
			{
			}
			otherAnswer.store(release(object));
		}
	});
	for (int round = 0; round < rounds; ++round)
	{
		Object object = make();
		otherAnswer.store(UINT32_MAX);
		go.store(false);
		handedOver.store(object);
		while (handedOver.load())
			std::this_thread::yield();
		go.store(true);
		uint32_t mine = release(object);
		uint32_t theirs;
		while ((theirs = otherAnswer.load()) == UINT32_MAX)
		{
		}
		answers.push_back(mine == 0 ? theirs : mine);
	}
	other.join();
	return answers;
}

} // namespace Morvellan::Testing
