/*
 * Unit tests for the processor's lane-LFO setters, for LFO, sequence and sidechain presets, for
 * state round trips, and for baking an LFO into its lane. NotifiedIds records which parameter ids
 * reached host listeners, so a test can tell which fields a setter wrote through the parameter
 * system and which it left alone. Most checks read a setter's effect three ways: through getters
 * or plain, through the ids notified, and through laneParamsVersion rising by exactly one. The
 * played helper snapshots parameters and curves and evaluates each lane through the engine. This
 * lets the bake tests compare what a lane plays before and after.
 */
#include "ProcessorFixtures.h"
#include "StateFixtures.h"
#include "content/FactoryMelodies.h"
#include "content/LfoPresets.h"
#include "content/SequenceRows.h"
#include "content/ShaperPresets.h"
#include "engine/LaneEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{

// The ids of every parameter whose change reached the host's listeners.
struct NotifiedIds : juce::AudioProcessorListener
{
    // Registers in the constructor and unregisters in the destructor, so it must not outlive the
    // processor it holds by reference.
    explicit NotifiedIds (LofterisAudioProcessor& processor) : p (processor) { p.addListener (this); }
    ~NotifiedIds() override { p.removeListener (this); }

    // Maps the host's parameter index back to the parameter's id; parameters without an id are
    // skipped.
    void audioProcessorParameterChanged (juce::AudioProcessor* proc, int index, float) override
    {
        if (auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (proc->getParameters()[index]))
            ids.insert (param->paramID);
    }
    // Changes that are not parameter changes are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool has (const juce::String& id) const { return ids.count (id) > 0; }

    LofterisAudioProcessor& p;
    std::set<juce::String> ids;
};

// Compares every field the tests set; floats are compared exactly.
bool sameLfo (const LaneLfo& a, const LaneLfo& b)
{
    return a.on == b.on && a.sync == b.sync && a.shape == b.shape && a.rate == b.rate && a.depth == b.depth
           && a.ramp == b.ramp && a.rateTo == b.rateTo && a.curve == b.curve;
}

// ramp, rateTo and curve keep LaneLfo's defaults.
LaneLfo makeLfo (bool on, bool sync, int shape, float rate, float depth)
{
    LaneLfo lfo;
    lfo.on = on;
    lfo.sync = sync;
    lfo.shape = shape;
    lfo.rate = rate;
    lfo.depth = depth;
    return lfo;
}

// What a lane plays at x = i / 1023, as the engine evaluates it.
std::vector<float> played (const LofterisAudioProcessor& p, int lane)
{
    EngineParams params;
    p.snapshotParams (params);
    // The curves are copied once and reused for all laneSize points.
    const auto curves = std::make_unique<LaneCurves> (p.laneCurves());
    const double bpm = p.hostBpm.load();

    std::vector<float> out;
    for (int i = 0; i < laneSize; ++i)
    {
        const double x = (double) i / (laneSize - 1);
        // The build value is computed first at each x, because every other lane's value takes it
        // as an input.
        const float w = params.buildValueAt (*curves, x, bpm);
        out.push_back (lane == laneIndex::build ? w : params.laneValue (*curves, lane, x, w, bpm));
    }
    return out;
}

std::vector<float> stored (const LofterisAudioProcessor& p, int lane)
{
    std::vector<float> out;
    for (int i = 0; i < laneSize; ++i)
        out.push_back (p.lanes[lane][i].load());
    return out;
}

// Fills the lane from shape(x) at x = i / 1023, tells the audio callback, and marks the lane
// custom so the drawn values play.
void drawLane (LofterisAudioProcessor& p, int lane, float (*shape) (float))
{
    for (int i = 0; i < laneSize; ++i)
        p.lanes[lane][i].store (shape ((float) i / (laneSize - 1)));
    p.laneValuesChanged (lane);
    p.laneCustom[lane].store (true);
}
} // namespace

TEST (LaneLfoSetters, SetAndGetHoldLanesAndFieldsToTheirRanges)
{
    LofterisAudioProcessor p;

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        // Shape 12 is out of range and comes back as 8; curve 3 comes back as 1.
        auto lfo = makeLfo (true, false, 12, 0.4f, 0.5f);
        lfo.curve = 3.0f;
        p.setLaneLfo (2, lfo);

        const auto back = p.getLaneLfo (2);
        EXPECT_EQ (back.shape, 8);
        EXPECT_FLOAT_EQ (back.curve, 1.0f);
        EXPECT_TRUE (back.on);
        EXPECT_FALSE (back.sync);
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
        // Each field of lane 2's LFO goes through a parameter named lfo_hp_ plus the field name,
        // and a full set notifies all eight.
        for (const char* field : { "on", "sync", "ramp", "shape", "rate", "depth", "to", "curve" })
            EXPECT_TRUE (notified.has (juce::String ("lfo_hp_") + field)) << field;
    }

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        const auto before = p.getLaneLfo (14);
        // Lanes 15 and -1 are refused: no notification, no version change, and lane 14 is
        // unchanged.
        p.setLaneLfo (15, makeLfo (true, true, 3, 0.9f, 0.9f));
        p.setLaneLfo (-1, makeLfo (true, true, 3, 0.9f, 0.9f));
        EXPECT_TRUE (notified.ids.empty());
        EXPECT_EQ (p.laneParamsVersion.load(), version);
        EXPECT_TRUE (sameLfo (p.getLaneLfo (14), before));
    }

    p.setLaneLfo (14, makeLfo (true, true, 6, 0.25f, 0.3f));
    // A get past the last lane returns lane 14's LFO.
    EXPECT_TRUE (sameLfo (p.getLaneLfo (20), p.getLaneLfo (14)));
    EXPECT_EQ (p.getLaneLfo (20).shape, 6);
}

TEST (LaneLfoSetters, ChangesOnlyWritesTheFieldsThatDifferAndNothingElse)
{
    LofterisAudioProcessor p;
    auto lfo = makeLfo (true, false, 3, 0.4f, 0.5f);
    p.setLaneLfo (2, lfo);

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        // With the third argument true, a record equal to the stored one writes nothing and leaves
        // the version as it was.
        p.setLaneLfo (2, lfo, true);
        EXPECT_TRUE (notified.ids.empty());
        EXPECT_EQ (p.laneParamsVersion.load(), version);
    }

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        lfo.depth = 0.75f;
        lfo.curve = 7.0f;  // held to +1
        lfo.rate = std::numeric_limits<float>::infinity();  // leaves the rate as it was
        p.setLaneLfo (2, lfo, true);
        // Only the two fields that differ after clamping are notified; the infinite rate is
        // skipped.
        EXPECT_EQ (notified.ids, (std::set<juce::String> { "lfo_hp_depth", "lfo_hp_curve" }));
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
        const auto back = p.getLaneLfo (2);
        EXPECT_FLOAT_EQ (back.depth, 0.75f);
        EXPECT_FLOAT_EQ (back.curve, 1.0f);
        EXPECT_FLOAT_EQ (back.rate, 0.4f);
    }

    // The glitch lane's LFO has no parameters: it takes the whole record.
    const int version = p.laneParamsVersion.load();
    p.setLaneLfo (12, makeLfo (true, true, 6, 0.25f, 0.3f), true);
    // The version still rises once, and every field is stored as given.
    EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
    EXPECT_TRUE (sameLfo (p.getLaneLfo (12), makeLfo (true, true, 6, 0.25f, 0.3f)));
}

// The only test that copies: the clipboard lives as long as the process.
TEST (LaneLfoSetters, ClipboardIsSharedAndPasteSwitchesTheLfoOn)
{
    LofterisAudioProcessor a, b;
    const auto untouched = b.getLaneLfo (4);

    // The clipboard is shared across the process and may already hold an LFO from an earlier test,
    // so an empty paste is checked only when it is empty.
    if (! a.hasLaneLfoClipboard())
    {
        const int version = b.laneParamsVersion.load();
        b.pasteLaneLfo (4);
        EXPECT_TRUE (sameLfo (b.getLaneLfo (4), untouched));
        EXPECT_EQ (b.laneParamsVersion.load(), version);
    }

    auto copied = makeLfo (false, false, 5, 0.61f, 0.42f);
    copied.ramp = true;
    copied.rateTo = 0.8f;
    copied.curve = -0.5f;
    a.setLaneLfo (7, copied);
    // Copying from a and then checking b shows that instances share the clipboard.
    a.copyLaneLfo (7);
    a.copyLaneLfo (15);  // outside the lanes: the clipboard keeps lane 7's LFO
    EXPECT_TRUE (a.hasLaneLfoClipboard());
    EXPECT_TRUE (b.hasLaneLfoClipboard());

    NotifiedIds notified (b);
    const int version = b.laneParamsVersion.load();
    // Paste copies every field but sets on to true, even though the copied LFO was off. Lane 4's
    // switch is the parameter lfo_reverb_on.
    b.pasteLaneLfo (4);
    auto expected = a.getLaneLfo (7);
    expected.on = true;
    EXPECT_TRUE (sameLfo (b.getLaneLfo (4), expected));
    EXPECT_TRUE (notified.has ("lfo_reverb_on"));
    EXPECT_EQ (b.laneParamsVersion.load(), version + 1);

    b.pasteLaneLfo (15);  // nothing to paste into
    EXPECT_EQ (b.laneParamsVersion.load(), version + 1);
}

TEST (LaneLfoSetters, LanePresetSetsTheLfoAndMovesTheLaneAsItPlays)
{
    struct PresetCase { int preset; bool sync; int shape; float rate; float depth; };
    const PresetCase cases[] = {
        { 13, true, 0, 4.0f / 9.0f, 0.7f },  // "Wobble 1/8T": rate step 4
        { 15, false, 0, 0.35f, 0.35f },      // "Drift 0.3 Hz": its free rate
        { 3, true, 2, 5.0f / 9.0f, 0.9f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        LofterisAudioProcessor p;
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        // In all three cases the preset sets every field of lane 3's LFO: ramp off, rateTo 5/9 and
        // curve 0. The changes are notified through the lfo_lp_ parameters.
        p.applyLfoPreset (3, c.preset);

        const auto lfo = p.getLaneLfo (3);
        EXPECT_TRUE (lfo.on);
        EXPECT_EQ (lfo.sync, c.sync);
        EXPECT_EQ (lfo.shape, c.shape);
        EXPECT_NEAR (lfo.rate, c.rate, 1e-6f);
        EXPECT_NEAR (lfo.depth, c.depth, 1e-6f);
        EXPECT_FALSE (lfo.ramp);
        EXPECT_NEAR (lfo.rateTo, 5.0f / 9.0f, 1e-6f);
        EXPECT_EQ (lfo.curve, 0.0f);
        EXPECT_TRUE (notified.has ("lfo_lp_rate"));
        EXPECT_TRUE (notified.has ("lfo_lp_on"));
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
    }

    // "Saw Up 1/4" on a fully open LP lane: one ramp per beat dipping the lane by up to 0.6.
    LofterisAudioProcessor p;
    p.masterOn.set (0.0f);
    p.setParam ("dryWet", 1.0f);
    p.enableLane (3);
    // The LP lane is drawn fully open at 1, so any dip in its value comes from the LFO.
    drawLane (p, 3, [] (float) { return 1.0f; });
    p.applyLfoPreset (3, 7);

    EngineParams params;
    p.snapshotParams (params);
    const auto curves = std::make_unique<LaneCurves> (p.laneCurves());
    const double beats = params.buildBeats();
    // The saw ramps once per beat, so the lane is 1 - (1 - phase) * 0.6. At beat 1.75 the phase is
    // 0.75, giving 1 - 0.25 * 0.6 = 0.85; at 0.25 it gives 0.55.
    for (const double beat : { 0.25, 0.5, 1.75, 3.0 })
    {
        const double phase = beat - std::floor (beat);
        const float expected = 1.0f - (1.0f - (float) phase) * 0.6f;
        // x is the beat divided by the build length in beats, evaluated at 128 BPM.
        EXPECT_NEAR (params.laneValue (*curves, 3, beat / beats, 1.0f, 128.0), expected, 1e-4f) << beat;
    }

    // Neither an unknown preset nor an unknown lane changes anything.
    NotifiedIds notified (p);
    const int version = p.laneParamsVersion.load();
    // Presets 18 and -1 and lanes 15 and -2 are all refused.
    p.applyLfoPreset (3, 18);
    p.applyLfoPreset (3, -1);
    p.applyLfoPreset (15, 0);
    p.applyLfoPreset (-2, 0);
    EXPECT_TRUE (notified.ids.empty());
    EXPECT_EQ (p.laneParamsVersion.load(), version);
}

TEST (LaneLfoSetters, MainLfoPresetSetsTheMainLfoAndItsLanes)
{
    LofterisAudioProcessor p;
    p.setParam ("on_lfoDepth", 0.0f);
    p.enableLane (11);  // a drawn LFO-rate lane
    for (int i = 0; i < laneSize; ++i)
        p.lanes[10][i].store (0.2f);
    p.lanePointsValid[10] = true;
    p.laneShape[10] = 4;

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        p.applyLfoPreset (-1, 5);  // "Pump 1/4"

        // The preset writes the main LFO's parameters: shape 8, synced, depth 0.8, and from and to
        // both at 2/9.
        EXPECT_EQ (plain (p, "lfoShape"), 8.0f);
        EXPECT_EQ (plain (p, "lfoSync"), 1.0f);
        EXPECT_NEAR (plain (p, "lfoDepth"), 0.8f, 1e-6f);
        EXPECT_NEAR (plain (p, "lfoFrom"), 2.0f / 9.0f, 1e-6f);
        EXPECT_NEAR (plain (p, "lfoTo"), 2.0f / 9.0f, 1e-6f);
        for (const char* id : { "lfoShape", "lfoSync", "lfoDepth", "lfoFrom", "lfoTo", "on_lfoDepth" })
            EXPECT_TRUE (notified.has (id)) << id;

        EXPECT_FALSE (p.laneCustom[11].load());  // follows "lfoFrom" .. "lfoTo" again
        EXPECT_FALSE (p.lanePointsValid[11]);
        EXPECT_TRUE (p.laneOn[10].isOn());
        EXPECT_TRUE (p.laneCustom[10].load());
        // Lane 10 is switched on, made custom and filled with 1, and its cache and shape name are
        // cleared.
        for (int i = 0; i < laneSize; ++i)
            ASSERT_EQ (p.lanes[10][i].load(), 1.0f) << i;
        EXPECT_FALSE (p.lanePointsValid[10]);
        EXPECT_EQ (p.laneShape[10], -1);
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
    }

    // "Stretch 2 kHz": a free rate, and the LFO-rate lane drawn with the stretch curve over 0..1.
    p.applyLfoPreset (-1, 17);
    // A free rate: lfoSync is off and from and to are both 0.3. Lane 11 becomes custom, with its
    // point cache invalid.
    EXPECT_EQ (plain (p, "lfoSync"), 0.0f);
    EXPECT_NEAR (plain (p, "lfoFrom"), 0.3f, 1e-6f);
    EXPECT_NEAR (plain (p, "lfoTo"), 0.3f, 1e-6f);
    EXPECT_TRUE (p.laneCustom[11].load());
    EXPECT_FALSE (p.lanePointsValid[11]);
    struct Point { int index; float value; };
    // Samples of the stretch curve: index 256 gives 2 * 256 / 1023 ≈ 0.5005, index 550 (x ≈ 0.538)
    // gives about 0.981, index 640 (x ≈ 0.626) gives about 0.943, and the ends give 0 and 1.
    for (const auto& point : { Point { 0, 0.0f }, Point { 256, 2.0f * 256 / 1023 }, Point { 550, 1.0f - 0.06f * (550.0f / 1023 - 0.5f) / 0.12f },
                               Point { 640, 0.94f + 0.06f * (640.0f / 1023 - 0.62f) / 0.13f }, Point { 1023, 1.0f } })
        EXPECT_NEAR (p.lanes[11][point.index].load(), point.value, 1e-4f) << point.index;
}

TEST (SequenceSetters, RowsAndStepsFollowTheTableAndSwitchTheSequencer)
{
    LofterisAudioProcessor p;

    struct RowCase { int row; int storedRow; bool seqOn; };
    // Rows above the table are held to 32 and rows below it to 0. In these cases seqOn is off only
    // for row 0.
    const RowCase rows[] = {
        { 5, 5, true },
        { 0, 0, false },
        { 40, 32, true },   // held to a real row, so the saved index names one
        { 12, 12, true },
        { -3, 0, false },
    };
    for (const auto& c : rows)
    {
        SCOPED_TRACE (c.row);
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        // Each call rewrites every step from seqPatternRow, stores the row index, notifies seqOn
        // and raises the version once.
        p.applySeqPreset (c.row);
        const auto expected = seqPatternRow (c.storedRow);
        for (int i = 0; i < numSeqSteps; ++i)
            EXPECT_EQ (p.seqSteps[i].load(), expected[(size_t) i]) << i;
        EXPECT_EQ (p.seqPatternIndex, c.storedRow);
        EXPECT_EQ (plain (p, "seqOn"), c.seqOn ? 1.0f : 0.0f);
        EXPECT_TRUE (notified.has ("seqOn"));
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
    }

    p.applySeqPreset (3);
    struct StepCase { int step; int semitones; int stepChanged; int expected; };
    // Semitones are held to ±24, so 30 becomes 24 and -30 becomes -24. A step outside 0..15 writes
    // no step.
    const StepCase steps[] = {
        { 3, 30, 3, 24 },
        { 0, -30, 0, -24 },
        { 15, -5, 15, -5 },
        { 16, 5, -1, 0 },   // no such step: only marks the sequence edited
        { -1, 5, -1, 0 },
    };
    for (const auto& c : steps)
    {
        SCOPED_TRACE (c.step);
        // The row index is reset each time, so a -1 afterwards shows that the step edit cleared
        // it.
        p.seqPatternIndex = 3;
        int before[numSeqSteps];
        for (int i = 0; i < numSeqSteps; ++i)
            before[i] = p.seqSteps[i].load();
        const int version = p.laneParamsVersion.load();

        p.setSeqStep (c.step, c.semitones);

        for (int i = 0; i < numSeqSteps; ++i)
            EXPECT_EQ (p.seqSteps[i].load(), i == c.stepChanged ? c.expected : before[i]) << i;
        EXPECT_EQ (p.seqPatternIndex, -1);
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);
    }
}

TEST (SidechainSetters, ShapePresetStoresItsCurvesAndSettings)
{
    LofterisAudioProcessor p;

    {
        NotifiedIds notified (p);
        const int version = p.laneParamsVersion.load();
        p.applySidechainPreset (11);  // "Bass Duck, Mids Breathe"

        // The expected curves come from the same table the preset reads.
        ShaperCurves expected;
        makeShaperCurves (11, expected);
        for (int band = 0; band < 3; ++band)
            for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
                ASSERT_EQ (p.sidechainShapes[band][i].load(), expected[band][i]) << band << " " << i;

        struct Expected { const char* id; float value; };
        for (const auto& e : { Expected { "scOn", 1.0f }, Expected { "scMulti", 1.0f }, Expected { "scLen", 2.0f },
                               Expected { "bandLow", 140.0f }, Expected { "bandHigh", 3000.0f }, Expected { "scDepth0", 1.0f },
                               Expected { "scDepth1", 0.5f }, Expected { "scDepth2", 0.2f } })
        {
            EXPECT_NEAR (plain (p, e.id), e.value, 1e-4f) << e.id;
            EXPECT_TRUE (notified.has (e.id)) << e.id;
        }
        EXPECT_EQ (p.shaperPresetIndex, 11);
        EXPECT_EQ (p.laneParamsVersion.load(), version + 1);

        // The band split is also the engine's crossover pair.
        EngineParams params;
        p.snapshotParams (params);
        EXPECT_NEAR (params.bandLow, 140.0f, 1e-3f);
        EXPECT_NEAR (params.bandHigh, 3000.0f, 1e-3f);
    }

    // Preset 19 sets a single band, a length of 1 and bandLow 150.
    p.applySidechainPreset (19);
    EXPECT_EQ (plain (p, "scMulti"), 0.0f);
    EXPECT_EQ (plain (p, "scLen"), 1.0f);
    EXPECT_NEAR (plain (p, "bandLow"), 150.0f, 1e-3f);

    NotifiedIds notified (p);
    const int version = p.laneParamsVersion.load();
    const float kept = p.sidechainShapes[0][128].load();
    // Presets 22 and -1 are refused: nothing is notified, and the version, preset index and curves
    // are kept.
    p.applySidechainPreset (22);
    p.applySidechainPreset (-1);
    EXPECT_TRUE (notified.ids.empty());
    EXPECT_EQ (p.laneParamsVersion.load(), version);
    EXPECT_EQ (p.shaperPresetIndex, 19);
    EXPECT_EQ (p.sidechainShapes[0][128].load(), kept);
}

TEST (SidechainSetters, NewInstanceStartsFromClassicPumpAndMelodyZero)
{
    LofterisAudioProcessor p;
    ShaperCurves pump;
    // A new processor's curves equal shaper preset 0, and its melody matches melodyPattern 0.
    makeShaperCurves (0, pump);
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            ASSERT_EQ (p.sidechainShapes[band][i].load(), pump[band][i]) << band << " " << i;

    ASSERT_NE (p.notes, nullptr);
    EXPECT_EQ (p.notes->bars, melodyPattern (0).bars);
    EXPECT_EQ (p.notes->notes.size(), melodyPattern (0).notes.size());
}

TEST (SidechainSetters, SequenceShapesAndMelodySurviveAStateRoundTrip)
{
    LofterisAudioProcessor first, second;
    // first carries sequence row 20 with step 5 edited to -9, plus shaper preset 16. second holds
    // other values, all of which the restore must replace.
    first.applySeqPreset (20);
    first.setSeqStep (5, -9);
    first.applySidechainPreset (16);

    second.applySeqPreset (2);
    second.applySidechainPreset (12);
    second.setNotes (std::make_shared<const lft::NotePattern> (melodyPattern (7)));

    // Loads first's saved chunk into second.
    restore (second, chunkOf (first));

    for (int i = 0; i < numSeqSteps; ++i)
        EXPECT_EQ (second.seqSteps[i].load(), first.seqSteps[i].load()) << i;
    EXPECT_EQ (second.seqSteps[5].load(), -9);
    // The step edit left first's row index at -1, and the -1 survives the round trip.
    EXPECT_EQ (second.seqPatternIndex, -1);
    EXPECT_EQ (plain (second, "seqOn"), 1.0f);
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            ASSERT_NEAR (second.sidechainShapes[band][i].load(), first.sidechainShapes[band][i].load(), 5e-4f) << band << " " << i;
    EXPECT_EQ (second.shaperPresetIndex, 16);
    EXPECT_EQ (plain (second, "scLen"), 4.0f);

    // first never set a melody, so second's melody 7 is replaced by the default melody 0.
    const auto melody = melodyPattern (0);
    ASSERT_NE (second.notes, nullptr);
    EXPECT_EQ (second.notes->bars, melody.bars);
    ASSERT_EQ (second.notes->notes.size(), melody.notes.size());
    for (size_t i = 0; i < melody.notes.size(); ++i)
    {
        EXPECT_NEAR (second.notes->notes[i].start, melody.notes[i].start, 1e-4);
        EXPECT_EQ (second.notes->notes[i].pitch, melody.notes[i].pitch);
    }
}

TEST (LaneLfoBake, BakedLanesPlayAsBeforeWithTheirLfoOff)
{
    LofterisAudioProcessor p;
    p.setParam ("dryWet", 0.6f);
    p.masterOn.set (1.0f);
    // The build lane is drawn as 0.2 + 0.7 x², and the other lanes with simple curves.
    drawLane (p, laneIndex::build, [] (float x) { return 0.2f + 0.7f * x * x; });
    for (const int lane : { 1, 3, 8 })
        p.enableLane (lane);
    drawLane (p, 1, [] (float x) { return 0.5f + 0.3f * std::sin (7.0f * x); });
    drawLane (p, 3, [] (float x) { return 1.0f - 0.5f * x; });
    drawLane (p, 8, [] (float x) { return 0.3f + 0.6f * x; });
    p.laneCustom[laneIndex::lfoRate].store (false);  // plays its default line
    p.laneCustom[laneIndex::hitRate].store (false);

    // LFOs on the build lane and five other lanes, mixing synced and free rates and several
    // shapes.
    p.setLaneLfo (0, makeLfo (true, true, 4, 2.0f / 9.0f, 0.5f));
    p.setLaneLfo (1, makeLfo (true, true, 0, 3.0f / 9.0f, 0.8f));
    p.setLaneLfo (3, makeLfo (true, true, 1, 5.0f / 9.0f, 0.7f));
    p.setLaneLfo (8, makeLfo (true, true, 2, 2.0f / 9.0f, 1.0f));
    p.setLaneLfo (11, makeLfo (true, false, 0, 0.4f, 0.6f));
    p.setLaneLfo (13, makeLfo (true, true, 7, 4.0f / 9.0f, 0.5f));

    const int lanesToBake[] = { 1, 3, 8, 11, 13, 0 };
    std::vector<std::vector<float>> before;
    // What each lane plays before any bake, evaluated through the engine.
    for (const int lane : lanesToBake)
        before.push_back (played (p, lane));

    for (size_t n = 0; n < std::size (lanesToBake); ++n)
    {
        const int lane = lanesToBake[n];
        SCOPED_TRACE (lane);
        // A valid cache and named shapes are set so the bake must clear them.
        p.lanePointsValid[lane] = true;
        p.laneShape[lane] = 3;
        p.buildShape = 3;

        p.bakeLfoToLane (lane);

        EXPECT_FALSE (p.getLaneLfo (lane).on);
        EXPECT_FALSE (p.lanePointsValid[lane]);
        EXPECT_EQ (p.laneShape[lane], -1);
        // Only baking the build lane clears buildShape.
        EXPECT_EQ (p.buildShape, lane == 0 ? -1 : 3);
        // Every baked lane except the build lane must end up custom, so the baked values play.
        EXPECT_TRUE (p.laneCustom[lane].load() || lane == 0);

        const auto after = played (p, lane);
        for (int i = 0; i < laneSize; ++i)
            ASSERT_NEAR (after[(size_t) i], before[n][(size_t) i], 2e-5f) << "value " << i;

        const auto once = stored (p, lane);
        // A second bake, with the LFO already off, leaves the values as they are.
        p.bakeLfoToLane (lane);
        const auto twice = stored (p, lane);
        for (int i = 0; i < laneSize; ++i)
            ASSERT_NEAR (twice[(size_t) i], once[(size_t) i], 1e-6f) << "second bake, value " << i;
    }

    // Every baked lane still plays as it did before any bake.
    for (size_t n = 0; n < std::size (lanesToBake); ++n)
    {
        // Later bakes must not have changed what an earlier baked lane plays.
        const auto now = played (p, lanesToBake[n]);
        for (int i = 0; i < laneSize; ++i)
            ASSERT_NEAR (now[(size_t) i], before[n][(size_t) i], 2e-5f) << "lane " << lanesToBake[n] << " value " << i;
    }
}

TEST (LaneLfoBake, LaneWithoutAnActiveLfoAndLanesOutsideTheStore)
{
    LofterisAudioProcessor p;
    p.setParam ("dryWet", 0.5f);
    p.enableLane (4);
    drawLane (p, 4, [] (float x) { return 0.8f * x; });
    // With no LFO on lane 4, a bake keeps the values but still drops the point cache.
    p.lanePointsValid[4] = true;
    const auto values = stored (p, 4);

    p.bakeLfoToLane (4);  // the curve plays as it is; dry/wet stays the engine's business
    const auto baked = stored (p, 4);
    for (int i = 0; i < laneSize; ++i)
        ASSERT_NEAR (baked[(size_t) i], values[(size_t) i], 1e-6f) << i;
    EXPECT_FALSE (p.lanePointsValid[4]);

    NotifiedIds notified (p);
    const int version = p.laneParamsVersion.load();
    // Lanes outside the store are refused without notification or a version change.
    p.bakeLfoToLane (15);
    p.bakeLfoToLane (-1);
    EXPECT_TRUE (notified.ids.empty());
    EXPECT_EQ (p.laneParamsVersion.load(), version);
}
