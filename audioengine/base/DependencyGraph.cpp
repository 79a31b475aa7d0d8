#include "audioengine/base/DependencyGraph.h"

#include <algorithm>

namespace Morvellan::AudioEngine {

namespace {

bool sameNeighbours(const std::list<DependencyGraphNode*>& a, const std::list<DependencyGraphNode*>& b)
{
	if (a.size() != b.size())
		return false;
	return std::equal(a.begin(), a.end(), b.begin(), [](const DependencyGraphNode* x, const DependencyGraphNode* y) {
		return x && y && x->key == y->key;
	});
}

} // namespace

DependencyGraphNode* DependencyGraph::addRootNode()
{
	DependencyGraphNode* node = addNode(nullptr, nullptr, 0);
	roots.push_back(node);
	return node;
}

DependencyGraphNode* DependencyGraph::addNode(const void* key, const char* name, uint64_t nameLength)
{
	auto node = std::make_unique<DependencyGraphNode>();
	node->key = key;
	node->name = name;
	node->nameLength = nameLength;
	nodes.push_back(std::move(node));
	return nodes.back().get();
}

DependencyGraphNode* DependencyGraph::findNode(const void* key) const
{
	for (const auto& node : nodes)
		if (node->key == key)
			return node.get();
	return nullptr;
}

void DependencyGraph::addEdge(DependencyGraphNode* from, DependencyGraphNode* to)
{
	if (!from || !to)
		return;
	if (std::find(from->successors.begin(), from->successors.end(), to) == from->successors.end())
		from->successors.push_back(to);
	if (std::find(to->predecessors.begin(), to->predecessors.end(), from) == to->predecessors.end())
		to->predecessors.push_back(from);
}

bool DependencyGraph::equals(const DependencyGraph& other) const
{
	if (nodes.size() != other.nodes.size())
		return false;
	for (size_t i = 0; i < nodes.size(); ++i)
	{
		const DependencyGraphNode* a = nodes[i].get();
		const DependencyGraphNode* b = other.nodes[i].get();
		if (!a || !b || a->key != b->key || !sameNeighbours(a->predecessors, b->predecessors) ||
		    !sameNeighbours(a->successors, b->successors))
			return false;
	}
	return true;
}

} // namespace Morvellan::AudioEngine
