#include "HostedParameter.h"
#include "tools/hostkit/PluginLoader.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace

// The host saves one instance's state and restores it into another, as a project reload does.
// Values set and chunks restored on the host's message thread reach the module at once.
TEST (Module, StateSavedByTheHostRestoresIntoAnotherInstance)
{
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    auto* hp = parameterWithId (*first, "hp");
    ASSERT_NE (hp, nullptr);
    hp->setValueNotifyingHost (0.25f);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 1000u);

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (parameterWithId (*second, "hp")->getValue(), 0.25f, 1e-6f);

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, saved);

    // A damaged chunk leaves the instance as it was.
    auto damaged = saved;
    damaged.setSize (saved.getSize() / 3);
    second->setStateInformation (damaged.getData(), (int) damaged.getSize());
    juce::MemoryBlock after;
    second->getStateInformation (after);
    EXPECT_EQ (after, saved);
}
