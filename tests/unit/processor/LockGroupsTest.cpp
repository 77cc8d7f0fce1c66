/*
 * Tests the lock groups whose settings survive a preset load. LockRig builds two processors whose
 * parameters sit at a quarter and three quarters of their ranges and whose model items differ:
 * hits, sequence, chops, hit-rate lane, sidechain curves and sample slots. It records every plain
 * parameter value of each processor. A preset load takes mine's state, applies other's state over
 * it, then calls applyLockedSections with the saved state. The tests check group names and ids,
 * that locked groups come back while the rest matches the preset, that an empty lock set only
 * bumps laneParamsVersion, and edge cases of restoring pattern, sound, chop and sidechain data.
 */
#include "ProcessorFixtures.h"
#include "StateFixtures.h"
#include "processor/LockGroups.h"
#include "tests/support/BlockingPipe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{
// Index of the hit-rate lane, which the pattern group saves under lane_hitRate.
constexpr int laneHitRate = 13;
// Parameter ids that LockRig leaves untouched and that the value checks skip.
constexpr const char* transportIds[] = { "build", "preview", "midiOnly", "tempo" };

bool isTransport (const juce::String& id)
{
    // Exact match against each transport id.
    return std::any_of (std::begin (transportIds), std::end (transportIds), [&] (const char* t) { return id == t; });
}

// Two instances with every parameter and model item apart: `mine` is what a lock keeps,
// `preset` is the state loaded over it.
struct LockRig
{
    // mine is the instance whose locked groups must come back; other supplies the preset state.
    std::unique_ptr<LofterisAudioProcessor> mine = std::make_unique<LofterisAudioProcessor>();
    std::unique_ptr<LofterisAudioProcessor> other = std::make_unique<LofterisAudioProcessor>();
    // Plain values read back after all the setup, so snapping and the model calls below are
    // already reflected.
    std::map<juce::String, float> mineValues, presetValues;

    LockRig()
    {
        for (const auto& spec : parameterTable())
        {
            if (isTransport (spec.id))
                continue;
            const auto range = spec.range();
            // snapToLegalValue puts stepped and choice parameters on a legal value; for a plain 0
            // to 1 range, mine gets 0.25 and other 0.75.
            mine->setParam (spec.id, range.snapToLegalValue (range.start + 0.25f * (range.end - range.start)));
            other->setParam (spec.id, range.snapToLegalValue (range.start + 0.75f * (range.end - range.start)));
        }

        // Pattern and length are set after the loop, overriding the quarter-range values for mine.
        mine->setParam ("pattern", 3);
        mine->setParam ("length", 2);
        mine->setHitEvents ({ { 1.0, 0, 0, 0 }, { 2.5, 0, 0, 0.5 } });
        other->setParam ("pattern", 5);
        other->setHitEvents ({ { 3.0, 0, 0, 0 } });

        auto chops = std::make_shared<lft::ChopPattern>();
        chops->bars = 2;
        chops->steps.resize (32);
        // One chop step gets a non-default action, so mine's chops differ from other's, which sets
        // none here.
        chops->steps[4].action[2] = 7;
        mine->setChops (chops);

        for (int i = 0; i < 16; ++i)
        {
            // mine's steps run from -8 to 7 and other's from 8 down to -7, so every step differs.
            mine->seqSteps[i].store (i - 8);
            other->seqSteps[i].store (8 - i);
        }
        // Indices are -1 in mine and real in other, so a restore that brings back -1 can be seen.
        mine->seqPatternIndex = -1;
        other->seqPatternIndex = 4;
        mine->melodyIndex = -1;
        other->melodyIndex = 2;

        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        {
            // mine's lane repeats 0, 0.1 up to 0.9; other's is flat at 0.5, which later checks
            // rely on.
            mine->lanes[laneHitRate][i].store ((float) (i % 10) / 10.0f);
            other->lanes[laneHitRate][i].store (0.5f);
        }
        // Each processor is told that its hit-rate lane changed after the direct atomic writes.
        mine->laneValuesChanged (laneHitRate);
        other->laneValuesChanged (laneHitRate);
        // Drawn in both, so that loading the preset keeps its lane as stored.
        mine->laneCustom[laneHitRate].store (true);
        other->laneCustom[laneHitRate].store (true);

        for (int band = 0; band < 3; ++band)
            for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            {
                // Curves rise in mine and fall in other, so index 0 reads 0 in mine and 1 in
                // other, and index 255 the reverse.
                mine->sidechainShapes[band][i].store ((float) i / 255.0f);
                other->sidechainShapes[band][i].store (1.0f - (float) i / 255.0f);
            }
        mine->shaperPresetIndex = -1;
        other->shaperPresetIndex = 6;

        // Both pick a built-in sample for slot 1, with different sounds; only other fills slot 2.
        mine->selectBuiltinSample (1, 3);
        other->selectBuiltinSample (1, 5);
        other->selectBuiltinSample (2, 6);

        for (const auto& spec : parameterTable())
        {
            // Values are read after every model call, so any parameter those calls changed is
            // captured.
            mineValues[spec.id] = plain (*mine, spec.id);
            presetValues[spec.id] = plain (*other, spec.id);
        }
    }

    // A preset load: the full state taken, the preset applied, the locked groups put back.
    void loadPreset (const juce::XmlElement& preset)
    {
        const auto before = mine->stateXml (false);
        mine->applyStateXml (preset, true);
        // Only the locked groups are put back from before; everything else stays as the preset set
        // it.
        mine->applyLockedSections (*before);
    }

    std::unique_ptr<juce::XmlElement> presetState() const { return other->stateXml (false); }
};

} // namespace

TEST (LockGroups, NamesInBitOrderAndEveryIdIsAParameter)
{
    // The names must come in the same order as the bits of locks.
    const juce::StringArray expected { "Length", "Pattern + sequence", "Sounds (one-shots)", "Chops + tape stop",
                                       "Sidechain", "Reverb / echo / dynamics" };
    EXPECT_EQ (lockGroupNames(), expected);

    // Expected parameter count for each group, in the same order as the names.
    const int counts[] = { 1, 9, 45, 8, 9, 24 };
    const auto p = std::make_unique<LofterisAudioProcessor>();
    for (int group = 0; group < LofterisAudioProcessor::numLockGroups; ++group)
    {
        const auto ids = lockGroupParamIds (group);
        EXPECT_EQ (ids.size(), counts[group]) << group;
        for (const auto& id : ids)
            EXPECT_NE (p->parameters.getParameter (id), nullptr) << id;
    }
    // s1Loop is left out of the sounds group, while smpStart belongs to it.
    EXPECT_FALSE (lockGroupParamIds (2).contains ("s1Loop"));
    EXPECT_TRUE (lockGroupParamIds (2).contains ("smpStart"));
}

TEST (LockGroups, EachLockedGroupComesBackAndTheRestIsThePresets)
{
    // The model items each group keeps, beside its parameters.
    const std::vector<const char*> items[] = {
        {},
        { "hits", "seq", "seqPattern", "notes", "midiMelody", "lane_hitRate", "custom_hitRate" },
        { "slot0", "slot1", "slot2", "slot3", "slot4", "slots" },
        { "chops" },
        { "sc0", "sc1", "sc2", "shaper" },
        {},
    };

    // Each group gets a fresh rig, so locks and loads from earlier rounds cannot carry over.
    for (int group = 0; group < LofterisAudioProcessor::numLockGroups; ++group)
    {
        SCOPED_TRACE (lockGroupNames()[group]);
        LockRig rig;
        const auto preset = rig.presetState();
        // mine's state before any load is the reference for the items that should be kept.
        const auto mineState = rig.mine->stateXml (false);
        rig.mine->locks[group] = true;

        rig.loadPreset (*preset);

        const auto kept = lockGroupParamIds (group);
        for (const auto& spec : parameterTable())
        {
            if (isTransport (spec.id))
                continue;
            // Kept ids expect mine's value and every other id expects the preset's.
            const float expected = kept.contains (spec.id) ? rig.mineValues[spec.id] : rig.presetValues[spec.id];
            // The tolerance is 1e-4 relative but never below 1e-4 absolute; for example, an
            // expected value of 100 allows 0.01.
            EXPECT_NEAR (plain (*rig.mine, spec.id), expected, 1e-4f * std::max (1.0f, std::abs (expected))) << spec.id;
        }

        const auto after = rig.mine->stateXml (false);
        for (const auto* item : items[group])
            EXPECT_EQ (after->getStringAttribute (item), mineState->getStringAttribute (item)) << item;
        // Items of every other group must equal the preset's, so one lock does not spill into its
        // neighbours.
        for (int other = 0; other < LofterisAudioProcessor::numLockGroups; ++other)
        {
            if (other != group)
            {
                for (const auto* item : items[other])
                    EXPECT_EQ (after->getStringAttribute (item), preset->getStringAttribute (item)) << item;
            }
        }
    }
}

TEST (LockGroups, WithNothingLockedOnlyTheLaneCounterMoves)
{
    LockRig rig;
    // State taken with no locks set.
    const auto before = rig.mine->stateXml (false);
    rig.mine->applyStateXml (*rig.presetState(), true);

    // Text and version counters are snapshotted after the plain preset load and before the
    // restore.
    const auto text = rig.mine->stateText();
    const int hits = rig.mine->hitsVersion, chops = rig.mine->chopsVersion, slots = rig.mine->slotsVersion,
              state = rig.mine->stateVersion, lanes = rig.mine->laneParamsVersion;

    rig.mine->applyLockedSections (*before);

    EXPECT_EQ (rig.mine->stateText(), text);
    EXPECT_EQ (rig.mine->hitsVersion.load(), hits);
    EXPECT_EQ (rig.mine->chopsVersion.load(), chops);
    EXPECT_EQ (rig.mine->slotsVersion.load(), slots);
    EXPECT_EQ (rig.mine->stateVersion.load(), state);
    // With nothing locked, the restore is expected to bump laneParamsVersion by exactly one and
    // leave the text and the other counters unchanged.
    EXPECT_EQ (rig.mine->laneParamsVersion.load(), lanes + 1);
}

TEST (LockGroups, PatternRestoreEdges)
{
    struct Case
    {
        const char* what;
        std::function<void (LofterisAudioProcessor& mine)> arrange;
        std::function<void (juce::XmlElement& before)> edit;
        std::function<void (LofterisAudioProcessor&)> check;
    };
    // A no-op for the arrange or edit step a case does not need.
    const auto nothing = [] (auto&) {};
    const Case cases[] = {
        { "no custom hits before: the preset's are cleared",
          [] (LofterisAudioProcessor& mine) { mine.setHits (nullptr); }, nothing,
          [] (LofterisAudioProcessor& p) { EXPECT_EQ (p.hits, nullptr); } },
        { "a steady pattern keeps its flat velocities",
          [] (LofterisAudioProcessor& mine) {
              // Pattern 20 with three hits; after the restore the check expects velocities 0.91,
              // 0.85 and 0.91.
              mine.setParam ("pattern", 20);
              mine.setHitEvents ({ { 0.0, 0, 0, 0 }, { 4.5, 0, 0, 0 }, { 14.0, 0, 0, 0 } });
          },
          nothing,
          [] (LofterisAudioProcessor& p) {
              ASSERT_NE (p.hits, nullptr);
              EXPECT_EQ (p.hits->pattern, 20);
              const float expected[] = { 0.91f, 0.85f, 0.91f };
              ASSERT_EQ (p.hits->hits.size(), 3u);
              for (size_t i = 0; i < 3; ++i)
                  EXPECT_FLOAT_EQ (p.hits->hits[i].velocity, expected[i]) << i;
          } },
        { "sequence fields round to the nearest step", nothing,
          [] (juce::XmlElement& before) { before.setAttribute ("seq", "2.6,30,-2.5,3.5,nan"); },
          [] (LofterisAudioProcessor& p) {
              // From 2.6, 30, -2.5, 3.5 and nan, the expected steps are 3, 30, -2, 4 and 0, and
              // the sixth step, which is absent from the string, is also 0.
              const int expected[] = { 3, 30, -2, 4, 0, 0 };
              for (int i = 0; i < 6; ++i)
                  EXPECT_EQ (p.seqSteps[i].load(), expected[i]) << i;
          } },
        { "a hit-rate lane of another length leaves the preset's lane", nothing,
          [] (juce::XmlElement& before) { before.setAttribute ("lane_hitRate", repeated ("0.100", 1023)); },
          [] (LofterisAudioProcessor& p) { EXPECT_EQ (laneValue (p, laneHitRate, 1), 0.5f); } },
        { "missing indices and flags read -1 and off", nothing,
          [] (juce::XmlElement& before) {
              // With these attributes removed from the saved state, the restore should read both
              // indices as -1 and the custom flag as off.
              for (const auto* name : { "seqPattern", "midiMelody", "custom_hitRate" })
                  before.removeAttribute (name);
          },
          [] (LofterisAudioProcessor& p) {
              EXPECT_EQ (p.seqPatternIndex, -1);
              EXPECT_EQ (p.melodyIndex, -1);
              EXPECT_FALSE (p.laneCustom[laneHitRate].load());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LockRig rig;
        // Only the pattern group is locked.
        rig.mine->locks[lockGroup::patternAndSequence] = true;
        c.arrange (*rig.mine);
        const auto before = rig.mine->stateXml (false);
        // The edit changes the saved state, not the processor, so only the restore sees it.
        c.edit (*before);

        rig.mine->applyStateXml (*rig.presetState(), true);
        rig.mine->applyLockedSections (*before);
        c.check (*rig.mine);
    }
}

TEST (LockGroups, SoundRestoreKeepsUnchangedSlotsAndNeverOpensAPipe)
{
    fixtures::ScratchFolder files;
    // BlockingPipe places a pipe at pipe.wav, and finishesWithin needs the restore to return
    // within three seconds, so the restore must not open it.
    BlockingPipe pipe (files["pipe.wav"]);
    ASSERT_TRUE (pipe.made);

    LockRig rig;
    // Slot 1 now names sound 3 in both, so the restore can keep the sample the preset load already
    // made.
    rig.other->selectBuiltinSample (1, 3);  // slot 1 names the same sound in both
    rig.mine->locks[lockGroup::sounds] = true;

    auto before = rig.mine->stateXml (false);
    const auto missing = "file:" + files["gone.wav"].getFullPathName();
    const auto piped = "file:" + files["pipe.wav"].getFullPathName();
    // Slot 3 points at a file that does not exist, slot 4 at the pipe, and the saved slot count
    // becomes 5.
    before->setAttribute ("slot3", missing);
    before->setAttribute ("slot4", piped);
    before->setAttribute ("slots", 5);

    const auto preset = rig.presetState();
    rig.mine->applyStateXml (*preset, true);
    // The sample object after the preset load; the restore is expected to leave this same pointer
    // in place.
    const auto keptSample = rig.mine->slotSamples[1];
    ASSERT_NE (keptSample, nullptr);

    EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (3), [&] { rig.mine->applyLockedSections (*before); }));

    EXPECT_EQ (rig.mine->slotSamples[1], keptSample) << "not loaded again";
    EXPECT_EQ (rig.mine->slotRefs[2], "") << "emptied as before the load";
    EXPECT_EQ (rig.mine->slotSamples[2], nullptr);
    for (const auto& [slot, reference] : { std::pair (3, missing), std::pair (4, piped) })
    {
        EXPECT_EQ (rig.mine->slotRefs[slot], reference) << "the reference survives the next save";
        EXPECT_EQ (rig.mine->slotSamples[(size_t) slot], nullptr);
    }
    EXPECT_EQ (rig.mine->slotCount, 5);
}

TEST (LockGroups, ChopAndSidechainRestoreEdges)
{
    {
        LockRig rig;
        // mine has no chops and the preset has an empty pattern; restoring the locked group is
        // expected to remove the preset's chops.
        rig.mine->setChops (nullptr);
        rig.other->setChops (std::make_shared<lft::ChopPattern>());
        rig.mine->locks[lockGroup::chopsAndTapeStop] = true;
        rig.loadPreset (*rig.presetState());
        EXPECT_EQ (rig.mine->chops, nullptr) << "the preset's chops are removed";
    }
    {
        LockRig rig;
        rig.mine->locks[lockGroup::sidechain] = true;
        auto before = rig.mine->stateXml (false);
        // sc1 gets 255 values, fewer than a curve holds, since index 255 exists; that curve is
        // expected to keep the preset's shape.
        before->setAttribute ("sc1", repeated ("0.250", 255));
        rig.mine->applyStateXml (*rig.presetState(), true);
        rig.mine->applyLockedSections (*before);
        EXPECT_EQ (rig.mine->sidechainShapes[1][0].load(), 1.0f) << "the preset's curve stays";
        EXPECT_EQ (rig.mine->sidechainShapes[0][255].load(), 1.0f) << "a whole curve comes back";
        // The shaper index is expected to return to mine's -1.
        EXPECT_EQ (rig.mine->shaperPresetIndex, -1);
    }
}
