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

int expectedSteps (const ParamSpec& spec)
{
    if (spec.kind == ParamKind::toggle)
        return 2;
    if (spec.step <= 0.0f)
        return juce::AudioProcessor::getDefaultNumParameterSteps();
    return juce::roundToInt ((spec.max - spec.min) / spec.step) + 1;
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
    ASSERT_EQ (plugin->getParameters().size(), numParameters + 1);
    EXPECT_EQ (hosted (numParameters).getName (64), "Bypass");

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
