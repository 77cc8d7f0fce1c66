/*
 * Checks the text form of the saved state: the attribute names and their order, the text forms of
 * patterns, lists, LFOs and flags, the fallbacks for a missing melody or out-of-range preset, the
 * smaller undo form, and the framed host chunk with its MIDI map. The helpers collect attribute
 * names, PARAM ids and single laneLfos entries so that they can be compared as plain string lists.
 */
#include "StateFixtures.h"
#include "engine/ChoiceLists.h"
#include "processor/TextCodecs.h"

using namespace state_fixtures;

namespace
{
juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));
    return names;
}

// The order matters because StringArray equality compares element by element, so an attribute
// written out of place fails the test.
juce::StringArray expectedLayout (bool withPatterns, bool full)
{
    juce::StringArray names { "offsetModel", "laneModel" };
    for (int lane = 0; lane < choices::numLanes; ++lane)
        for (const auto* prefix : { "lane_", "custom_", "on_" })
            names.add (prefix + choices::laneKey (lane));
    names.add ("master");
    // hits and chops appear only once patterns have been set, in between the lane attributes and
    // laneLfos.
    if (withPatterns)
        names.addArray ({ "hits", "chops" });
    names.addArray ({ "laneLfos", "seq", "seqPattern", "notes", "midiMelody", "sc0", "sc1", "sc2", "shaper",
                      "slot0", "slot1", "slot2", "slot3", "slot4", "slots", "shape" });
    // Preset attributes, theme and locks are part of the full form only, and the undo form leaves
    // them out.
    if (full)
        names.addArray ({ "preset", "presetName", "presetCategory", "theme", "locks" });
    return names;
}

juce::StringArray paramIds (const juce::XmlElement& xml)
{
    juce::StringArray ids;
    for (const auto* child : xml.getChildWithTagNameIterator ("PARAM"))
        ids.add (child->getStringAttribute ("id"));
    return ids;
}

juce::String laneLfoEntryOf (const juce::XmlElement& xml, int lane)
{
    // Entries are comma separated, one per lane and in lane order, so the lane number indexes the
    // split list.
    return juce::StringArray::fromTokens (xml.getStringAttribute ("laneLfos"), ",", "")[lane];
}
} // namespace

TEST (StateWriter, FreshStateCarriesEveryAttributeInLayoutOrder)
{
    LofterisAudioProcessor p;
    const auto xml = p.stateXml (false);

    EXPECT_EQ (xml->getTagName(), "Lofteris");
    EXPECT_EQ (attributeNames (*xml), expectedLayout (false, true));
    EXPECT_EQ (xml->getStringAttribute ("offsetModel"), "2");
    EXPECT_EQ (xml->getStringAttribute ("laneModel"), "6");
    EXPECT_EQ (xml->getStringAttribute ("custom_build"), "1");
    EXPECT_EQ (xml->getStringAttribute ("slot0"), "builtin:0");
    EXPECT_TRUE (xml->hasAttribute ("slot4"));
    EXPECT_EQ (xml->getStringAttribute ("slot4"), "");
    EXPECT_EQ (xml->getStringAttribute ("slots"), "1");
    EXPECT_EQ (xml->getStringAttribute ("preset"), "1");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Classic Snare Roll");
    EXPECT_EQ (xml->getStringAttribute ("presetCategory"), "Snare Rolls");

    const auto lane = juce::StringArray::fromTokens (xml->getStringAttribute ("lane_build"), ",", "");
    // Each lane list holds 1024 values written with three decimals.
    EXPECT_EQ (lane.size(), 1024);
    EXPECT_EQ (lane[1023], "1.000");
    EXPECT_EQ (juce::StringArray::fromTokens (xml->getStringAttribute ("sc2"), ",", "").size(), 256);

    const auto ids = paramIds (*xml);
    EXPECT_EQ (ids.size(), numParameters);
    for (const auto& spec : parameterTable())
        EXPECT_TRUE (ids.contains (spec.id)) << spec.id;
}

TEST (StateWriter, PatternsListsAndFlagsUseTheirTextForms)
{
    LofterisAudioProcessor p;

    auto hits = std::make_shared<lft::CustomPattern>();
    hits->pattern = 3;
    hits->bars = 2;
    hits->hits = { { 0.0, 1.5, 0.6f, 0.0 }, { 1.5, 6.5, 0.7f, 0.25 } };
    p.setHits (hits);
    auto chops = std::make_shared<lft::ChopPattern>();
    chops->bars = 1;
    chops->preset = 4;
    // A seed of -1 is written as its unsigned 32-bit form, which gives the 4294967295 in the
    // expected chops text.
    chops->seed = -1;
    chops->steps.resize (16);
    chops->steps[2].action[1] = 5;
    p.setChops (chops);

    LaneLfo lfo;
    lfo.on = true;
    lfo.sync = false;
    lfo.shape = 2;
    lfo.rate = 1.0f / 3.0f;
    lfo.depth = 0.5f;
    p.setLaneLfo (1, lfo);
    p.seqSteps[0].store (-12);
    // Locks are written as a bit mask: locks 0 and 2 give 1 + 4 = 5.
    p.locks[0] = p.locks[2] = true;

    auto xml = p.stateXml (false);
    EXPECT_EQ (attributeNames (*xml), expectedLayout (true, true));
    // The expected text holds pattern 3 and bars 2, then each hit's first value to four decimals,
    // with the second hit's 0.25 added after a colon.
    EXPECT_EQ (xml->getStringAttribute ("hits"), "3;2;0.0000,1.5000:0.2500");
    // Only the changed step shows up, as step 2, action 5, then a value with three decimals.
    EXPECT_EQ (xml->getStringAttribute ("chops"), "1;4;4294967295;2:5:0.000");
    // The fields are lane key, on, sync, shape, rate and depth, so lane 1 reads pitch:1:0:2 and
    // 1/3 is rounded to 0.3333.
    EXPECT_EQ (laneLfoEntryOf (*xml, 1), "pitch:1:0:2:0.3333:0.5000");
    EXPECT_EQ (laneLfoEntryOf (*xml, 0), "build:0:1:0:0.3333:0.5000");
    EXPECT_TRUE (xml->getStringAttribute ("seq").startsWith ("-12.000,0.000,"));
    EXPECT_EQ (xml->getStringAttribute ("locks"), "5");

    // Turning ramp on adds two more fields, the ramp flag and the rate target 5/9 rounded to
    // 0.5556.
    lfo.ramp = true;
    lfo.rateTo = 5.0f / 9.0f;
    p.setLaneLfo (1, lfo);
    xml = p.stateXml (false);
    EXPECT_EQ (laneLfoEntryOf (*xml, 1), "pitch:1:0:2:0.3333:0.5000:1:0.5556");
}

TEST (StateWriter, MissingMelodyLeavesOutItsAttributeAndReadsBackAsTheFirstFactoryMelody)
{
    LofterisAudioProcessor p;
    const auto factory = notesText (*p.notes);
    p.setNotes (nullptr);
    const auto xml = p.stateXml (false);
    EXPECT_FALSE (xml->hasAttribute ("notes"));

    // Reading the state back without a notes attribute brings back the melody that the fresh
    // processor started with.
    p.applyStateXml (*xml, false);
    ASSERT_NE (p.notes, nullptr);
    EXPECT_EQ (notesText (*p.notes), factory);
}

TEST (StateWriter, PresetOutsideTheListIsNamedInitInUser)
{
    LofterisAudioProcessor p;
    // Negative, one past the end and far past the end are all covered; the number itself is still
    // written as it stands.
    for (const int preset : { -1, (int) p.presets.size(), 100000 })
    {
        p.currentPreset = preset;
        const auto xml = p.stateXml (false);
        EXPECT_EQ (xml->getStringAttribute ("preset"), juce::String (preset));
        EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init");
        EXPECT_EQ (xml->getStringAttribute ("presetCategory"), "User");
    }
}

TEST (StateWriter, UndoFormLeavesOutTransportParametersAndPresetAttributes)
{
    LofterisAudioProcessor p;
    p.ccMap[3].store (p.indexOfParameterId ("hp"));
    const auto full = p.stateXml (false);
    const auto undo = p.stateXml (true);

    EXPECT_EQ (attributeNames (*undo), expectedLayout (false, false));
    const auto ids = paramIds (*undo);
    // The undo form drops exactly the four transport parameters listed below, while the full form
    // keeps them.
    EXPECT_EQ (ids.size(), numParameters - 4);
    for (const auto* transport : { "build", "preview", "midiOnly", "tempo" })
    {
        EXPECT_FALSE (ids.contains (transport)) << transport;
        EXPECT_TRUE (paramIds (*full).contains (transport)) << transport;
    }
    EXPECT_FALSE (full->hasAttribute ("midiMap"));

    const auto text = p.stateText();
    EXPECT_TRUE (text.startsWith ("<Lofteris "));
    EXPECT_FALSE (text.containsChar ('\n'));
    // stateText is the undo form written on a single line and without the XML header.
    EXPECT_EQ (text, undo->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()));
}

TEST (StateWriter, HostChunkFramesTheXmlAndAddsTheMidiMap)
{
    LofterisAudioProcessor p;
    auto chunk = chunkOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // The first four bytes must equal a fixed tag, read little-endian.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The next four bytes give the payload length: the total size minus the 8 header bytes and the
    // one trailing zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    EXPECT_TRUE (chunkText (chunk).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (chunkText (chunk).containsChar ('\n'));
    EXPECT_FALSE (xmlOf (chunk)->hasAttribute ("midiMap"));

    p.ccMap[7].store (p.indexOfParameterId ("lp"));
    p.ccMap[1].store (p.indexOfParameterId ("hp"));
    // A mapping to a parameter index that does not exist is left out of midiMap.
    p.ccMap[9].store (100000);  // no such parameter: skipped
    chunk.fillWith (0xee);
    p.getStateInformation (chunk);  // replaces what the block held
    const auto xml = xmlOf (chunk);
    ASSERT_NE (xml, nullptr);
    // Entries are ordered by CC number rather than by when they were set, each one written as
    // number:parameter id.
    EXPECT_EQ (xml->getStringAttribute ("midiMap"), "1:hp;7:lp");
    // midiMap is added after everything from the state XML, so it is the last attribute.
    EXPECT_EQ (xml->getAttributeName (xml->getNumAttributes() - 1), "midiMap");
}
