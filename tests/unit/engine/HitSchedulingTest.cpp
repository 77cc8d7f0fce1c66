/*
 * Checks how RenderEngine picks and plays its hits. chooseHits returns the list in force: a custom
 * pattern record when its pattern and bars match the params, otherwise the generated patternHits,
 * with a cached swung copy in effectiveHits when swing is on. scheduleHits starts voices for the
 * hits inside each sub-block, and renderVoices mixes them. play drives these calls in render-loop
 * order, and hitVersion counts regenerations. Other tests cover sample-accurate onsets across
 * build wraps, resync of hits under way, gain across slots, and swing and list swaps without
 * allocating under AllocationGuard.
 */
#include "engine/LaneEvaluation.h"
#include "tests/unit/engine/VoiceTestKit.h"

#include <gtest/gtest.h>

using namespace voicetest;

namespace
{
using Hits = std::vector<lft::Hit>;

// Hits at the given beats with their spacings as lengths, full velocity, optional holds.
Hits hitsAt (std::initializer_list<double> beats, double buildLength, double hold = 0.0)
{
    // Each length is the gap to the next beat, with the last running to buildLength, so beats must
    // be passed in ascending order for the lengths to be right.
    Hits hits;
    for (const double b : beats)
        hits.push_back (hit (b, 0.0, hold));
    for (size_t i = 0; i < hits.size(); ++i)
        hits[i].length = (i + 1 < hits.size() ? hits[i + 1].beat : buildLength) - hits[i].beat;
    return hits;
}

// The record carries the params' pattern and bars, which chooseHits must match before it uses the
// record instead of its generated list.
std::shared_ptr<const lft::CustomPattern> customPattern (const EngineParams& params, Hits hits)
{
    auto pattern = std::make_shared<lft::CustomPattern>();
    pattern->pattern = params.pattern;
    pattern->bars = params.bars;
    pattern->hits = std::move (hits);
    return pattern;
}

// Default lanes with nothing drawn.
std::unique_ptr<LaneCurves> flatLanes()
{
    return std::make_unique<LaneCurves>();
}

// One bar, a half-beat end gap, slot 0 sounding at full level.
EngineParams oneBar()
{
    EngineParams params;
    params.bars = 1;
    params.gapBeats = 0.5;
    params.slots[0].level = 1.0f;
    return params;
}

// Drives the scheduling and the voices as the render loop does: the list in force once per
// call, then in every 32-sample sub-block the hits that fall into it and the voices.
juce::AudioBuffer<float> play (RenderEngine& engine, const EngineParams& params, double startBeat, double tempo,
                               int samples, int callSize = 512)
{
    const auto lanes = flatLanes();
    juce::AudioBuffer<float> out (1, samples);
    out.clear();
    // Beats per sample: at 120 BPM and 48000 Hz this is 2 / 48000, so one beat takes 24000
    // samples.
    const double b = tempo / 60.0 / engine.sampleRate;
    const double buildLength = params.bars * 4.0;

    AllocationGuard guard ("hit scheduling and voices");
    for (int call = 0; call < samples; call += callSize)
    {
        // The last call is shorter than callSize when samples is not a multiple of it.
        const int count = std::min (callSize, samples - call);
        // Called once per call before any sub-block, so every sub-block of a call schedules from
        // the same list.
        engine.chooseHits (params, *lanes, tempo);
        const double beat = startBeat + call * b;
        for (int offset = 0; offset < count; offset += SubBlock::maxSamples)
        {
            SubBlock block;
            block.offset = offset;
            block.numSamples = std::min (SubBlock::maxSamples, count - offset);
            block.beatsPerSample = b;
            block.buildLength = buildLength;
            // Hits at or after fillEnd fall in the end gap and do not sound; with one bar and a
            // 0.5 gap, fillEnd is 3.5.
            block.fillEnd = buildLength - params.gapBeats;
            // fmod keeps the sign of its first argument, so a position before beat 0 comes out
            // negative and is moved back into [0, buildLength).
            block.position = std::fmod (beat + offset * b, buildLength);
            if (block.position < 0.0)
                block.position += buildLength;
            engine.scheduleHits (block, params);
            engine.renderVoices (out.getWritePointer (0, call + offset), nullptr, block.numSamples, 0.0, 1.0);
        }
        // samplePosition advances by exactly what was rendered, so a test that shifts it by hand
        // can place the next call later in time.
        engine.samplePosition += count;
    }
    return out;
}

std::unique_ptr<RenderEngine> engineWith (double rate, std::shared_ptr<const lft::SampleData> sample, int slot = 0)
{
    // A prepared engine with the sample loaded in the given slot.
    auto engine = preparedEngine (rate);
    engine->setSlotSample (slot, std::move (sample));
    return engine;
}
} // namespace

TEST (HitScheduling, RegeneratesPatternHitsOnlyWhenTheirInputsChange)
{
    RenderEngine engine;
    auto lanes = flatLanes();
    EngineParams params;
    params.pattern = 5;
    params.bars = 8;

    // Returns how far hitVersion moved in one chooseHits call: 1 when the list was rebuilt, 0 when
    // it was kept.
    auto regenerations = [&] (double tempo) {
        const int before = engine.hitVersion;
        engine.chooseHits (params, *lanes, tempo);
        return engine.hitVersion - before;
    };

    EXPECT_EQ (regenerations (120.0), 1);
    EXPECT_EQ (regenerations (120.0), 0) << "same pattern and bars";
    EXPECT_EQ (regenerations (150.0), 0) << "a factory pattern does not follow the tempo";
    params.bars = 16;
    EXPECT_EQ (regenerations (120.0), 1) << "new bar count";
    // At 16 bars the build is 64 beats, so a last hit beyond beat 32 shows the list really was
    // rebuilt for the new length.
    EXPECT_GT (engine.patternHits.back().beat, 32.0);

    params.pattern = 24;
    // Unsynced, so the tempo becomes one of the rate pattern's inputs.
    params.hitSync = false;
    EXPECT_EQ (regenerations (120.0), 1) << "the rate pattern";
    EXPECT_EQ (regenerations (120.0), 0);
    EXPECT_EQ (regenerations (130.0), 1) << "an unsynced rate follows the tempo";
    params.hitSync = true;
    EXPECT_EQ (regenerations (130.0), 1) << "switching to synced";
    EXPECT_EQ (regenerations (90.0), 0) << "a synced rate ignores the tempo";
    // Drawing on the lane, and then turning on its LFO, must each regenerate even at an unchanged
    // tempo.
    lanes->custom[laneIndex::hitRate] = true;
    std::fill (std::begin (lanes->values[laneIndex::hitRate]), std::end (lanes->values[laneIndex::hitRate]), 0.8f);
    EXPECT_EQ (regenerations (90.0), 1) << "drawing on the hit-rate lane";
    params.laneLfo[laneIndex::hitRate].on = true;
    EXPECT_EQ (regenerations (90.0), 1) << "its LFO";
}

// Comparing data() with each list's storage shows which list is in force, and that the custom hits
// are returned in place rather than copied.
TEST (HitScheduling, ACustomPatternIsInForceOnlyForItsPatternAndBars)
{
    RenderEngine engine;
    const auto lanes = flatLanes();
    EngineParams params;
    params.pattern = 3;
    params.bars = 8;
    const auto custom = customPattern (params, hitsAt ({ 0.0, 1.0, 2.5 }, 32.0));
    engine.setHits (custom);

    EXPECT_EQ (engine.chooseHits (params, *lanes, 120.0).data(), custom->hits.data());
    // A different bar count or pattern sends chooseHits back to its generated list, even though
    // the record is still set.
    params.bars = 4;
    EXPECT_EQ (engine.chooseHits (params, *lanes, 120.0).data(), engine.patternHits.data());
    params.bars = 8;
    params.pattern = 4;
    EXPECT_EQ (engine.chooseHits (params, *lanes, 120.0).data(), engine.patternHits.data());
}

// Swing delays off-beats on the chosen grid. Grid 0 moves the second and fourth sixteenths of each
// beat by swing × 1/6 beat; grid 1 moves the off-beat eighth by swing × 1/3 beat. Beats off the
// grid, such as 0.3, and whole beats stay put. At full swing 0.25 moves to about 0.4167 and passes
// 0.3, so the list must be re-sorted and its lengths recomputed.
TEST (HitScheduling, SwingMovesOnGridOffBeatsTowardsATripletFeel)
{
    struct Case
    {
        const char* what;
        float swing;
        int grid;
        std::vector<double> beats;   // after swing, sorted
    };
    const Case cases[] = {
        { "full swing on sixteenths", 1.0f, 0, { 0.0, 0.3, 0.25 + 1.0 / 6.0, 0.5, 0.75 + 1.0 / 6.0, 1.0 } },
        { "half swing on sixteenths", 0.5f, 0, { 0.0, 0.25 + 1.0 / 12.0, 0.3, 0.5, 0.75 + 1.0 / 12.0, 1.0 } },
        { "full swing on eighths", 1.0f, 1, { 0.0, 0.25, 0.3, 0.75, 1.0, 0.5 + 1.0 / 3.0 } },
        { "swing 0.001 is off", 0.001f, 0, { 0.0, 0.25, 0.3, 0.5, 0.75, 1.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RenderEngine engine;
        const auto lanes = flatLanes();
        EngineParams params = oneBar();
        params.swing = c.swing;
        params.swingGrid = c.grid;
        const auto custom = customPattern (params, hitsAt ({ 0.0, 0.25, 0.3, 0.5, 0.75, 1.0 }, 4.0));
        engine.setHits (custom);

        // The cases list their beats in input order after swing; sorting gives the order
        // chooseHits must return.
        auto expected = c.beats;
        std::sort (expected.begin(), expected.end());
        const auto swung = engine.chooseHits (params, *lanes, 120.0);
        ASSERT_EQ (swung.size(), expected.size());
        for (size_t i = 0; i < swung.size(); ++i)
        {
            EXPECT_NEAR (swung[i].beat, expected[i], 1.0e-9) << i;
            const double next = i + 1 < swung.size() ? swung[i + 1].beat : 4.0;
            EXPECT_NEAR (swung[i].length, next - swung[i].beat, 1.0e-9) << i;
        }
        // At or below 0.001, swing counts as off, and chooseHits returns the record's own storage
        // without making a copy.
        if (c.swing <= 0.001f)
        {
            EXPECT_EQ (swung.data(), custom->hits.data());
        }
    }
}

TEST (HitScheduling, TheSwungCopyIsRebuiltOnlyWhenItsKeysChange)
{
    RenderEngine engine;
    const auto lanes = flatLanes();
    EngineParams params = oneBar();
    params.swing = 1.0f;
    engine.setHits (customPattern (params, hitsAt ({ 0.0, 0.25 }, 4.0)));

    auto swungBeat = [&] { return engine.chooseHits (params, *lanes, 120.0)[1].beat; };
    EXPECT_NEAR (swungBeat(), 0.25 + 1.0 / 6.0, 1.0e-9);

    // Writing 0.4 marks the cached copy: if chooseHits rebuilt the copy, the mark would be gone.
    engine.effectiveHits[1].beat = 0.4;  // marks the cached copy
    EXPECT_EQ (swungBeat(), 0.4) << "same keys: the copy stays";
    params.swing = 0.5f;
    EXPECT_NEAR (swungBeat(), 0.25 + 1.0 / 12.0, 1.0e-9) << "new amount";

    engine.effectiveHits[1].beat = 0.4;
    // A new record must invalidate the copy even though pattern, bars and swing are unchanged.
    engine.setHits (customPattern (params, hitsAt ({ 0.0, 0.75 }, 4.0)));
    EXPECT_NEAR (swungBeat(), 0.75 + 1.0 / 12.0, 1.0e-9) << "new pattern record";
}

TEST (HitScheduling, VoicesStartOnTheirHitsSample)
{
    // Awkward beats, a wrap at the build's end, and two hits inside the end gap that never sound.
    const std::initializer_list<double> beats { 0.0, 1.0 / 3.0, 0.77, 1.5, 2.123, 2.75, 3.0, 3.5, 3.8 };
    // The run starts 0.1 beat before the wrap at beat 4 and covers 8.3 beats, so hits from three
    // passes of the one-bar build are heard.
    const double startBeat = 3.9, playedBeats = 8.3;

    struct Case { double rate, tempo; float swing; int callSize; };
    const Case cases[] = {
        { 44100, 120, 0.0f, 512 }, { 44100, 140, 0.0f, 100 }, { 48000, 120, 0.0f, 333 },
        { 48000, 140, 0.7f, 512 }, { 96000, 120, 0.0f, 64 }, { 96000, 140, 0.0f, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.tempo << " BPM, swing " << c.swing);
        EngineParams params = oneBar();
        params.swing = c.swing;
        const auto sample = makeSample (200, c.rate, click());
        auto engine = engineWith (c.rate, sample);
        engine->setHits (customPattern (params, hitsAt (beats, 4.0)));

        const double b = c.tempo / 60.0 / c.rate;
        const auto out = play (*engine, params, startBeat, c.tempo, (int) (playedBeats / b), c.callSize);

        std::vector<double> expected;
        const auto lanes = flatLanes();
        // Each pass starts at absolute beat 4, 8 or 12, and hits at or past the 3.5 fill end are
        // skipped. The expected sample is (pass + beat − start) / b, using the list chooseHits
        // returns, so swung beats are expected where swing is on. At 44100 Hz and 120 BPM, beat 0
        // of the first pass lands at 0.1 × 22050 = 2205 samples.
        for (const double pass : { 4.0, 8.0, 12.0 })
            for (const auto& h : engine->chooseHits (params, *lanes, c.tempo))
                if (h.beat < 3.5 && pass + h.beat < startBeat + playedBeats)
                    expected.push_back ((pass + h.beat - startBeat) / b);

        const auto found = onsets (out);
        ASSERT_EQ (found.size(), expected.size());
        // Allows one sample of error for rounding a hit's beat to a sample index.
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_LE (std::abs (found[i] - expected[i]), 1.0 + 1.0e-6)
                << "hit " << i << " expected at " << expected[i];
    }
}

TEST (HitScheduling, AHitCoveredTwiceStartsOnceAndAgainOnTheNextPass)
{
    EngineParams params;
    params.slots[0].level = 1.0f;
    const auto sample = makeSample (48000, 48000.0, constant (0.5f));
    auto engine = engineWith (48000.0, sample);
    engine->setHits (customPattern (params, hitsAt ({ 4.0 }, 32.0)));
    const double b = 2.0 / 48000.0;

    // The first call spans beat 4 from 10 samples before it and starts a voice. The second starts
    // exactly at beat 4, covering the hit again, yet it must not start a second voice.
    play (*engine, params, 4.0 - 10 * b, 120.0, 32);
    play (*engine, params, 4.0, 120.0, 32);  // a second segment from the same beat
    EXPECT_EQ (activeVoices (*engine), 1);

    // 32 × 24000 samples is 32 beats at 120 BPM and 48000 Hz. The first voice has rendered only 64
    // samples of its 48000-frame sample, so it is still active when the new pass starts a second
    // one.
    engine->samplePosition += 32 * 24000;    // a whole build later
    play (*engine, params, 4.0, 120.0, 32);
    EXPECT_EQ (activeVoices (*engine), 2);
}

TEST (HitScheduling, VoiceGainEvensOutTheSoundingSlots)
{
    struct Case { const char* what; std::vector<float> levels; int sounding; };
    const Case cases[] = {
        { "one slot", { 0.8f }, 1 },
        { "two slots", { 0.8f, 0.5f }, 2 },
        { "five slots", { 1.0f, 1.0f, 0.5f, 0.5f, 0.25f }, 5 },
        { "a slot at 0.001 is silent", { 0.8f, 0.001f }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams params = oneBar();
        auto engine = preparedEngine (48000.0);
        const auto sample = makeSample (4800, 48000.0, constant (1.0f));
        float levelSum = 0.0f;
        for (size_t s = 0; s < c.levels.size(); ++s)
        {
            params.slots[s].level = c.levels[s];
            engine->setSlotSample ((int) s, sample);
            // Slots at or below 0.001 do not count as sounding, so they add nothing to the level
            // sum and start no voice.
            levelSum += c.levels[s] > 0.001f ? c.levels[s] : 0.0f;
        }
        auto pattern = hitsAt ({ 0.0 }, 4.0);
        pattern[0].velocity = 0.5f;
        engine->setHits (customPattern (params, pattern));

        const auto out = play (*engine, params, 0.0, 120.0, 64);
        EXPECT_EQ (activeVoices (*engine), c.sounding);
        // The expected sample is the sum of sounding levels × velocity 0.5 × 1.25, divided by the
        // sounding count raised to 0.65. For two slots that is 1.3 × 0.625 / 2^0.65 ≈ 0.518.
        EXPECT_NEAR (out.getSample (0, 10), levelSum * 0.5 * 1.25 / std::pow (c.sounding, 0.65), 1.0e-5);
    }
}

TEST (HitScheduling, WithoutASoundingSlotNothingStartsAndTheGuardStays)
{
    EngineParams params = oneBar();
    params.slots[0].level = 0.0f;
    auto engine = engineWith (48000.0, makeSample (4800, 48000.0, constant (1.0f)));
    engine->setHits (customPattern (params, hitsAt ({ 0.0, 1.0 }, 4.0)));
    // Resync is pending, yet with no sounding slot no voice starts; lastHitBeat keeps -1 while the
    // pending flag is still cleared.
    engine->resyncPending = true;

    play (*engine, params, 0.5, 120.0, 48000);
    EXPECT_EQ (activeVoices (*engine), 0);
    EXPECT_EQ (engine->lastHitBeat, -1.0);
    EXPECT_FALSE (engine->resyncPending);
}

TEST (HitScheduling, ResyncRestartsHitsUnderWay)
{
    const double rate = 48000.0;  // 120 BPM: 40 ms is 0.08 beat
    // Three seconds of ramp, so each frame's value is its index divided by frames.
    const int frames = 3 * 48000;
    const auto ramp = makeSample (frames, rate, [&] (int i, int) { return (float) i / frames; });

    // The ramp starts at 0, so a voice from the start of the sample sounds one sample late.
    struct Case { const char* what; double hold, startBeat; bool secondHit; int firstSound; };
    // At 24000 samples a beat, 20 ms is 0.04 beat. From beat 1.12 the hit at 1.0 is 60 ms past, so
    // the next hit at 3.0 sounds (3.0 − 1.12) × 24000 = 45120 samples in. From 1.005 the held hit
    // is only 0.005 beat in, and the next hit comes 1.995 × 24000 = 47880 samples in.
    const Case cases[] = {
        { "one-shot 20 ms ago plays at once", 0.0, 1.04, true, 1 },
        { "one-shot 60 ms ago waits for the next hit", 0.0, 1.12, true, 45120 + 1 },
        { "held hit: starts in the middle", 2.0, 2.0, false, 1 },
        { "held hit only just begun: not restarted", 2.0, 1.005, true, 47880 + 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams params = oneBar();
        auto engine = engineWith (rate, ramp);
        const auto beats = c.secondHit ? hitsAt ({ 1.0, 3.0 }, 4.0, c.hold) : hitsAt ({ 1.0 }, 4.0, c.hold);
        engine->setHits (customPattern (params, beats));
        engine->resyncPending = true;

        // 600 calls of 100 samples each.
        const auto out = play (*engine, params, c.startBeat, 120.0, 60000, 100);
        EXPECT_FALSE (engine->resyncPending);
        const auto found = onsets (out);
        ASSERT_FALSE (found.empty());
        EXPECT_NEAR (found.front(), c.firstSound, 1);

        if (! c.secondHit)
        {
            // A beat (24000 samples) into the hit: the ramp reads there at the one-slot gain of
            // 1.25, faded in over 1.5 ms; the release comes when the 2-beat hold ends, a beat from now.
            EXPECT_EQ (out.getSample (0, 0), 0.0f);
            EXPECT_NEAR (out.getSample (0, 100), 1.25 * (24000.0 + 100.0) / frames, 1.0e-4);
            EXPECT_NEAR (soundingLength (out), 24000 + 240 - 1, 2);
            // The resync records beat 1.0 in lastHitBeat even though the voice began partway
            // through that hit.
            EXPECT_EQ (engine->lastHitBeat, 1.0);
        }
    }
}

TEST (HitScheduling, AHeldHitPastItsSampleIsDroppedUnlessItLoops)
{
    const double rate = 48000.0;
    const auto sample = makeSample (4800, rate, sine (480.0, rate));  // 0.1 s: a fifth of a beat

    for (const bool loop : { false, true })
    {
        SCOPED_TRACE (loop ? "looping" : "one-shot");
        EngineParams params = oneBar();
        params.slots[0].loop = loop;
        auto engine = engineWith (rate, sample);
        engine->setHits (customPattern (params, hitsAt ({ 0.0 }, 4.0, 3.0)));
        engine->resyncPending = true;

        // Starting at beat 1 puts the voice a beat, 24000 frames, into a 4800-frame sample.
        // Without looping nothing is left to play within the 3-beat hold; with looping it wraps
        // and sounds.
        const auto out = play (*engine, params, 1.0, 120.0, 4800);
        EXPECT_EQ (soundingLength (out) > 0, loop);
    }
}

TEST (HitScheduling, ALongCustomListIsSwungWithoutAllocating)
{
    EngineParams params;
    params.bars = 32;
    params.swing = 1.0f;
    params.slots[0].level = 1.0f;
    Hits many;
    // 12000 hits 0.01 apart reach beat 119.99, inside the 128-beat build. The swung copy of all of
    // them is made inside play's allocation guard.
    for (int i = 0; i < 12000; ++i)
        many.push_back (hit (i * 0.01, 0.01));
    auto engine = engineWith (48000.0, makeSample (200, 48000.0, click()));
    engine->setHits (customPattern (params, std::move (many)));

    play (*engine, params, 0.0, 120.0, 2048);  // guarded inside
    EXPECT_EQ (engine->effectiveHits.size(), 12000u);
}

TEST (HitScheduling, ALongCustomListIsSwappedInWithoutAllocatingUnderTheLock)
{
    EngineParams params;
    params.bars = 32;
    params.swing = 1.0f;
    params.slots[0].level = 1.0f;
    Hits many;
    for (int i = 0; i < 12000; ++i)
        many.push_back (hit (i * 0.01, 0.01));
    auto engine = engineWith (48000.0, makeSample (200, 48000.0, click()));
    const auto pattern = customPattern (params, std::move (many));

    // The owner makes the swung copy's room before it takes the engine lock ...
    auto room = engine->makeHitListRoom (pattern.get());
    EXPECT_GE (room.capacity(), 12000u);
    {
        AllocationGuard guard ("the engine's hit setter, under the engine lock");
        engine->setHits (pattern, room);
    }
    // ... and frees the list it replaced after giving the lock back.
    EXPECT_LT (room.capacity(), 12000u);

    play (*engine, params, 0.0, 120.0, 2048);  // guarded inside
    EXPECT_EQ (engine->effectiveHits.size(), 12000u);
    // 0.01 lies on neither swung sixteenth, so swing leaves it in place and the copy shows the new
    // record's beats.
    EXPECT_DOUBLE_EQ (engine->effectiveHits[1].beat, 0.01);

    // A list that fits the room held needs no new one.
    EXPECT_EQ (engine->makeHitListRoom (pattern.get()).capacity(), 0u);
    // Without a record there is nothing to copy, so the room is empty as well.
    EXPECT_EQ (engine->makeHitListRoom (nullptr).capacity(), 0u);
}

TEST (HitScheduling, AHitOnTheBorderOfTwoCallsIsNotLostToRounding)
{
    EngineParams params;
    params.slots[0].level = 1.0f;
    auto engine = engineWith (48000.0, makeSample (48000, 48000.0, constant (0.5f)));
    engine->setHits (customPattern (params, hitsAt ({ 1.0 }, 32.0)));
    const double b = 2.0 / 48000.0;

    // The first call ends a hair before the hit, the next starts a hair after it.
    play (*engine, params, 1.0 - 32 * b - 1.0e-10, 120.0, 32);
    // The first call ends 1e-10 beat short of the hit, so no voice has started yet.
    EXPECT_EQ (activeVoices (*engine), 0);
    // The next call starts 1e-9 beat past the hit, and the hit must still start here rather than
    // fall between the two calls.
    play (*engine, params, 1.0 + 1.0e-9, 120.0, 32);
    EXPECT_EQ (activeVoices (*engine), 1);
}

TEST (HitScheduling, TheRenderRegeneratesAndSwingsHitsWithoutAllocating)
{
    auto engine = engineWith (48000.0, makeSample (4800, 48000.0, click()));
    auto lanes = flatLanes();
    EngineParams params;
    params.slots[0].level = 1.0f;
    params.swing = 0.6f;
    juce::AudioBuffer<float> out (2, 512);

    struct Step { const char* what; int pattern; int bars; bool drawRate; };
    const Step steps[] = {
        { "factory pattern", 0, 8, false },   { "another pattern", 7, 8, false },
        { "longest build", 7, 32, false },     { "rate pattern", 24, 32, false },
        { "rate lane drawn", 24, 32, true },   { "back to a factory pattern", 3, 1, true },
    };

    double beat = 0.0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        params.pattern = step.pattern;
        params.bars = step.bars;
        lanes->custom[laneIndex::hitRate] = step.drawRate;
        std::fill (std::begin (lanes->values[laneIndex::hitRate]), std::end (lanes->values[laneIndex::hitRate]),
                   step.drawRate ? 1.0f : 0.0f);

        const int before = engine->hitVersion;
        {
            AllocationGuard guard ("RenderEngine::process");
            // Twenty blocks of 512 samples, with beat advanced by 512 × 2 / 48000 per block to
            // match 120 BPM at 48000 Hz.
            for (int block = 0; block < 20; ++block, beat += 512 * 2.0 / 48000.0)
                engine->process (out, 0, 512, beat, 120.0, true, params, *lanes);
        }
        // Each step changes the pattern, the bars or the drawn lane, so the list regenerates
        // exactly once over its 20 blocks, swing included.
        EXPECT_EQ (engine->hitVersion, before + 1);
        EXPECT_FALSE (engine->hitsInForce.empty());
    }
}
