#include "HostChunk.h"
#include "HostedParameter.h"
#include "processor/ParameterTable.h"
#include "tools/hostkit/PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <utility>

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
// them back into controller events, and a mapped one moves its parameter. The state the host
// takes holds every move its blocks made.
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
    const HostChunk again (chunkOf (*second));
    ASSERT_NE (again.state(), nullptr);
    EXPECT_EQ (again.state()->getStringAttribute ("midiMap"), "74:hp");
    EXPECT_EQ (again.component, HostChunk (saved).component);
}

// A mapped controller's move reaches the host: the module tells it from its message thread (a
// thread of its own while no editor is open), so the host's view of the parameter (what it
// records as automation) follows the controller.
TEST (Module, HostSeesTheMovesOfAMappedController)
{
    auto plugin = loadPrepared();
    ASSERT_NE (plugin, nullptr);
    restoreWithMidiMap (*plugin, "74:hp");

    auto* hosted = parameterWithId (*plugin, "hp");
    ASSERT_NE (hosted, nullptr);
    // Told on the module's thread, read on this one.
    struct Seen : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override
        {
            const std::scoped_lock lock (mutex);
            values.push_back (value);
        }
        void parameterGestureChanged (int, bool) override {}

        std::vector<float> taken()
        {
            const std::scoped_lock lock (mutex);
            return std::exchange (values, {});
        }

    private:
        std::mutex mutex;
        std::vector<float> values;
    } seen;
    hosted->addListener (&seen);

    for (const int value : { 0, 127, 64 })
    {
        const float expected = (float) value / 127.0f;
        seen.taken();
        playMessage (*plugin, juce::MidiMessage::controllerEvent (1, 74, value));
        std::vector<float> values;
        const auto told = [&]
        {
            const auto more = seen.taken();
            values.insert (values.end(), more.begin(), more.end());
            return ! values.empty() && std::abs (values.back() - expected) < 1.0e-6f;
        };
        EXPECT_TRUE (hostkit::pumpUntil (told)) << "controller value " << value << ": the host was told "
                                                << ::testing::PrintToString (values);
        EXPECT_NEAR (hosted->getValue(), expected, 1.0e-6f) << "controller value " << value;
    }
    hosted->removeListener (&seen);
}
