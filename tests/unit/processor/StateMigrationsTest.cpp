/*
 * Checks that older state layouts are recognised and converted on load. migrationsFor
 * (stateLayoutOf (element)) names the steps a layout needs, in the order they run. Restoring such
 * a state is expected to apply those steps to lanes, parameters, LFOs and slots. Most older
 * layouts come from editing the processor's current state: a lane model or offset model is set or
 * dropped, or a parameter or attribute is removed. The first layout is instead built from scratch.
 * The expectations are worked numbers of each step, and a parameter the state leaves out must keep
 * its value over repeated loads.
 */
#include "ProcessorFixtures.h"
#include "StateFixtures.h"
#include "processor/StateMigrations.h"

#include <functional>

using namespace processor_fixtures;
using namespace state_fixtures;

namespace
{
// Starts from the processor's own current-layout state and lets the edit turn it into an older
// layout; the caller owns the result.
std::unique_ptr<juce::XmlElement> currentState (LofterisAudioProcessor& p,
                                                const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = p.stateXml (false);
    edit (*xml);
    return xml;
}

// Sets the value attribute on the PARAM child that paramChild gives for the id.
void addParam (juce::XmlElement& state, const juce::String& id, double value)
{
    paramChild (state, id).setAttribute ("value", value);
}

// A state of the first layout, written from its description: no layout numbers, the build
// lane in "curve", lane switches and lane LFOs as attributes, the first slot's file in
// "sample", and no masterOn or lane LFO parameters. Amounts in the old units: the pitch lane
// unipolar over a 7-semitone range, a volume range that the lane used down to silence.
std::unique_ptr<juce::XmlElement> firstLayoutState (const juce::File& sample)
{
    // Has no laneModel or offsetModel, so every step gated on those markers applies.
    auto state = std::make_unique<juce::XmlElement> ("Lofteris");
    const std::pair<const char*, double> params[] = {
        { "pattern", 3 }, { "length", 3 }, { "offset", 4 }, { "pitch", 7 }, { "pitchAmt", 0.3 },
        { "hp", 0.5 }, { "lp", 0.3 }, { "reverb", 0 }, { "delay", 0 }, { "volStart", -9 }, { "gate", 0 },
        { "width", 0 }, { "lfoDepth", 0 }, { "tk_lo_hp", 0.2 }, { "mod1Target", 0 }, { "mod1Depth", 0.5 },
        { "mod2Target", 4 }, { "mod2Depth", 0.5 },
    };
    // Each pair becomes a PARAM child in the old units.
    for (const auto& [id, value] : params)
        addParam (*state, id, value);

    // Two-point lists are spread over the whole lane, so "0,1" gives a build lane rising from 0 to
    // 1.
    state->setAttribute ("curve", "0,1");
    state->setAttribute ("lane_pitch", "1,1");
    state->setAttribute ("lane_width", "0,0.5");
    state->setAttribute ("custom_width", "1");
    state->setAttribute ("on_hp", "1");
    state->setAttribute ("on_lp", "0");
    // The old LFO entry has the name and five fields and no ramp fields.
    state->setAttribute ("laneLfos", "pitch:1:1:2:0.2222:0.6000");
    // Pattern 3 over 8 bars, with hits at beats 0 and 4 and a hold of 2 on the first; step E needs
    // that held hit.
    state->setAttribute ("hits", "3;8;0:2,4");
    state->setAttribute ("sample", sample.getFullPathName());
    return state;
}
} // namespace

TEST (StateMigrations, EachLayoutRunsOnlyTheStepsItNeeds)
{
    // Turns a list of names into the StringArray that migrationsFor returns; {} means no steps.
    const auto named = [] (std::initializer_list<const char*> names) { return juce::StringArray (names); };
    LofterisAudioProcessor p;

    struct Case
    {
        const char* layout;
        std::function<void (juce::XmlElement&)> edit;
        juce::StringArray steps;
    };
    // Lane model 6 is current and 7 is newer, so neither needs steps. Each lower model adds steps:
    // 5 needs F; 4 needs E and F; 3 adds C; 2 adds B. Model 0, or no marker at all, takes A in
    // place of B. The offset model and each missing parameter or attribute trigger one independent
    // step.
    const Case cases[] = {
        { "current", [] (juce::XmlElement&) {}, {} },
        { "lane model 7", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 7); }, {} },
        { "lane model 5", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 5); }, named ({ "F: filter lanes softened" }) },
        { "lane model 4", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 4); },
          named ({ "E: slots of held hits loop", "F: filter lanes softened" }) },
        { "lane model 3", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 3); },
          named ({ "C: width lane re-centred", "E: slots of held hits loop", "F: filter lanes softened" }) },
        { "lane model 2", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 2); },
          named ({ "B: volume lane rescaled", "C: width lane re-centred", "E: slots of held hits loop",
                   "F: filter lanes softened" }) },
        { "lane model 0", [] (juce::XmlElement& x) { x.setAttribute ("laneModel", 0); },
          named ({ "A: lanes finalised from amounts", "C: width lane re-centred", "E: slots of held hits loop",
                   "F: filter lanes softened" }) },
        { "no lane model", [] (juce::XmlElement& x) { x.removeAttribute ("laneModel"); },
          named ({ "A: lanes finalised from amounts", "C: width lane re-centred", "E: slots of held hits loop",
                   "F: filter lanes softened" }) },
        { "offset model 1", [] (juce::XmlElement& x) { x.setAttribute ("offsetModel", 1); }, named ({ "grid offset remapped" }) },
        { "no offset model", [] (juce::XmlElement& x) { x.removeAttribute ("offsetModel"); }, named ({ "grid offset remapped" }) },
        { "no lane_build", [] (juce::XmlElement& x) { x.removeAttribute ("lane_build"); }, named ({ "build lane read from curve" }) },
        { "no masterOn", [] (juce::XmlElement& x) { removeParam (x, "masterOn"); }, named ({ "lane switches read from attributes" }) },
        { "no lfo_build_on", [] (juce::XmlElement& x) { removeParam (x, "lfo_build_on"); }, named ({ "lane LFOs read from laneLfos" }) },
        { "no slot0", [] (juce::XmlElement& x) { x.removeAttribute ("slot0"); }, named ({ "first slot read from sample" }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (migrationsFor (stateLayoutOf (*currentState (p, c.edit))), c.steps) << c.layout;

    fixtures::ScratchFolder files;
    // For the first layout the attribute readers and the offset remap come first, then A and C.
    // The first slot is read before E and F run.
    EXPECT_EQ (migrationsFor (stateLayoutOf (*firstLayoutState (files["x.wav"]))),
               named ({ "build lane read from curve", "grid offset remapped", "lane switches read from attributes",
                        "lane LFOs read from laneLfos", "A: lanes finalised from amounts", "C: width lane re-centred",
                        "first slot read from sample", "E: slots of held hits loop", "F: filter lanes softened" }));
}

TEST (StateMigrations, FirstLayoutIsBroughtForward)
{
    fixtures::ScratchFolder files;
    const auto sample = files["old-kick.wav"];
    // A real file lets the slot reference from "sample" resolve to loaded audio, which is checked
    // further down.
    ASSERT_TRUE (fixtures::writeWav (sample, 44100.0, 1, 0.1, fixtures::tone ({ 0.5f })));

    LofterisAudioProcessor p;
    restore (p, *firstLayoutState (sample));

    // Build lane from "curve"; grid offset 4 of the old list is item 15 of the new one.
    EXPECT_EQ (laneValue (p, 0, 0), 0.0f);
    // Lanes hold 1024 points, so point 1023 is the end of the "0,1" ramp.
    EXPECT_EQ (laneValue (p, 0, 1023), 1.0f);
    EXPECT_EQ (plain (p, "offset"), 15.0f);
    // A: the bend range rises to 12 and the old full pitch lane maps to 0.5 + 7/24; the lane
    // LFO's depth shrinks by the same factor; the volume range widens for the new lane floor.
    EXPECT_EQ (plain (p, "pitch"), 12.0f);
    // The old full value of 1 over 7 semitones is +7. With the new bipolar lane centred at 0.5
    // over ±12, that is 0.5 + 7/24 ≈ 0.792.
    EXPECT_NEAR (laneValue (p, 1, 500), 0.5f + 7.0f / 24.0f, 1e-6f);
    // masterOn has no parameter in this state, yet it comes on.
    EXPECT_TRUE (p.masterOn.isOn());
    EXPECT_TRUE (p.laneOn[1].isOn());
    EXPECT_TRUE (p.laneOn[3].isOn());   // an lp amount switches the lane on whatever on_lp said
    EXPECT_FALSE (p.laneOn[4].isOn());  // no reverb amount
    // Here and in the attribute test below, where the state holds 0.2, the migrated pitchAmt is 1.
    EXPECT_EQ (plain (p, "pitchAmt"), 1.0f);
    EXPECT_NEAR (plain (p, "volStart"), -9.4f, 1e-4f);
    const auto pitchLfo = p.getLaneLfo (1);
    EXPECT_TRUE (pitchLfo.on);
    EXPECT_EQ (pitchLfo.shape, 2);
    // The old depth 0.6 scaled by 7/24 gives 0.175.
    EXPECT_NEAR (pitchLfo.depth, 0.6f * 7.0f / 24.0f, 1e-4f);
    // C on a drawn width lane, F on the hp lane that A filled.
    EXPECT_EQ (laneValue (p, 8, 0), 0.5f);
    EXPECT_EQ (laneValue (p, 8, 1023), 0.75f);
    // F maps a full lane value of 1 to 0.85 and scales tk_lo_hp by 0.85: 0.2 becomes 0.17.
    EXPECT_NEAR (laneValue (p, 2, 10), 0.85f, 1e-6f);
    EXPECT_NEAR (plain (p, "tk_lo_hp"), 0.17f, 1e-6f);
    // mod1 aims at target 0, so its depth is scaled (0.5 to 0.425); mod2 aims at target 4 and is
    // left at 0.5.
    EXPECT_NEAR (plain (p, "mod1Depth"), 0.425f, 1e-6f);
    EXPECT_EQ (plain (p, "mod2Depth"), 0.5f);
    // E: a held hit loops every slot; the first slot comes from "sample".
    for (int slot = 0; slot < LofterisAudioProcessor::numSlots; ++slot)
        EXPECT_EQ (plain (p, slotParamId (slot, "Loop")), 1.0f) << slot;
    // The old path comes back as a "file:" reference.
    EXPECT_EQ (p.slotRefs[0], "file:" + sample.getFullPathName());
    ASSERT_NE (p.slotSamples[0], nullptr);
    // The hit-rate lane is drawable and the state written back is of the current layout.
    EXPECT_TRUE (p.laneCustom[13].load());
    const auto written = p.stateXml (false);
    // The state written back carries the current lane model, 6.
    EXPECT_EQ (written->getStringAttribute ("laneModel"), "6");
    // A written-back state needs no further steps, so a reload converts nothing.
    EXPECT_TRUE (migrationsFor (stateLayoutOf (*written)).isEmpty());
}

TEST (StateMigrations, GridOffsetIsRemappedOnlyForOlderOffsetModels)
{
    struct Case { const char* offsetModel; const char* value; float expected; };
    // The cases show the old value moved up by 11 and held to 11..22. For example, 4 becomes 15,
    // 40 becomes 22, and -3 and nan give 11. Halves land as shown: 2.5 gives 13 and 3.5 gives 15.
    // Offset model 2 is left alone.
    const Case cases[] = {
        { "1", "4", 15.0f }, { "1", "0", 11.0f }, { "0", "-3", 11.0f }, { nullptr, "2.5", 13.0f },
        { nullptr, "3.5", 15.0f }, { "1", "nan", 11.0f }, { "1", "40", 22.0f }, { "2", "4", 4.0f },
    };

    LofterisAudioProcessor p;
    for (const auto& c : cases)
    {
        // The same processor is reused, but every case overwrites both the marker and the offset
        // value, so earlier cases do not leak in.
        restore (p, *currentState (p, [&] (juce::XmlElement& x) {
            if (c.offsetModel == nullptr)
                x.removeAttribute ("offsetModel");
            else
                x.setAttribute ("offsetModel", c.offsetModel);
            paramChild (x, "offset").setAttribute ("value", c.value);
        }));
        // "-" stands for an absent offsetModel in the failure message.
        EXPECT_EQ (plain (p, "offset"), c.expected) << (c.offsetModel != nullptr ? c.offsetModel : "-") << " " << c.value;
    }
}

TEST (StateMigrations, LaneSwitchesAndLaneLfosFromAttributes)
{
    LofterisAudioProcessor p;
    // The gate parameter starts on, so its coming off proves the "0" attribute was read.
    p.setParam ("on_gate", 1.0f);
    restore (p, *currentState (p, [] (juce::XmlElement& x) {
        // Without masterOn and lfo_build_on, switches and LFOs are read from the attributes.
        removeParam (x, "masterOn");
        removeParam (x, "lfo_build_on");
        x.removeAttribute ("master");
        // "true" is accepted as on, as well as "1".
        x.setAttribute ("on_hp", "true");
        x.setAttribute ("on_gate", "0");
        addParam (x, "pitchAmt", 0.2);
        // Fields after the name are on, sync, shape, rate and depth, with ramp and rateTo
        // optional. The pitch entry's shape 12 comes back as 8. The gate entry lacks the ramp
        // fields. The unknown lane name is ignored, and the hp entry has too few fields.
        x.setAttribute ("laneLfos", "pitch:1:0:12:0.2:0.7:1:0.9,gate:1:1:1:0.5:0.25,bogus:1:1:1:1:1,hp:1:1");
    }));

    EXPECT_TRUE (p.masterOn.isOn());
    EXPECT_TRUE (p.laneOn[2].isOn());
    EXPECT_FALSE (p.laneOn[7].isOn());
    EXPECT_EQ (plain (p, "pitchAmt"), 1.0f);

    const auto pitch = p.getLaneLfo (1);
    EXPECT_TRUE (pitch.on);
    EXPECT_FALSE (pitch.sync);
    EXPECT_EQ (pitch.shape, 8);
    EXPECT_NEAR (pitch.rate, 0.2f, 1e-6f);
    EXPECT_TRUE (pitch.ramp);
    EXPECT_NEAR (pitch.rateTo, 0.9f, 1e-6f);
    const auto gate = p.getLaneLfo (7);
    EXPECT_TRUE (gate.on);
    EXPECT_FALSE (gate.ramp);
    // Without stored ramp fields, rateTo comes back as 5/9, not a value from the entry.
    EXPECT_NEAR (gate.rateTo, 5.0f / 9.0f, 1e-6f);
    EXPECT_FALSE (p.getLaneLfo (2).on);  // three fields: skipped
}

TEST (StateMigrations, LaneModelTwoRescalesTheVolumeLane)
{
    LofterisAudioProcessor p;
    restore (p, *currentState (p, [] (juce::XmlElement& x) {
        x.setAttribute ("laneModel", 2);
        // B leaves the volume lane at 0.04 where it was 0 and at 1 where it was 1; volStart -29
        // comes back as -30.
        x.setAttribute ("lane_vol", "0,1");
        x.setAttribute ("lane_width", "0,1");
        addParam (x, "volStart", -29.0);
    }));

    EXPECT_NEAR (laneValue (p, 6, 0), 0.04f, 1e-6f);
    EXPECT_EQ (laneValue (p, 6, 1023), 1.0f);
    EXPECT_EQ (plain (p, "volStart"), -30.0f);
    EXPECT_EQ (laneValue (p, 8, 0), 0.5f);  // C follows B
}

TEST (StateMigrations, LaneModelThreeRecentresTheWidthLane)
{
    LofterisAudioProcessor p;
    restore (p, *currentState (p, [] (juce::XmlElement& x) {
        x.setAttribute ("laneModel", 3);
        // Only C runs for lane model 3, so the width lane moves and the volume lane does not.
        x.setAttribute ("lane_width", "0,1");
        x.setAttribute ("lane_vol", "0,1");
    }));

    EXPECT_EQ (laneValue (p, 8, 0), 0.5f);
    EXPECT_EQ (laneValue (p, 8, 1023), 1.0f);
    EXPECT_EQ (laneValue (p, 6, 0), 0.0f);  // B is for lane model 2 only
}

TEST (StateMigrations, LaneModelFourLoopsSlotsOnlyForHeldHits)
{
    for (const bool held : { false, true })
    {
        LofterisAudioProcessor p;
        restore (p, *currentState (p, [&] (juce::XmlElement& x) {
            x.setAttribute ("laneModel", 4);
            addParam (x, "pattern", 3);
            addParam (x, "length", 3);
            // "0:2" holds the first hit for 2 beats, while "0,4" has no holds; only the held form
            // makes E loop the slots.
            x.setAttribute ("hits", held ? "3;8;0:2,4" : "3;8;0,4");
        }));
        EXPECT_EQ (plain (p, "s2Loop"), held ? 1.0f : 0.0f);
    }
}

TEST (StateMigrations, LaneModelFiveSoftensTheFilters)
{
    LofterisAudioProcessor p;
    restore (p, *currentState (p, [] (juce::XmlElement& x) {
        x.setAttribute ("laneModel", 5);
        // F maps 1 to 0.85 on the hp lane and 0 to 0.15 on the lp lane, and scales tracking values
        // by 0.85.
        x.setAttribute ("lane_hp", "1,1");
        x.setAttribute ("lane_lp", "0,0");
        addParam (x, "tk_lo_hp", 0.4);
        addParam (x, "tk_hi_lp", 1.0);
        // mod2 aims at target 1, so its depth is scaled (-0.6 to -0.51). mod3 aims at target 3 and
        // is left alone.
        addParam (x, "mod2Target", 1);
        addParam (x, "mod2Depth", -0.6);
        addParam (x, "mod3Target", 3);
        addParam (x, "mod3Depth", 0.6);
        x.setAttribute ("hits", "3;8;0:2,4");
        addParam (x, "pattern", 3);
    }));

    EXPECT_NEAR (laneValue (p, 2, 0), 0.85f, 1e-6f);
    EXPECT_NEAR (laneValue (p, 3, 1023), 0.15f, 1e-6f);
    EXPECT_NEAR (plain (p, "tk_lo_hp"), 0.34f, 1e-6f);
    EXPECT_NEAR (plain (p, "tk_hi_lp"), 0.85f, 1e-6f);
    EXPECT_NEAR (plain (p, "mod2Depth"), -0.51f, 1e-6f);
    EXPECT_NEAR (plain (p, "mod3Depth"), 0.6f, 1e-6f);
    EXPECT_EQ (plain (p, "s0Loop"), 0.0f);  // E is for lane models below 5
}

TEST (StateMigrations, CurrentLayoutIsLeftAlone)
{
    LofterisAudioProcessor p;
    // Each value here would change under some step: F would give 0.85, C 0.5, the offset remap 15
    // and A a pitch range of 12. The current layout must keep them all as written.
    restore (p, *currentState (p, [] (juce::XmlElement& x) {
        x.setAttribute ("lane_hp", "1,1");
        x.setAttribute ("lane_width", "0,0");
        addParam (x, "offset", 4);
        addParam (x, "pitch", 7);
    }));

    EXPECT_EQ (laneValue (p, 2, 0), 1.0f);
    EXPECT_EQ (laneValue (p, 8, 0), 0.0f);
    EXPECT_EQ (plain (p, "offset"), 4.0f);
    EXPECT_EQ (plain (p, "pitch"), 7.0f);
}

TEST (StateMigrations, BuildLaneAndFirstSlotFromTheirOldAttributes)
{
    fixtures::ScratchFolder files;
    const auto sample = files["old.wav"];
    ASSERT_TRUE (fixtures::writeWav (sample, 44100.0, 1, 0.1, fixtures::tone ({ 0.5f })));

    LofterisAudioProcessor p;
    restore (p, *currentState (p, [&] (juce::XmlElement& x) {
        x.removeAttribute ("lane_build");
        // The reversed ramp proves the build lane came from "curve" and not from the current
        // state.
        x.setAttribute ("curve", "1,0");
        x.removeAttribute ("slot0");
        x.setAttribute ("sample", sample.getFullPathName());
    }));
    EXPECT_EQ (laneValue (p, 0, 0), 1.0f);
    EXPECT_EQ (laneValue (p, 0, 1023), 0.0f);
    EXPECT_EQ (p.slotRefs[0], "file:" + sample.getFullPathName());

    // Without slot0 or sample the first slot stays as it is.
    const auto before = p.slotSamples[0];
    restore (p, *currentState (p, [] (juce::XmlElement& x) { x.removeAttribute ("slot0"); }));
    // The pointer is compared, so the same loaded sample object must be kept, not reloaded or
    // cleared.
    EXPECT_EQ (p.slotSamples[0], before);
}

// A parameter that an older state leaves out keeps its current value, which is already in
// today's units: loading that state again and again must not convert it again.
TEST (StateMigrations, AParameterTheStateLeavesOutIsNotConvertedAgain)
{
    // Each case names a step, the lane model that triggers it, the parameter the older state
    // leaves out, its value, and setup and edit hooks.
    struct Case
    {
        const char* name;
        int laneModel;
        const char* id;
        float value;
        std::function<void (LofterisAudioProcessor&)> setUp;
        std::function<void (juce::XmlElement&)> edit;
    };
    // A generic lambda, usable both as a setUp and as an edit.
    const auto none = [] (auto&) {};
    // Builds a setUp that aims mod1 and mod2 at targets 0 and 1, the targets whose depths F
    // scales.
    const auto targets = [] (float mod1, float mod2) {
        return [=] (LofterisAudioProcessor& p) { p.setParam ("mod1Target", mod1); p.setParam ("mod2Target", mod2); };
    };
    // Each id is one that its step would convert if the state held it; the last case also reads
    // lane LFOs from a laneLfos attribute that has no pitch entry.
    const Case cases[] = {
        { "F: hp tracking low", 5, "tk_lo_hp", 0.6f, none, none },
        { "F: hp tracking high", 5, "tk_hi_hp", 0.7f, none, none },
        { "F: lp tracking low", 5, "tk_lo_lp", 0.4f, none, none },
        { "F: lp tracking high", 5, "tk_hi_lp", 0.9f, none, none },
        { "F: depth on the hp sweep", 5, "mod1Depth", 0.8f, targets (0, 1), none },
        { "F: depth on the lp", 5, "mod2Depth", -0.6f, targets (0, 1), none },
        { "B: volume start", 2, "volStart", -12.0f, none, none },
        { "A: volume start", 1, "volStart", -12.0f, none, none },
        { "A: pitch lane LFO, by parameter", 1, "lfo_pitch_depth", 0.6f, none, none },
        { "A: pitch lane LFO, laneLfos without it", 1, "lfo_pitch_depth", 0.6f, none,
          [] (juce::XmlElement& x) {
              removeParam (x, "lfo_build_on");
              x.setAttribute ("laneLfos", "gate:1:1:1:0.5:0.25");
          } },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case; setUp runs first so the written state carries those targets.
        LofterisAudioProcessor p;
        c.setUp (p);
        p.setParam (c.id, c.value);
        // The state is written after setParam, and then the id is removed so that the older state
        // leaves it out.
        const auto older = currentState (p, [&] (juce::XmlElement& x) {
            x.setAttribute ("laneModel", c.laneModel);
            removeParam (x, c.id);
            c.edit (x);
        });

        // A conversion that re-ran on a kept value would compound over three loads; for example,
        // F's 0.85 would take 0.6 to 0.51 and then to about 0.434.
        for (int load = 1; load <= 3; ++load)
        {
            restore (p, *older);
            EXPECT_NEAR (plain (p, c.id), c.value, 1e-5f) << c.name << ", load " << load;
        }
    }
}
