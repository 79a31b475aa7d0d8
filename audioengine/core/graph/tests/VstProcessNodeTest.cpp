// Process nodes: ids, the child tree and the calls passed down it, and the classic-object wrapper.
#include "audioengine/core/graph/VstProcessNode.h"
#include "foundation/thread/Logging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Morvellan::AudioEngine;
using namespace Morvellan::Logging;

namespace {

class RecordingLogger final : public ILogger
{
public:
    const char* getName() const override { return "Recording"; }
    void addAppender(const char*) override {}
    void removeAppender(const char*) override {}
    void removeAllAppenders() override {}
    void setLevel(int32_t) override {}
    int32_t getLevel() const override { return 1; }
    void setAdditivity(bool) override {}
    int32_t trace(const char*) override { return 0; }
    int32_t debug(const char*) override { return 0; }
    int32_t info(const char*) override { return 0; }
    int32_t warn(const char*) override { return 0; }
    int32_t error(const char*) override { return 0; }
    int32_t fatal(const char*) override { return 0; }
    int32_t traceRecord(const LogRecord& r) override { return keep(1, r); }
    int32_t debugRecord(const LogRecord& r) override { return keep(2, r); }
    int32_t infoRecord(const LogRecord& r) override { return keep(3, r); }
    int32_t warnRecord(const LogRecord& r) override { return keep(4, r); }
    int32_t errorRecord(const LogRecord& r) override { return keep(5, r); }
    int32_t fatalRecord(const LogRecord& r) override { return keep(6, r); }
    int32_t keep(int level, const LogRecord& record)
    {
        levels.push_back(level);
        messages.push_back(record.message);
        return 0;
    }
    std::vector<int> levels;
    std::vector<std::string> messages;
};

RecordingLogger recorded;

class Instance final : public ILoggingInstance
{
public:
    ILogger& getLogger(const LogCategory&) override { return recorded; }
    int32_t configure(const LoggingConfiguration&) override { return 0; }
};

class Component final : public IPluginComponent
{
public:
    int32_t load() override
    {
        instance = std::make_unique<Instance>();
        return kLoaded;
    }
    bool unload() override
    {
        instance.reset();
        return true;
    }
    ILoggingInstance* getInstance() override { return instance.get(); }
    std::unique_ptr<Instance> instance;
};

// Counts the calls that reach it.
class CountingNode : public VstProcessNode
{
public:
    explicit CountingNode(const char16_t* name = u"node", bool allows = true, bool realtime = false)
        : VstProcessNode(name, static_cast<int32_t>(std::char_traits<char16_t>::length(name)))
        , allows(allows)
        , realtime(realtime)
    {
    }
    const char* className() const override { return "VstOpBus"; }
    bool isTypeOf(const char* name, bool askBaseClasses) const override
    {
        return (name && std::strcmp(name, "VstOpBus") == 0) || (askBaseClasses && VstProcessNode::isTypeOf(name, true));
    }
    void bufferConfigurationChanged() override
    {
        ++configured;
        VstProcessNode::bufferConfigurationChanged();
    }
    void startProcessing() override
    {
        ++started;
        VstProcessNode::startProcessing();
    }
    bool allowsPrefetch() override { return allows && VstProcessNode::allowsPrefetch(); }
    bool needsRealtime() override { return realtime || VstProcessNode::needsRealtime(); }

    bool allows;
    bool realtime;
    int configured = 0;
    int started = 0;
};

} // namespace

TEST(VstProcessNodeTest, IdsAreConsecutiveAndNeverHandedOutTwice)
{
    CountingNode first, second;
    EXPECT_EQ(second.getId(), first.getId() + 1);

    std::vector<int64_t> ids[2];
    auto build = [](std::vector<int64_t>& out) {
        for (int i = 0; i < 200; ++i)
        {
            CountingNode node;
            out.push_back(node.getId());
        }
    };
    std::thread exporter(build, std::ref(ids[0]));
    build(ids[1]);
    exporter.join();
    std::set<int64_t> unique(ids[0].begin(), ids[0].end());
    unique.insert(ids[1].begin(), ids[1].end());
    EXPECT_EQ(unique.size(), 400u);
}

TEST(VstProcessNodeTest, AnEmptyNameIsKeptWithOneWarning)
{
    setPluginComponentFactory([]() -> std::unique_ptr<IPluginComponent> { return std::make_unique<Component>(); });
    ASSERT_TRUE(initLogging());
    recorded.levels.clear();
    recorded.messages.clear();
    {
        VstProcessNode node(nullptr, 0);
        EXPECT_TRUE(node.getName().empty());
        ASSERT_EQ(recorded.messages.size(), 1u);
        EXPECT_EQ(recorded.levels[0], 4);
        EXPECT_EQ(recorded.messages[0],
                  "initialized process node with id " + std::to_string(node.getId()) + " with empty name");
        CountingNode named(u"named");
        EXPECT_EQ(recorded.messages.size(), 1u);
        EXPECT_EQ(named.getName(), u"named");
    }
    shutdownLogging();
    setPluginComponentFactory(nullptr);
}

TEST(VstProcessNodeTest, AChildAddedTwiceIsKeptOnceAndSetUpOnce)
{
    CountingNode parent, child;
    auto* context = reinterpret_cast<ProcessContext*>(&parent); // any address: only passed along
    parent.setProcessContext(context);
    parent.addChild(&child);
    parent.addChild(&child);
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(child.configured, 1);
    EXPECT_EQ(child.getParent(), &parent);
    EXPECT_EQ(child.getContext(), context);

    parent.startProcessing();
    EXPECT_EQ(child.started, 1);
    parent.setActive(false);
    parent.startProcessing(); // an inactive node passes nothing on
    EXPECT_EQ(child.started, 1);

    parent.removeChild(&child);
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(child.getParent(), nullptr);
}

TEST(VstProcessNodeTest, PrefetchQuestionsAskTheChildren)
{
    CountingNode root;
    EXPECT_TRUE(root.allowsPrefetch());
    EXPECT_FALSE(root.needsRealtime());
    CountingNode refusing(u"refusing", false, true);
    root.addChild(&refusing);
    EXPECT_FALSE(root.allowsPrefetch());
    EXPECT_TRUE(root.needsRealtime());
    root.clearChildren();
    EXPECT_EQ(refusing.getParent(), nullptr);
    EXPECT_TRUE(root.allowsPrefetch());
}

TEST(VstProcessNodeTest, ADestroyedChildLeavesItsParentAndItsWrapperOutlivesIt)
{
    CountingNode parent;
    CmProcessNode* wrapper = nullptr;
    {
        CountingNode child;
        parent.addChild(&child);
        wrapper = getCmProcessNode(&child);
        ASSERT_NE(wrapper, nullptr);
        wrapper->addRef();
        EXPECT_EQ(getVstOpBus(wrapper), &child);
        EXPECT_EQ(getVstOpChildBus(wrapper), nullptr);
    }
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(wrapper->getNode(), nullptr);
    EXPECT_EQ(getVstOpBus(wrapper), nullptr);
    EXPECT_TRUE(wrapper->isTypeOf("CmObject", true));
    EXPECT_FALSE(wrapper->isA("CmObject"));
    wrapper->release();

    Morvellan::CmObject plain;
    EXPECT_EQ(getVstOpBus(&plain), nullptr);
    EXPECT_EQ(getVstOpBus(nullptr), nullptr);
    EXPECT_EQ(getCmProcessNode(nullptr), nullptr);
}
