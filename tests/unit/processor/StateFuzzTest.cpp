/*
 * Damages a saved state thousands of ways and loads each result into one processor. A rich state
 * gives the seed chunk and its parsed XML. Each case damages that seed in one of three ways: it
 * flips bits, truncates the chunk, or rewrites XML attributes with hostile values and huge lists.
 * After each load the test checks that the model is in range, that two rendered blocks hold only
 * finite samples and that a new chunk is clean. All randomness comes from one juce::Random, so a
 * failing case can be replayed by running again with the same seed and case count.
 */
#include "StateFixtures.h"
#include "engine/HitPatterns.h"
#include "tests/support/AllocationGuard.h"

#include <cstdlib>

using namespace state_fixtures;

// Thousands of damaged chunks go into one instance; after each, the instance must still render
// finite audio and save a chunk that reads back. HOVREL_STATE_FUZZ_CASES and
// HOVREL_STATE_FUZZ_SEED run it longer or differently (tools/state-fuzz.sh).
namespace
{
// Seconds in an optimised build; a debug build runs fewer.
#if defined(NDEBUG)
constexpr int defaultCases = 1000;
#else
constexpr int defaultCases = 200;
#endif

// An unset variable gives the fallback; a set one is parsed with getIntValue, so the fallback
// applies only when the variable is absent.
int environmentNumber (const char* name, int fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr ? juce::String (text).getIntValue() : fallback;
}

// Texts a numeric or list reader could misread: non-finite and out-of-range numbers, an empty
// string, bare separators, reference prefixes like those slot references use, and a half-formed
// list with a non-finite field.
const char* const hostileValues[] = { "nan", "-nan", "inf", "-inf", "-1e30", "1e30", "1e300", "-1", "", "1e-45",
                                      "99999999999", "0x7fffffff", "-2147483648", ";;;", ":::", ",,,", "builtin:",
                                      "file:", "file:/dev/zero", "24;0;nan:inf", "abc" };

juce::String hostileValue (juce::Random& random)
{
    // nextInt (n) returns 0..n-1, so every entry can be picked and none past the end.
    return hostileValues[random.nextInt ((int) std::size (hostileValues))];
}

// The item is either a hostile value or a float in -20..20, so lane lists get values outside 0..1.
// The list repeats it 1 to 20000 times.
juce::String hugeList (juce::Random& random)
{
    const auto item = random.nextBool() ? hostileValue (random) : juce::String (random.nextFloat() * 40.0f - 20.0f);
    const auto list = repeated (item, 1 + random.nextInt (20000));
    switch (random.nextInt (4))
    {
        // Prefixes two small integers and semicolons, the shape of a hits header, before the list.
        case 0:  return juce::String (random.nextInt (40)) + ";" + juce::String (random.nextInt (40)) + ";" + list;
        // Header and colon triplets like the notes list, at a length far beyond what any reader
        // should keep.
        case 1:  return "8;" + repeated ("0.5:1:3", 1 + random.nextInt (20000));
        // The first field of each triplet runs up to 599, well past any sane start.
        case 2:  return "8;3;1;" + repeated (juce::String (random.nextInt (600)) + ":3:0.5", 1 + random.nextInt (20000));
        default: return list;
    }
}

juce::XmlElement& someElement (juce::XmlElement& state, juce::Random& random)
{
    // Half the time, or whenever there are no children, the root itself is edited. Otherwise one
    // direct child is picked, never a deeper one.
    const int children = state.getNumChildElements();
    if (children == 0 || random.nextBool())
        return state;
    return *state.getChildElement (random.nextInt (children));
}

void mutateAttributes (juce::XmlElement& state, juce::Random& random)
{
    // With edits = 1 + n, the pre-decrement test runs the body exactly edits times; for example 3
    // runs at 2, 1 and 0.
    for (int edits = 1 + random.nextInt (6); --edits >= 0;)
    {
        auto& element = someElement (state, random);
        // An element with nothing to edit still uses up one of the edits.
        if (element.getNumAttributes() == 0)
            continue;
        const auto name = element.getAttributeName (random.nextInt (element.getNumAttributes()));

        switch (random.nextInt (5))
        {
            case 0:  element.removeAttribute (name); break;
            case 1:  element.setAttribute (name, hugeList (random)); break;
            case 2:
            {
                // Splits on any of the three separators and rejoins with a single one, so a
                // structured value like "3;8;0:2,4" also loses its header layout.
                auto fields = juce::StringArray::fromTokens (element.getStringAttribute (name), ",;:", "");
                if (! fields.isEmpty())
                    fields.set (random.nextInt (fields.size()), hostileValue (random));
                element.setAttribute (name, fields.joinIntoString (random.nextBool() ? "," : ":"));
                break;
            }
            // Removes a random child of the root, not of the picked element. std::max keeps
            // nextInt's argument at least 1 when the root has none. If element was that child it
            // is gone, but the break means it is not touched again, and the next edit picks
            // afresh.
            case 3:  state.removeChildElement (state.getChildElement (random.nextInt (std::max (state.getNumChildElements(), 1))), true); break;
            default: element.setAttribute (name, hostileValue (random)); break;
        }
    }
}

juce::MemoryBlock mutatedChunk (const juce::MemoryBlock& seed, const juce::XmlElement& seedXml, juce::Random& random)
{
    // Cases 0 and 1 each come up a quarter of the time; XML edits take the other half.
    switch (random.nextInt (4))
    {
        case 0:
        {
            auto chunk = seed;
            auto* bytes = static_cast<juce::uint8*> (chunk.getData());
            // Each flip XORs one bit of a random byte, so the magic, the length field or the text
            // can break.
            for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                bytes[random.nextInt ((int) chunk.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));
            return chunk;
        }
        case 1:
        {
            auto chunk = seed;
            // nextInt (size) is below size, so the result is always at least one byte short and
            // can be empty.
            chunk.setSize ((size_t) random.nextInt ((int) seed.getSize()));
            return chunk;
        }
        default:
        {
            // Edits a deep copy, so seedXml stays undamaged for later cases.
            juce::XmlElement state (seedXml);
            mutateAttributes (state, random);
            return chunkOf (state);
        }
    }
}

// Renders a few blocks with a note held and checks every sample.
bool rendersFiniteAudio (LofterisAudioProcessor& p)
{
    // Matches the 256-sample block size given to prepareToPlay.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The note starts in the first block only. midi.clear leaves the second block rendering the
    // held note with no new events.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 2; ++block)
    {
        {
            // The guard's scope covers only the processBlock call, not the sample checks or
            // midi.clear.
            AllocationGuard guard ("processBlock after a state load");
            p.processBlock (buffer, midi);
        }
        midi.clear();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}

::testing::AssertionResult modelIsSound (LofterisAudioProcessor& p)
{
    // Written as a negated range test so that a NaN value, which fails every comparison, is also
    // reported.
    for (int lane = 0; lane < LofterisAudioProcessor::numLanes; ++lane)
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            if (const float v = p.lanes[lane][i].load(); ! (v >= 0.0f && v <= 1.0f))
                return ::testing::AssertionFailure() << "lane " << lane << " value " << v;

    // Only finiteness is checked here, not the normalised range.
    for (auto* param : p.getParameters())
        if (! std::isfinite (param->getValue()))
            return ::testing::AssertionFailure() << "parameter " << param->getName (40);

    // Sequence steps must lie within -24..24, the range the reader clamps to.
    for (const auto& step : p.seqSteps)
        if (std::abs (step.load()) > 24)
            return ::testing::AssertionFailure() << "sequence step " << step.load();

    // The count check sits inside the loop, so it runs only when there is at least one hit. Beats
    // must fall in [0, bars × 4), four beats per bar, and holds need only be finite.
    if (const auto hits = p.hits)
        for (const auto& hit : hits->hits)
            if (hits->hits.size() > maxPatternHits || ! (hit.beat >= 0.0 && hit.beat < hits->bars * 4.0)
                || ! std::isfinite (hit.hold))
                return ::testing::AssertionFailure() << "hit at " << hit.beat;

    // isPositiveAndBelow (x, n) means 0 <= x < n, so this requires slotCount in 1..numSlots.
    if (! juce::isPositiveAndBelow (p.slotCount - 1, LofterisAudioProcessor::numSlots))
        return ::testing::AssertionFailure() << "slot count " << p.slotCount;

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult savesAValidChunk (LofterisAudioProcessor& p)
{
    // A null here means the chunk the processor just wrote does not parse.
    const auto xml = xmlOf (chunkOf (p));
    if (xml == nullptr || xml->getTagName() != "Lofteris")
        return ::testing::AssertionFailure() << "no state element";

    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const auto name = xml->getAttributeName (i);
        // The lane lists, the three sidechain shapes and the sequence are the attributes expected
        // to be pure number lists.
        const bool numeric = name.startsWith ("lane_") || name == "sc0" || name == "sc1" || name == "sc2" || name == "seq";
        // Written lists hold digits, points, signs and commas only: no "nan" or "inf".
        const auto value = xml->getAttributeValue (i);
        // One such letter anywhere fails the check; substring caps the message at 40 characters of
        // a possibly huge list.
        if (numeric && value.containsAnyOf ("nNiI"))
            return ::testing::AssertionFailure() << name << " holds " << value.substring (0, 40);
    }

    // Only PARAM children whose id names a real parameter are checked for a finite value.
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (p.parameters.getParameter (child->getStringAttribute ("id")) != nullptr
            && ! std::isfinite (child->getStringAttribute ("value").getDoubleValue()))
            return ::testing::AssertionFailure() << child->getStringAttribute ("id");

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (StateFuzz, DamagedChunksLeaveARenderingInstanceThatSavesAValidChunk)
{
    const int cases = environmentNumber ("HOVREL_STATE_FUZZ_CASES", defaultCases);
    // A fixed seed by default makes every run draw the same sequence of damaged chunks.
    juce::Random random (environmentNumber ("HOVREL_STATE_FUZZ_SEED", 20240611));

    // The rich state makes the seed carry every kind of attribute, so mutations have something to
    // damage.
    RichState rich;
    LofterisAudioProcessor p;
    rich.applyTo (p);
    // Prepared once before the loop; restores do not re-prepare, and processBlock runs at 48 kHz
    // with 256-sample blocks.
    p.prepareToPlay (48000.0, 256);
    const auto seed = chunkOf (p);
    const auto seedXml = xmlOf (seed);
    // Stops here if the seed does not parse, since the loop dereferences seedXml.
    ASSERT_NE (seedXml, nullptr);

    // The same processor is reused, so anything a damaged load leaves behind carries into later
    // cases.
    for (int i = 0; i < cases; ++i)
    {
        const auto chunk = mutatedChunk (seed, *seedXml, random);
        restore (p, chunk);

        // The first failing assertion ends the test, and the message names the case index to
        // replay.
        ASSERT_TRUE (modelIsSound (p)) << "case " << i;
        ASSERT_TRUE (rendersFiniteAudio (p)) << "case " << i;
        ASSERT_TRUE (savesAValidChunk (p)) << "case " << i;
    }

    // After all the damage, restoring the seed must reproduce its bytes exactly, so no damaged
    // load may leave lasting residue.
    restore (p, seed);
    EXPECT_EQ (chunkOf (p), seed);
}
