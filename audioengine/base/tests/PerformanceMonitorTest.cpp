#include "audioengine/base/PerformanceMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace Morvellan::AudioEngine {
namespace {

using namespace std::chrono_literals;

TEST(PerformanceMonitor, LoadsAgainstTheWholeMillisecondPeriod)
{
	PerformanceMonitor monitor(1024);
	const auto now = PerformanceMonitor::Clock::now();
	monitor.drain(now);
	EXPECT_EQ(monitor.getLoad(1), 0.0f);
	monitor.configure({48000, 256}, {48000, 1024});
	EXPECT_EQ(monitor.getRealtimePeriodMs(), 5.0);
	ASSERT_TRUE(monitor.push({0, 2666667, 7, 0, 0.0, false}));
	ASSERT_TRUE(monitor.push({0, 2666667, 8, 5, 0.0, false}));
	monitor.drain(now);
	const float alpha = 1.0f - std::exp(-(256.0f / 48000.0f) / 0.2f);
	EXPECT_NEAR(monitor.getLoad(7), 0.5333334f * alpha, 1e-6);
	EXPECT_EQ(monitor.getLoad(8), 0.0f);
	// Smoothed towards the raw load of 0.533.
	for (int i = 0; i < 600; ++i)
		ASSERT_TRUE(monitor.push({0, 2666667, 7, 0, 0.0, false}));
	monitor.drain(now);
	EXPECT_NEAR(monitor.getLoad(7), 0.5333334f, 1e-4);

	// Stale after a minute.
	monitor.cleanup(now + 59s);
	EXPECT_NE(monitor.getLoad(7), 0.0f);
	monitor.cleanup(now + 60s);
	EXPECT_EQ(monitor.getLoad(7), 0.0f);
	EXPECT_TRUE(monitor.getLoads().empty());
}

TEST(PerformanceMonitor, BeforeConfigureTheLoadIsTakenAtOnce)
{
	PerformanceMonitor monitor(64);
	// An unconfigured period is 0: the load reads 0 with weight 1.
	ASSERT_TRUE(monitor.push({0, 2666667, 1, 0, 0.0, false}));
	monitor.drain();
	EXPECT_EQ(monitor.getLoad(1), 0.0f);
	// A period that would round to nothing keeps its exact value.
	monitor.configure({48000, 16}, {48000, 16});
	ASSERT_TRUE(monitor.push({0, 166667, 2, 1, 0.0, false}));
	monitor.drain();
	EXPECT_GT(monitor.getLoad(2), 0.0f);
}

TEST(PerformanceMonitor, TheRingKeepsTwoSlotsFreeAndWritersNeverShareASlot)
{
	PerformanceMonitor monitor(8);
	int accepted = 0;
	while (monitor.push({0, 1, uint64_t(accepted), 3, 0.0, false}))
		++accepted;
	EXPECT_EQ(accepted, 6);
	monitor.drain();
	EXPECT_EQ(monitor.getLoads().size(), 6u);

	// Four writers, each key once: every record arrives.
	PerformanceMonitor shared(1 << 12);
	std::vector<std::thread> writers;
	for (uint64_t w = 0; w < 4; ++w)
		writers.emplace_back([&shared, w] {
			for (uint64_t i = 0; i < 500; ++i)
				ASSERT_TRUE(shared.push({0, 1, w * 1000 + i, 3, 0.0, false}));
		});
	for (auto& writer : writers)
		writer.join();
	shared.drain();
	EXPECT_EQ(shared.getLoads().size(), 2000u);
}

TEST(DependencyGraph, SharedUnitsAndEquality)
{
	int a = 0, b = 0, c = 0;
	DependencyGraph graph;
	DependencyGraphNode* rootA = graph.addRootNode();
	DependencyGraphNode* nodeA = graph.addNode(&a, "A", 1);
	graph.addEdge(rootA, nodeA);
	DependencyGraphNode* rootB = graph.addRootNode();
	DependencyGraphNode* nodeB = graph.addNode(&b, "B", 1);
	graph.addEdge(rootB, nodeB);
	DependencyGraphNode* nodeC = graph.addNode(&c, "C", 1);
	graph.addEdge(nodeA, nodeC);
	graph.addEdge(nodeB, graph.findNode(&c));
	graph.addEdge(nodeB, nodeC);
	EXPECT_EQ(nodeC->predecessors.size(), 2u);
	EXPECT_EQ(nodeB->successors.size(), 1u);
	EXPECT_EQ(graph.findNode(nullptr), rootA);

	DependencyGraph renamed;
	DependencyGraphNode* r1 = renamed.addRootNode();
	DependencyGraphNode* n1 = renamed.addNode(&a, "other", 5);
	renamed.addEdge(r1, n1);
	DependencyGraphNode* r2 = renamed.addRootNode();
	DependencyGraphNode* n2 = renamed.addNode(&b, "B", 1);
	renamed.addEdge(r2, n2);
	DependencyGraphNode* n3 = renamed.addNode(&c, "C", 1);
	renamed.addEdge(n1, n3);
	renamed.addEdge(n2, n3);
	EXPECT_TRUE(graph.equals(renamed));

	DependencyGraph reordered;
	reordered.addNode(&b, "B", 1);
	reordered.addNode(&a, "A", 1);
	DependencyGraph ordered;
	ordered.addNode(&a, "A", 1);
	ordered.addNode(&b, "B", 1);
	EXPECT_FALSE(ordered.equals(reordered));

	PerformanceMonitor monitor(8);
	auto first = std::make_unique<DependencyGraph>();
	first->addNode(&a, "A", 1);
	EXPECT_FALSE(monitor.setDependencyGraph(first));
	EXPECT_EQ(first, nullptr);
	auto same = std::make_unique<DependencyGraph>();
	same->addNode(&a, "A", 1);
	EXPECT_TRUE(monitor.setDependencyGraph(same));
	EXPECT_NE(same, nullptr);
}

} // namespace
} // namespace Morvellan::AudioEngine
