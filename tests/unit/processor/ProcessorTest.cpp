/*
 * Checks the processor at construction and at its host-facing edges: the factory state a fresh
 * instance starts in, the folders it creates and the lane handles with no bound parameter. It also
 * covers how setParam and the normalised interface treat out-of-range, non-finite and unknown
 * input, how the parameters line up with the parameter table, and which bus layouts are accepted.
 * home and filesBelow take a sorted listing of the home folder, so a test can compare what exists
 * before and after a construction.
 */
#include "ProcessorFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace processor_fixtures;

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// Lists files and folders recursively as paths relative to folder; sort (false) sorts
// case-sensitively.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}

} // namespace

TEST (Processor, FreshInstanceStartsFromTheFirstFactorySettings)
{
    LofterisAudioProcessor p;

    EXPECT_EQ (p.getName(), "Hovrel");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.currentPreset, 1);
    EXPECT_EQ (p.slotCount, 1);
    EXPECT_EQ (p.slotRefs[0], "builtin:0");
    ASSERT_NE (p.slotSamples[0], nullptr);
    EXPECT_GT (p.slotSamples[0]->audio.getNumSamples(), 0);
    for (int slot = 1; slot < LofterisAudioProcessor::numSlots; ++slot)
    {
        EXPECT_TRUE (p.slotRefs[slot].isEmpty());
        EXPECT_EQ (p.slotSamples[(size_t) slot], nullptr);
    }
    // slotsVersion is already 1 because the built-in sample was loaded into slot 0.
    EXPECT_EQ (p.slotsVersion.load(), 1);
    EXPECT_EQ (p.hits, nullptr);
    EXPECT_EQ (p.chops, nullptr);
    ASSERT_NE (p.notes, nullptr);
    EXPECT_EQ (p.notes->notes.size(), 6u);
    EXPECT_EQ (p.hostBpm.load(), 126.0);
    EXPECT_EQ (p.ccMap[64].load(), -1);
    EXPECT_EQ (p.chopRowKind[4], 10);
    EXPECT_EQ (p.presets.front().name, "INIT");
}

// The music folder must sit inside home, or the before-and-after listing would miss what
// construction writes.
TEST (Processor, ConstructionCreatesOnlyTheFamilyAndPresetsFolders)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.isAChildOf (home()));
    // Deleting the family folder first forces the constructor to create it again, so its creation
    // shows up in the listing.
    music.getChildFile ("Trevanti").deleteRecursively();

    const auto before = filesBelow (home());
    {
        LofterisAudioProcessor p;
    }
    juce::StringArray created;
    for (const auto& path : filesBelow (home()))
        if (! before.contains (path))
            created.add (path);

    const auto presets = music.getChildFile ("Trevanti/Presets");
    EXPECT_TRUE (presets.isDirectory());
    // Each new path must be a prefix of the Presets path, so only the family folder and Presets
    // itself may appear.
    for (const auto& path : created)
        EXPECT_TRUE (presets.getRelativePathFrom (home()).startsWith (path)) << path;
}

// Lanes 0, 11, 12 and 13 have no switch parameter, so their handles keep whatever value is set on
// them. The handles of other lanes write through to a parameter: laneOn[2] sets on_hp.
TEST (Processor, UnboundLaneHandlesKeepTheirOwnFallback)
{
    LofterisAudioProcessor p;
    for (int lane : { 0, 11, 12, 13 })
    {
        auto& handle = p.laneOn[lane];
        EXPECT_EQ (handle.param, nullptr) << lane;
        handle.set (1.0f);
        EXPECT_TRUE (handle.isOn()) << lane;
        handle.set (0.0f);
        EXPECT_FALSE (handle.isOn()) << lane;
    }
    EXPECT_NE (p.laneOn[1].param, nullptr);
    EXPECT_NE (p.laneOn[14].param, nullptr);
    EXPECT_EQ (p.laneLfoRefs[12][0].param, nullptr);
    EXPECT_EQ (p.laneLfoRefs[12][1].fallback.load(), 1.0f);
    EXPECT_NE (p.laneLfoRefs[13][7].param, nullptr);

    p.laneOn[2].set (1.0f);
    EXPECT_EQ (plain (p, "on_hp"), 1.0f);
}

TEST (Processor, SetParamSnapsToLegalValuesAndIgnoresUnknownIds)
{
    LofterisAudioProcessor p;

    // Choices round to the nearest index, so 2.6 gives 3. Other values snap to their step (-12.34
    // to -12.3) and clamp to their range (out 100 to 6, seqLen -5 to 1). NaN sent to lp leaves it
    // reading 1.0.
    p.setParam ("length", 2.6f);
    EXPECT_EQ (plain (p, "length"), 3.0f);
    p.setParam ("volStart", -12.34f);
    EXPECT_NEAR (plain (p, "volStart"), -12.3f, 1.0e-4f);
    p.setParam ("out", 100.0f);
    EXPECT_EQ (plain (p, "out"), 6.0f);
    p.setParam ("seqLen", -5.0f);
    EXPECT_EQ (plain (p, "seqLen"), 1.0f);
    p.setParam ("lp", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (plain (p, "lp"), 1.0f);

    // The whole state is compared as XML to show that an unknown id changes nothing.
    const auto before = p.parameters.copyState().toXmlString();
    p.setParam ("noSuchParameter", 1.0f);
    EXPECT_EQ (p.parameters.copyState().toXmlString(), before);
}

// A host may send anything through the normalised interface.
TEST (Processor, ParametersRefuseNonFiniteValuesAndClampTheRest)
{
    LofterisAudioProcessor p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (const char* id : { "transition", "glide", "pattern", "seqLen", "gateA" })
    {
        // 0.25 may be snapped by the parameter, so the kept value is read back rather than
        // assumed.
        auto* param = p.parameters.getParameter (id);
        param->setValueNotifyingHost (0.25f);
        const float kept = param->getValue();

        // NaN and both infinities are refused: the last value stays, and the raw value stays
        // finite.
        for (float bad : { nan, inf, -inf })
        {
            param->setValueNotifyingHost (bad);
            EXPECT_EQ (param->getValue(), kept) << id;
            EXPECT_TRUE (std::isfinite (p.parameters.getRawParameterValue (id)->load())) << id;
        }

        // Finite values outside 0 to 1 clamp to the nearer end.
        param->setValueNotifyingHost (7.0f);
        EXPECT_EQ (param->getValue(), 1.0f) << id;
        param->setValueNotifyingHost (-3.0f);
        EXPECT_EQ (param->getValue(), 0.0f) << id;
    }
}

TEST (Processor, ContinuousParametersHaveNoHiddenStep)
{
    LofterisAudioProcessor p;
    const auto& table = parameterTable();
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& spec = table[(size_t) i];
        // Parameters are expected in table order, each one ranged with version hint 1.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->paramID, spec.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        // Unit and time kinds, and custom kinds without a step, must have a zero interval and the
        // default step count.
        if (spec.kind == ParamKind::unit || spec.kind == ParamKind::time
            || (spec.kind == ParamKind::custom && spec.step == 0.0f))
        {
            EXPECT_EQ (ranged->getNormalisableRange().interval, 0.0f) << spec.id;
            EXPECT_EQ (ranged->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << spec.id;
        }
    }
}

TEST (Processor, AcceptsMonoOrStereoBuses)
{
    LofterisAudioProcessor p;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo(),
               off = juce::AudioChannelSet::disabled(), surround = juce::AudioChannelSet::create5point1();
    // Output and input may each be mono or stereo, and the input may also be disabled; 5.1 on
    // either side is refused.
    const std::tuple<juce::AudioChannelSet, juce::AudioChannelSet, bool> cases[] = {
        { stereo, off, true }, { mono, mono, true }, { stereo, stereo, true },
        { surround, off, false }, { stereo, surround, false },
    };
    for (const auto& [out, in, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), accepted);
    }
}
