#include "processor/ParameterTable.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

namespace
{
// The VST3 parameter id the wrapper derives from a string id (kept positive for Studio One).
juce::String vst3IdOf (const juce::String& id)
{
    return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
}

float normalisedDefault (const ParamSpec& spec)
{
    switch (spec.kind)
    {
        case ParamKind::toggle: return spec.defaultValue;
        case ParamKind::choice:
        case ParamKind::integer: return (spec.defaultValue - spec.min) / (spec.max - spec.min);
        default: return spec.range().convertTo0to1 (spec.defaultValue);
    }
}

// Floats reach a VST3 host as continuous, whatever their snapping interval.
int expectedSteps (const ParamSpec& spec)
{
    switch (spec.kind)
    {
        case ParamKind::toggle: return 2;
        case ParamKind::choice:
        case ParamKind::integer: return juce::roundToInt (spec.max - spec.min) + 1;
        default: return juce::AudioProcessor::getDefaultNumParameterSteps();
    }
}

class HostedParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = hostkit::load (hostkit::builtBundle(), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter& hosted (int index) { return *plugin->getParameters()[index]; }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HostedParameters, MatchTheLayoutTableInOrderFollowedByBypass)
{
    const auto& table = parameterTable();
    ASSERT_EQ ((int) table.size(), numParameters);
    // After ours: the wrapper's "Bypass", then the 16 x 130 proxies through which VST3 hosts
    // deliver MIDI controllers; those are not automatable.
    constexpr int midiControllerProxies = 16 * 130;
    ASSERT_EQ (plugin->getParameters().size(), numParameters + 1 + midiControllerProxies);
    EXPECT_EQ (hosted (numParameters).getName (64), "Bypass");
    for (int i = numParameters + 1; i < plugin->getParameters().size(); ++i)
        ASSERT_FALSE (hosted (i).isAutomatable()) << hosted (i).getName (64);
    EXPECT_EQ (hosted (numParameters + 1).getName (64), "MIDI CC 0|0");

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& spec = table[(size_t) i];
        auto& param = hosted (i);
        SCOPED_TRACE (spec.id.toStdString());

        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&param);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), vst3IdOf (spec.id));
        EXPECT_EQ (param.getName (128), spec.name);
        EXPECT_EQ (param.getLabel(), spec.label);
        EXPECT_NEAR (param.getDefaultValue(), normalisedDefault (spec), 1.0e-6);
        EXPECT_EQ (param.getNumSteps(), expectedSteps (spec));
        EXPECT_TRUE (param.isAutomatable());
    }
}

TEST_F (HostedParameters, ShowTheirChoiceItemsAndTheDecayText)
{
    const auto& table = parameterTable();
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& spec = table[(size_t) i];
        if (spec.kind != ParamKind::choice)
            continue;
        for (int item = 0; item < spec.items.size(); ++item)
            EXPECT_EQ (hosted (i).getText ((float) item / (float) (spec.items.size() - 1), 64), spec.items[item])
                << spec.id;
    }

    const int slot1Decay = firstSlotParameter + paramsPerSlot - 1;
    ASSERT_EQ (table[(size_t) slot1Decay].id, "s0Dec");
    EXPECT_EQ (hosted (slot1Decay).getText (1.0f, 64), "Off");
    EXPECT_EQ (hosted (slot1Decay).getText (table[(size_t) slot1Decay].range().convertTo0to1 (0.5f), 64), "0.50 s");
}
