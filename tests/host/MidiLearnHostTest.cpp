#include "HostChunk.h"
#include "HostedParameter.h"
#include "processor/ParameterTable.h"
#include "tools/hostkit/PluginLoader.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr double learnRate = 48000.0;
constexpr int learnBlockSize = 256;

std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), learnRate, learnBlockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (learnRate, learnBlockSize);
    return plugin;
}

juce::String plainValueIn (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* param : state.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            return param->getStringAttribute ("value");
    return {};
}

void playMessage (juce::AudioPluginInstance& plugin, const juce::MidiMessage& message)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), learnBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (message, 10);
    plugin.processBlock (buffer, midi);
    midi.clear();
    plugin.processBlock (buffer, midi);
    hostkit::pumpMessages (30);
}

// Restores the instance's own state with a MIDI map and any other edit, as a host restores a
// saved project.
void restoreWithMidiMap (juce::AudioPluginInstance& plugin, const juce::String& map,
                         const std::function<void (juce::XmlElement&)>& edit = {})
{
    const HostChunk original (chunkOf (plugin));
    auto state = original.state();
    ASSERT_NE (state, nullptr);
    state->setAttribute ("midiMap", map);
    if (edit)
        edit (*state);
    const auto chunk = original.with (*state);
    plugin.setStateInformation (chunk.getData(), (int) chunk.getSize());
    hostkit::pumpMessages (50);
}

const ParamSpec& specOf (const juce::String& id)
{
    for (const auto& spec : parameterTable())
        if (spec.id == id)
            return spec;
    throw std::runtime_error ("no parameter " + id.toStdString());
}
} // namespace

// The host brings controllers as the wrapper's hidden "MIDI CC" parameters; the module turns
// them back into controller events, and a mapped one moves its parameter.
TEST (Module, MappedControllerFromTheHostMovesItsParameter)
{
    auto plugin = loadPrepared();
    ASSERT_NE (plugin, nullptr);
    const auto& hp = specOf ("hp");
    restoreWithMidiMap (*plugin, "74:hp", [&] (juce::XmlElement& state) {
        for (auto* param : state.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "hp")
                param->setAttribute ("value", hp.min);
    });
    const auto restored = chunkOf (*plugin);
    const HostChunk restoredChunk (restored);
    ASSERT_NE (restoredChunk.state(), nullptr);
    EXPECT_EQ (restoredChunk.state()->getStringAttribute ("midiMap"), "74:hp");
    EXPECT_FLOAT_EQ (plainValueIn (*restoredChunk.state(), "hp").getFloatValue(), hp.min);

    // All-sound-off, all-notes-off, an unmapped controller, pitch bend and channel pressure.
    for (const auto& message : { juce::MidiMessage::controllerEvent (5, 120, 127), juce::MidiMessage::controllerEvent (5, 123, 127),
                                 juce::MidiMessage::controllerEvent (5, 20, 127), juce::MidiMessage::pitchWheel (5, 16383),
                                 juce::MidiMessage::channelPressureChange (5, 127) })
    {
        playMessage (*plugin, message);
        EXPECT_EQ (chunkOf (*plugin), restored) << message.getDescription();
    }

    playMessage (*plugin, juce::MidiMessage::controllerEvent (5, 74, 127));
    const HostChunk moved (chunkOf (*plugin));
    ASSERT_NE (moved.state(), nullptr);
    EXPECT_FLOAT_EQ (plainValueIn (*moved.state(), "hp").getFloatValue(), hp.max);
    EXPECT_EQ (moved.state()->getStringAttribute ("midiMap"), "74:hp");

    // Get, set into another instance, get: the map comes back byte for byte.
    auto second = loadPrepared();
    ASSERT_NE (second, nullptr);
    const auto saved = chunkOf (*plugin);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    hostkit::pumpMessages (50);
    const HostChunk again (chunkOf (*second));
    ASSERT_NE (again.state(), nullptr);
    EXPECT_EQ (again.state()->getStringAttribute ("midiMap"), "74:hp");
    EXPECT_EQ (again.component, HostChunk (saved).component);
}

// A mapped controller's move reaches the host: the wrapper tells it from the message thread, so
// the host's view of the parameter (what it records as automation) follows the controller.
TEST (Module, HostSeesTheMovesOfAMappedController)
{
    auto plugin = loadPrepared();
    ASSERT_NE (plugin, nullptr);
    restoreWithMidiMap (*plugin, "74:hp");

    auto* hosted = parameterWithId (*plugin, "hp");
    ASSERT_NE (hosted, nullptr);
    struct Seen : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
    } seen;
    hosted->addListener (&seen);

    for (const int value : { 0, 127, 64 })
    {
        seen.values.clear();
        playMessage (*plugin, juce::MidiMessage::controllerEvent (1, 74, value));
        ASSERT_FALSE (seen.values.empty()) << "controller value " << value;
        EXPECT_NEAR (seen.values.back(), (float) value / 127.0f, 1.0e-6f) << "controller value " << value;
        EXPECT_NEAR (hosted->getValue(), (float) value / 127.0f, 1.0e-6f) << "controller value " << value;
    }
    hosted->removeListener (&seen);
}
