// The engine's processing structure as the performance monitor keeps it for dropout reports: one node per
// process unit, edges from each unit to what it contains or feeds, one anonymous root per top-level unit.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Morvellan::AudioEngine {

struct DependencyGraphNode
{
	std::list<DependencyGraphNode*> predecessors;
	std::list<DependencyGraphNode*> successors;
	// The process unit (not owned); null for root nodes.
	const void* key = nullptr;
	const char* name = nullptr;
	uint64_t nameLength = 0;
};

class DependencyGraph
{
public:
	DependencyGraphNode* addRootNode();
	DependencyGraphNode* addNode(const void* key, const char* name, uint64_t nameLength);
	// The first node with the key, in creation order.
	DependencyGraphNode* findNode(const void* key) const;
	// Adding an edge twice changes nothing.
	void addEdge(DependencyGraphNode* from, DependencyGraphNode* to);
	// Same keys in the same creation order with the same neighbours; names are not compared.
	bool equals(const DependencyGraph& other) const;

	const std::list<DependencyGraphNode*>& getRoots() const { return roots; }
	size_t nodeCount() const { return nodes.size(); }

private:
	std::list<DependencyGraphNode*> roots;
	std::vector<std::unique_ptr<DependencyGraphNode>> nodes;
};

} // namespace Morvellan::AudioEngine
