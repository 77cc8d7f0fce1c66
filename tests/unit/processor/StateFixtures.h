/*
 * Helpers for the state tests that move state between a processor, a binary chunk and XML.
 * getStateInformation and copyXmlToBinary produce chunks, and setStateInformation consumes them.
 * paramChild, removeParam and repeated edit PARAM elements and build comma-separated values before
 * a restore. RichState fills a processor through its public setters, and writes WAV files into its
 * own scratch folder for three of the slots.
 */
#pragma once

#include "../engine/AudioFileFixtures.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Helpers for the state tests: chunks taken from and given to real processors, elements
// edited as text, and one rich state with every kind of content.
namespace state_fixtures
{
inline juce::MemoryBlock chunkOf (LofterisAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Packs any XML element into the JUCE binary form, so hand-edited states can be given to
// setStateInformation.
inline juce::MemoryBlock chunkOf (const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

inline void restore (LofterisAudioProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

inline void restore (LofterisAudioProcessor& p, const juce::XmlElement& state)
{
    restore (p, chunkOf (state));
}

// getXmlFromBinary returns null when the chunk does not hold XML in that form.
inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

// Skips the 8-byte header that copyXmlToBinary puts before the text and drops the terminating zero
// byte after it.
inline juce::String chunkText (const juce::MemoryBlock& chunk)
{
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

// Reads one point of a drawn lane by index.
inline float laneValue (const LofterisAudioProcessor& p, int lane, int index)
{
    return p.lanes[lane][index].load();
}

// The PARAM child of an element with that id, created when missing.
inline juce::XmlElement& paramChild (juce::XmlElement& state, const juce::String& id)
{
    // Returns the first PARAM whose id matches, so a duplicate id further down is never edited.
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return *child;
    auto* child = state.createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    return *child;
}

inline void removeParam (juce::XmlElement& state, const juce::String& id)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
        {
            // Removes and deletes only the first match.
            state.removeChildElement (child, true);
            return;
        }
}

// For example, ("0", 3) gives "0,0,0", and a count of 0 gives an empty string.
inline juce::String repeated (const juce::String& value, int count)
{
    juce::StringArray values;
    for (int i = 0; i < count; ++i)
        values.add (value);
    return values.joinIntoString (",");
}

// Hits, chops, a melody, drawn lanes, lane LFOs, sequence steps and five loaded slots (two
// built-in sounds and three files), with a MIDI mapping and a selected factory preset.
struct RichState
{
    // Holds the WAV files written for slots 0, 3 and 4.
    fixtures::ScratchFolder files;

    void applyTo (LofterisAudioProcessor& p)
    {
        p.setParam ("pattern", 3);
        p.setParam ("length", 2);  // 4 bars
        p.setParam ("hp", 0.4f);
        p.setParam ("volStart", -12.0f);

        auto hits = std::make_shared<lft::CustomPattern>();
        hits->pattern = 3;
        hits->bars = 4;
        // Three hits at beats 0, 1.5 and 7.25, with holds of 0, 0.25 and 2 beats, all within the
        // 16 beats of 4 bars.
        hits->hits = { { 0.0, 0.0, 0.0f, 0.0 }, { 1.5, 0.0, 0.0f, 0.25 }, { 7.25, 0.0, 0.0f, 2.0 } };
        p.setHits (hits);

        auto chops = std::make_shared<lft::ChopPattern>();
        chops->bars = 4;
        chops->preset = 5;
        chops->seed = -7;
        // 64 steps over 4 bars, so indexes 3 and 40 are within range.
        chops->steps.resize (64);
        chops->steps[3].action[0] = 2;
        chops->steps[3].action[2] = 7;
        chops->steps[3].threshold = 0.5f;
        chops->steps[40].action[4] = 10;
        p.setChops (chops);

        auto melody = std::make_shared<lft::NotePattern>();
        melody->bars = 2;
        melody->notes = { { 0.0, 0.5, -3 }, { 2.25, 1.0, 7 }, { 6.0, 0.25, 12 } };
        p.setNotes (melody);
        p.melodyIndex = -1;

        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        {
            // 0.5 + 0.5·sin stays between 0 and 1. Lane 7 is a sawtooth repeating every 97 points.
            p.lanes[4][i].store (0.5f + 0.5f * std::sin ((float) i * 0.01f));
            p.lanes[7][i].store ((float) (i % 97) / 97.0f);
        }
        // Each lane is reported after its values are stored, then marked custom, and only lane 4
        // is enabled.
        p.laneValuesChanged (4);
        p.laneValuesChanged (7);
        p.laneCustom[4].store (true);
        p.laneCustom[7].store (true);
        p.enableLane (4);
        p.buildShape = -1;

        // A free-running LFO (sync off) whose rate ramps from 0.4 to 0.9, applied to lane 3.
        LaneLfo lfo;
        lfo.on = true;
        lfo.sync = false;
        lfo.shape = 3;
        lfo.rate = 0.4f;
        lfo.depth = 0.75f;
        lfo.ramp = true;
        lfo.rateTo = 0.9f;
        p.setLaneLfo (3, lfo);

        p.seqSteps[2].store (-12);
        p.seqSteps[9].store (7);
        p.seqPatternIndex = -1;
        p.sidechainShapes[1][100].store (0.25f);
        p.shaperPresetIndex = -1;

        // Slots 1 and 2 get built-in sounds 3 and 4. Slots 3 and 4 get stereo files at 44100 Hz,
        // each with a tone frequency of 110 times the slot number.
        p.selectBuiltinSample (1, 3);
        p.selectBuiltinSample (2, 4);
        for (int slot = 3; slot < LofterisAudioProcessor::numSlots; ++slot)
        {
            const auto file = files["slot" + juce::String (slot) + ".wav"];
            fixtures::writeWav (file, 44100.0, 2, 0.2, fixtures::tone ({ 0.5f, 0.3f }, 110.0 * slot));
            EXPECT_TRUE (p.loadSampleFile (slot, file));
        }
        {
            // Slot 0 gets a mono 48000 Hz file, so its rate and channel count differ from the
            // other files.
            const auto file = files["slot0.wav"];
            fixtures::writeWav (file, 48000.0, 1, 0.1, fixtures::tone ({ 0.4f }));
            EXPECT_TRUE (p.loadSampleFile (0, file));
        }

        // Controllers 7 and 1 are mapped to the parameter indexes of "lp" and "hp".
        p.ccMap[7].store (p.indexOfParameterId ("lp"));
        p.ccMap[1].store (p.indexOfParameterId ("hp"));
        p.currentPreset = 5;
        p.themeIndex = 3;
        p.locks[1] = true;
    }
};
} // namespace state_fixtures
