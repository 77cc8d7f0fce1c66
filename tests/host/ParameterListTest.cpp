#include "processor/ParameterTable.h"
#include "tools/hostkit/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

namespace
{
// One row of the hand transcription of the host-facing parameter list (tests/host/ParameterList.txt).
struct TranscribedParameter
{
    juce::String id, kind;
    double min = 0, max = 1, step = 0, skew = 1, defaultValue = 0;
    juce::String label, name;
};

std::vector<TranscribedParameter> transcribedParameters()
{
    std::vector<TranscribedParameter> rows;
    juce::StringArray lines;
    juce::File (HOVREL_PARAMETER_LIST).readLines (lines);
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;
        const auto f = juce::StringArray::fromTokens (line, "\t", {});
        if (f.size() != 9)
        {
            ADD_FAILURE() << "malformed row: " << line;
            continue;
        }
        rows.push_back ({ f[0], f[1], f[2].getDoubleValue(), f[3].getDoubleValue(), f[4].getDoubleValue(),
                          f[5].getDoubleValue(), f[6].getDoubleValue(), f[7] == "-" ? juce::String() : f[7], f[8] });
    }
    return rows;
}

// Plain value at a normalised position of a float range with a skew (and no snapping).
double plainAt (const TranscribedParameter& p, double normalised)
{
    return p.min + (p.max - p.min) * std::pow (normalised, 1.0 / p.skew);
}

// The framework shows a float with as many decimals as its step has, seven when it is continuous.
int decimalsOf (double step)
{
    if (step == 0.0)
        return 7;
    int places = 0;
    while (places < 7 && std::abs (step * std::pow (10.0, places) - std::round (step * std::pow (10.0, places))) > 1.0e-9)
        ++places;
    return places;
}

bool isPlainNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("-0123456789.");
}

int decimalsShown (const juce::String& text)
{
    return text.fromFirstOccurrenceOf (".", false, false).initialSectionContainingOnly ("0123456789").length();
}
} // namespace

// Checked against a transcription made by hand from the design's parameter table, not from the
// table that builds the layout: a wrong range, step, skew or default in the layout fails here.
TEST_F (HostedParameters, MatchTheHandTranscribedParameterList)
{
    const auto rows = transcribedParameters();
    ASSERT_EQ ((int) rows.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = rows[(size_t) i];
        auto& param = hosted (i);
        SCOPED_TRACE (testing::Message() << i << " " << row.id);

        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&param);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), vst3IdOf (row.id));
        EXPECT_EQ (param.getName (128), row.name);
        EXPECT_EQ (param.getLabel(), row.label);

        if (row.kind == "switch" || row.kind == "choice" || row.kind == "integer")
        {
            EXPECT_EQ (param.getNumSteps(), juce::roundToInt (row.max - row.min) + 1);
            EXPECT_NEAR (param.getDefaultValue(), (row.defaultValue - row.min) / (row.max - row.min), 1.0e-6);
            if (row.kind == "integer")
            {
                EXPECT_EQ (param.getText (0.0f, 64), juce::String (juce::roundToInt (row.min)));
                EXPECT_EQ (param.getText (1.0f, 64), juce::String (juce::roundToInt (row.max)));
            }
            continue;
        }

        // Floats: unit, level, time and the floats with properties of their own.
        EXPECT_EQ (param.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        // The time kind's skews are written down with five decimals.
        EXPECT_NEAR (param.getDefaultValue(), std::pow ((row.defaultValue - row.min) / (row.max - row.min), row.skew), 1.0e-5);
        const double tolerance = row.step > 0.0 ? row.step * 0.5 + 1.0e-9 : (row.max - row.min) * 1.0e-5;
        for (const double x : { 0.0, 0.5, 1.0 })
        {
            const auto text = param.getText ((float) x, 64);
            if (text == "Off")
                continue; // the slot Decay's own text at its top
            const double shown = 0.5 * std::pow (10.0, -decimalsShown (text)) + 1.0e-9;
            EXPECT_NEAR (text.getDoubleValue(), plainAt (row, x), std::max (tolerance, shown)) << "at " << x << ": " << text;
            if (isPlainNumber (text))
                EXPECT_EQ (decimalsShown (text), decimalsOf (row.step)) << text;
        }
    }
}
