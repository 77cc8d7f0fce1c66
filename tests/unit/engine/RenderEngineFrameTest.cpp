/*
 * Checks RenderEngine's frame: its state after construction, the buffer sizes and ramp lengths
 * prepare sets for each rate and block size, and how prepare handles unusable rates. It also
 * checks what reset clears and keeps, what stopVoices, setSlotSample, setHits, setNotes, setChops
 * and setCrossovers change, the take-once reduction meters, and that process writes only its
 * range. Helpers build silent samples and active voices, and the render helper wraps process in an
 * AllocationGuard so every render is also watched for allocation.
 */
#include "engine/RenderEngine.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace
{
// Expected state after prepare at one rate: buffer lengths and look-ahead in samples, and the
// number of steps each smoother takes to reach a new target.
struct PrepareCase
{
    double sampleRate;
    size_t echo, preDelay, capture, width;
    int lookAhead;
    int outputRamp, densityRamp, lfoRamp, filterMixRamp, topFadeRamp;
};

// The rows scale with the rate; at 48000 the echo holds 4 s plus one sample, pre-delay 0.2 s plus
// one, and capture 8 s plus one. At that rate the look-ahead is 1.5 ms, the output ramp 5 ms,
// density 80 ms, LFO 1.5 ms, filter mix 30 ms and top fade 20 ms. Width is 60 ms plus four samples
// (2880 + 4 = 2884).
constexpr PrepareCase prepareCases[] = {
    { 22050, 88201, 4411, 176401, 1327, 33, 110, 1764, 33, 661, 441 },
    { 44100, 176401, 8821, 352801, 2650, 66, 220, 3528, 66, 1323, 882 },
    { 48000, 192001, 9601, 384001, 2884, 72, 240, 3840, 72, 1440, 960 },
    { 96000, 384001, 19201, 768001, 5764, 144, 480, 7680, 144, 2880, 1920 },
    { 192000, 768001, 38401, 1536001, 11524, 288, 960, 15360, 288, 5760, 3840 },
};

// One sample, a small block and a large block.
constexpr int hostBlockSizes[] = { 1, 32, 4096 };

// Steps a smoother takes from its current value to a new target.
int rampSteps (RenderEngine::Smoother smoother)
{
    // The smoother is taken by value, so the engine's own smoother is left as it was. Raising the
    // target by 1 starts a ramp, and counting getNextValue calls until isSmoothing turns false
    // gives its length.
    smoother.setTargetValue (smoother.getTargetValue() + 1.0f);
    int steps = 0;
    while (smoother.isSmoothing())
    {
        smoother.getNextValue();
        ++steps;
    }
    return steps;
}

bool allZero (const std::vector<float>& line)
{
    return std::all_of (line.begin(), line.end(), [] (float v) { return v == 0.0f; });
}

// A silent one-channel sample of the given length, held by shared_ptr so tests can watch its
// lifetime through a weak_ptr.
std::shared_ptr<const lft::SampleData> makeSample (int frames)
{
    auto sample = std::make_shared<lft::SampleData>();
    sample->audio.setSize (1, frames);
    sample->audio.clear();
    return sample;
}

// An active voice at full gain. With no delay its age is 1000, so it has already started; a
// delayed voice starts at age 0 and is still waiting.
SampleVoice playing (const lft::SampleData* sample, int delay = 0)
{
    SampleVoice voice;
    voice.active = true;
    voice.sample = sample;
    voice.delay = delay;
    voice.age = delay == 0 ? 1000.0 : 0.0;
    voice.gain = 1.0f;
    return voice;
}

// The guard is created after the params and lanes are built, so only the process call is watched
// for allocation.
void render (RenderEngine& engine, juce::AudioBuffer<float>& buffer, int start, int count)
{
    const EngineParams params;
    const auto lanes = std::make_unique<LaneCurves>();
    AllocationGuard guard ("RenderEngine::process");
    engine.process (buffer, start, count, 0.0, 126.0, true, params, *lanes);
}
} // namespace

TEST (RenderEngine, ConstructsIdleWithRoomForPatternHits)
{
    const auto engine = std::make_unique<RenderEngine>();

    EXPECT_EQ (engine->sampleRate, 44100.0);
    EXPECT_GE (engine->patternHits.capacity(), RenderEngine::reservedHits);
    EXPECT_EQ (engine->cachedPattern, 25);
    // Before prepare, the echo, capture and look-ahead buffers are empty and the look-ahead length
    // is 1.
    EXPECT_TRUE (engine->stereoStage.echo.echoLeft.empty() && engine->capture.captureRight.empty() && engine->output.limiter.lookAheadLeft.empty());
    EXPECT_EQ (engine->lookAheadLength(), 1);
    for (const auto& voice : engine->voices)
    {
        ASSERT_FALSE (voice.active);
        ASSERT_EQ (voice.sample, nullptr);
        ASSERT_EQ (voice.rate, 1.0);
        ASSERT_EQ (voice.direction, 1.0);
        ASSERT_EQ (voice.stopAge, 1.0e12);
        ASSERT_EQ (voice.decayCoef, 1.0f);
    }
}

TEST (RenderEngine, PreparesForEveryRateAndBlockSize)
{
    // One engine, prepared again and again, as a host changing its settings would.
    const auto engine = std::make_unique<RenderEngine>();

    for (const auto& c : prepareCases)
        for (const int block : hostBlockSizes)
        {
            SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, block " << block);
            // The same engine is prepared again for every row, so the sizes must follow the latest
            // rate and must not keep earlier lengths.
            engine->prepare (c.sampleRate, block);

            EXPECT_EQ (engine->sampleRate, c.sampleRate);
            EXPECT_EQ (engine->stereoStage.echo.echoLeft.size(), c.echo);
            EXPECT_EQ (engine->stereoStage.echo.echoRight.size(), c.echo);
            EXPECT_EQ (engine->stereoStage.reverb.preDelayLeft.size(), c.preDelay);
            EXPECT_EQ (engine->capture.captureRight.size(), c.capture);
            EXPECT_EQ (engine->stereoStage.width.widthLeft.size(), c.width);
            EXPECT_EQ (engine->lookAheadLength(), c.lookAhead);
            EXPECT_EQ (engine->output.limiter.lookAheadRight.size(), (size_t) c.lookAhead);
            EXPECT_EQ (RenderEngine::lookAheadSamples (c.sampleRate), c.lookAhead);
            // The buffers are zero after each prepare, even though the previous iteration rendered
            // into them.
            EXPECT_TRUE (allZero (engine->stereoStage.echo.echoLeft) && allZero (engine->capture.captureLeft));

            EXPECT_EQ (rampSteps (engine->output.outputGain), c.outputRamp);
            EXPECT_EQ (rampSteps (engine->filterStage.densityGain), c.densityRamp);
            EXPECT_EQ (rampSteps (engine->output.lfoGain), c.lfoRamp);
            EXPECT_EQ (rampSteps (engine->filterStage.filterMix), c.filterMixRamp);
            EXPECT_EQ (rampSteps (engine->filterStage.filterTopFade), c.topFadeRamp);
            // The top fade sits at 1; rampSteps worked on a copy, so it did not move this value.
            EXPECT_EQ (engine->filterStage.filterTopFade.getCurrentValue(), 1.0f);

            EXPECT_EQ (engine->stereoStage.bandSplit.lowCrossover, 150.0f);
            EXPECT_EQ (engine->stereoStage.bandSplit.highCrossover, 2500.0f);
            // The compressor attack is a one-pole coefficient with a 20 ms time constant. The
            // limiter attack covers five time constants per look-ahead, so the gain gets ≈ 99.3%
            // of the way within the delay.
            EXPECT_NEAR (engine->output.compressor.attackCoef, 1.0 - std::exp (-1.0 / (0.02 * c.sampleRate)), 1.0e-7);
            EXPECT_NEAR (engine->output.limiter.attackCoef, 1.0 - std::exp (-5.0 / c.lookAhead), 1.0e-6);

            juce::AudioBuffer<float> buffer (2, block);
            // A render at the prepared block size must run without allocating.
            render (*engine, buffer, 0, block);
        }
}

TEST (RenderEngine, PrepareTurnsNonsenseRatesIntoUsableOnes)
{
    const auto engine = std::make_unique<RenderEngine>();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (const double rate : { 0.0, -48000.0, 1.0, nan, 1.0e12, std::numeric_limits<double>::infinity() })
    {
        // A block size of 0 is passed along with each unusable rate.
        engine->prepare (rate, 0);
        EXPECT_GE (engine->sampleRate, 8000.0) << rate;
        EXPECT_LE (engine->sampleRate, 768000.0) << rate;
        EXPECT_GE (engine->lookAheadLength(), 1) << rate;
        // The echo never grows beyond 4 s at the highest allowed rate, so a huge rate cannot size
        // a huge buffer.
        EXPECT_LE (engine->stereoStage.echo.echoLeft.size(), (size_t) (768000 * 4 + 1)) << rate;
        // The high crossover stays below half the clamped rate.
        EXPECT_LT (engine->stereoStage.bandSplit.highCrossover, engine->sampleRate / 2) << rate;
    }
}

TEST (RenderEngine, ResetSilencesEverythingButKeepsRecordsAndCaches)
{
    const auto engine = std::make_unique<RenderEngine>();
    engine->prepare (48000, 256);

    const auto sample = makeSample (100);
    const auto hits = std::make_shared<const lft::CustomPattern>();
    engine->setSlotSample (2, sample);
    engine->setHits (hits);
    engine->setCrossovers (300.0f, 5000.0f);
    const int hitVersion = engine->hitVersion;

    // Puts every part that reset should clear into a non-initial state, alongside the slots,
    // pattern, crossovers, sample position and resync flag that it should keep.
    engine->voices[7] = playing (sample.get());
    engine->stereoStage.echo.echoLeft[10] = engine->capture.captureRight[20] = engine->output.limiter.lookAheadLeft[3] = 0.5f;
    engine->stereoStage.echo.echoWrite = engine->capture.captureWrite = engine->output.limiter.lookAheadWrite = 9;
    engine->hitGate.envelope = 0.2f;
    engine->lastPosition = engine->lastHitBeat = 5.0;
    engine->output.limiter.minGain = 0.3f;
    engine->output.compressor.maxReductionDb = 4.0f;
    engine->chopEnvelope.chopStep = 12;
    engine->samplePosition = 12345;
    engine->resyncPending = true;
    engine->smoothersFresh = false;

    {
        // reset must not allocate.
        AllocationGuard guard ("RenderEngine::reset");
        engine->reset();
    }

    EXPECT_FALSE (engine->voices[7].active);
    EXPECT_TRUE (allZero (engine->stereoStage.echo.echoLeft) && allZero (engine->capture.captureRight) && allZero (engine->output.limiter.lookAheadLeft));
    EXPECT_EQ (engine->stereoStage.echo.echoWrite + engine->capture.captureWrite + engine->output.limiter.lookAheadWrite, 0);
    EXPECT_EQ (engine->hitGate.envelope, 1.0f);
    EXPECT_EQ (engine->lastPosition, -1.0);
    EXPECT_EQ (engine->lastHitBeat, -1.0);
    EXPECT_EQ (engine->lastHitSample, -(int64_t (1) << 40));
    EXPECT_EQ (engine->output.limiter.minGain, 1.0f);
    EXPECT_EQ (engine->output.compressor.maxReductionDb, 0.0f);
    EXPECT_EQ (engine->chopEnvelope.chopStep, -1);
    EXPECT_TRUE (engine->smoothersFresh);

    EXPECT_EQ (engine->slots[2], sample);
    EXPECT_EQ (engine->customPattern, hits);
    EXPECT_EQ (engine->hitVersion, hitVersion);
    EXPECT_EQ (engine->samplePosition, 12345);
    EXPECT_TRUE (engine->resyncPending);
    EXPECT_EQ (engine->stereoStage.bandSplit.lowCrossover, 300.0f);
    EXPECT_EQ (engine->stereoStage.bandSplit.highCrossover, 5000.0f);
}

TEST (RenderEngine, StopVoicesFadesStartedVoicesWithinEightMsAndDropsWaitingOnes)
{
    const auto engine = std::make_unique<RenderEngine>();
    engine->prepare (44100, 512);
    // An 8 ms fade at 44100 is 352.8 samples, so the step is 1/352.8 per sample.
    const double stopStep = 1.0 / (44100 * 0.008);
    const auto sample = makeSample (1000);

    // The 2 s release is shortened to the 8 ms stop step, and stopAge becomes the voice's age of
    // 1000. The 2 ms release is already shorter, so it is kept; a voice already stopping keeps its
    // stopAge; a voice still waiting is dropped.
    auto& longRelease = engine->voices[0];
    longRelease = playing (sample.get());
    longRelease.releaseStep = 1.0 / (44100 * 2.0);  // a 2 s release
    auto& shortRelease = engine->voices[1];
    shortRelease = playing (sample.get());
    shortRelease.releaseStep = 1.0 / (44100 * 0.002);
    auto& releasing = engine->voices[2];
    releasing = playing (sample.get());
    releasing.stopAge = 400.0;
    auto& waiting = engine->voices[3];
    waiting = playing (sample.get(), 300);
    engine->lastHitBeat = 3.0;

    {
        AllocationGuard guard ("RenderEngine::stopVoices");
        engine->stopVoices();
    }

    EXPECT_TRUE (longRelease.active);
    EXPECT_EQ (longRelease.stopAge, 1000.0);
    EXPECT_DOUBLE_EQ (longRelease.releaseStep, stopStep);
    EXPECT_DOUBLE_EQ (shortRelease.releaseStep, 1.0 / (44100 * 0.002));
    EXPECT_EQ (releasing.stopAge, 400.0);
    EXPECT_FALSE (waiting.active);
    EXPECT_FALSE (engine->voices[4].active);
    EXPECT_EQ (engine->lastHitBeat, -1.0);
}

TEST (RenderEngine, NewSlotSampleSilencesOnlyTheVoicesOfTheOldOne)
{
    const auto engine = std::make_unique<RenderEngine>();
    engine->prepare (48000, 64);

    auto oldSample = makeSample (100);
    const auto otherSample = makeSample (100);
    // The weak_ptr expires only once neither the slot nor any voice holds the old sample.
    const std::weak_ptr<const lft::SampleData> oldWatch = oldSample;
    engine->setSlotSample (0, oldSample);
    engine->setSlotSample (1, otherSample);
    engine->voices[0] = playing (oldSample.get());
    engine->voices[1] = playing (otherSample.get());
    engine->voices[2] = playing (oldSample.get(), 50);
    // A voice near the end of the array shows that every voice is searched, not just the first
    // few.
    engine->voices[95] = playing (oldSample.get());
    // Drops the test's own reference, so only the engine could keep the sample alive.
    oldSample.reset();

    const auto newSample = makeSample (200);
    engine->setSlotSample (0, newSample);

    EXPECT_TRUE (oldWatch.expired());  // no voice can point at it any more
    for (const int v : { 0, 2, 95 })
    {
        EXPECT_FALSE (engine->voices[(size_t) v].active) << v;
        EXPECT_EQ (engine->voices[(size_t) v].sample, nullptr) << v;
    }
    EXPECT_TRUE (engine->voices[1].active);
    EXPECT_EQ (engine->voices[1].sample, otherSample.get());
    EXPECT_EQ (engine->slots[0], newSample);
}

TEST (RenderEngine, SlotNumbersOutOfRangeChangeNothing)
{
    const auto engine = std::make_unique<RenderEngine>();
    const auto held = makeSample (10);
    // Slot 4 is valid; the loop below shows −1 and 5 are rejected, so the slots are 0 to 4.
    engine->setSlotSample (4, held);
    engine->voices[0] = playing (held.get());

    for (const int slot : { -1, 5, 99, std::numeric_limits<int>::min() })
    {
        auto offered = makeSample (10);
        const std::weak_ptr<const lft::SampleData> watch = offered;
        // The offered sample is moved in, so its watch expires only if the engine does not keep
        // it.
        engine->setSlotSample (slot, std::move (offered));
        EXPECT_TRUE (watch.expired()) << slot;
    }
    EXPECT_EQ (engine->slots[4], held);
    EXPECT_TRUE (engine->voices[0].active);
}

TEST (RenderEngine, OnlyNewHitsOrNotesAdvanceThePatternCounter)
{
    const auto engine = std::make_unique<RenderEngine>();
    const auto hits = std::make_shared<const lft::CustomPattern>();
    const auto notes = std::make_shared<const lft::NotePattern>();
    const auto chops = std::make_shared<const lft::ChopPattern>();

    struct Step
    {
        std::function<void()> call;
        int expectedVersion;
    };
    // Setting the same hits again does not count, and chops never count. Each change of notes or
    // hits adds one, including a change to nullptr.
    const Step steps[] = {
        { [&] { engine->setHits (hits); }, 1 },
        { [&] { engine->setHits (hits); }, 1 },
        { [&] { engine->setChops (chops); }, 1 },
        { [&] { engine->setChops (nullptr); }, 1 },
        { [&] { engine->setNotes (notes); }, 2 },
        { [&] { engine->setNotes (notes); }, 2 },
        { [&] { engine->setHits (nullptr); }, 3 },
        { [&] { engine->setHits (nullptr); }, 3 },
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        steps[i].call();
        EXPECT_EQ (engine->hitVersion, steps[i].expectedVersion) << "step " << i;
    }
    EXPECT_EQ (engine->customPattern, nullptr);
    EXPECT_EQ (engine->notePattern, notes);
    EXPECT_EQ (engine->chopPattern, nullptr);
}

TEST (RenderEngine, CrossoversStayApartAndBelowTheTop)
{
    struct Case
    {
        double sampleRate;
        float low, high, expectedLow, expectedHigh;
    };
    // The low crossover is clamped to 30–2000 Hz. The high one is at least 1.5 × the low one and
    // at most the smaller of 16000 and 0.45 × rate: 10/20 becomes 30/45, 5000/100 becomes
    // 2000/3000, and 22050 caps the high one at 9922.5.
    const Case cases[] = {
        { 44100, 10.0f, 20.0f, 30.0f, 45.0f },
        { 44100, 150.0f, 30000.0f, 150.0f, 16000.0f },
        { 22050, 150.0f, 30000.0f, 150.0f, 9922.5f },
        { 48000, 5000.0f, 100.0f, 2000.0f, 3000.0f },
        { 96000, 400.0f, 700.0f, 400.0f, 700.0f },
        { 48000, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 2000.0f, 16000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.low << " / " << c.high);
        const auto engine = std::make_unique<RenderEngine>();
        engine->prepare (c.sampleRate, 64);

        engine->setCrossovers (c.low, c.high);
        EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.lowCrossover, c.expectedLow);
        EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.highCrossover, c.expectedHigh);
        EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.bandSplitLow.getCutoffFrequency(), c.expectedLow);
        EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.bandSplitHigh.getCutoffFrequency(), c.expectedHigh);
        EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.bandAllpass.getCutoffFrequency(), c.expectedHigh);

        // Moves within half a hertz, and values that are no numbers, touch no filter.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Moves of under half a hertz, and NaN values, leave every filter cutoff where it was.
        for (const auto& [low, high] : { std::pair { c.expectedLow + 0.3f, c.expectedHigh + 0.3f }, std::pair { nan, nan } })
        {
            engine->setCrossovers (low, high);
            EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.bandSplitLow.getCutoffFrequency(), c.expectedLow);
            EXPECT_FLOAT_EQ (engine->stereoStage.bandSplit.bandSplitHigh.getCutoffFrequency(), c.expectedHigh);
        }
    }
}

TEST (RenderEngine, MetersReportTheirReductionOnceThenStartAgain)
{
    struct Case
    {
        float lowestGain, expectedDb;
    };
    // The reduction is −20·log10(lowest gain), capped at 60 dB: 0.5 reads 6.02 and 0.1 reads 20,
    // while 1e-6 (120 dB) and 0 both read 60.
    const Case cases[] = { { 1.0f, 0.0f }, { 0.5f, 6.0206f }, { 0.1f, 20.0f }, { 1.0e-6f, 60.0f }, { 0.0f, 60.0f } };

    RenderEngine engine;
    for (const auto& c : cases)
    {
        engine.output.limiter.minGain = c.lowestGain;
        EXPECT_NEAR (engine.takeLimiterReduction(), c.expectedDb, 1.0e-3) << c.lowestGain;
        // Taking a reading resets it, so the second take reads 0.
        EXPECT_EQ (engine.takeLimiterReduction(), 0.0f) << c.lowestGain;
    }

    engine.output.compressor.maxReductionDb = 4.5f;
    EXPECT_EQ (engine.takeCompReduction(), 4.5f);
    EXPECT_EQ (engine.takeCompReduction(), 0.0f);
}

TEST (RenderEngine, ProcessWritesOnlyItsRangeWithoutAllocating)
{
    const auto engine = std::make_unique<RenderEngine>();
    engine->prepare (48000, 128);

    for (const int channels : { 1, 2 })
    {
        juce::AudioBuffer<float> buffer (channels, 128);
        // Every sample starts at 1, so any sample outside the rendered range that changes would
        // show.
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 128);

        // The first call renders samples 10 to 29, which come out as 0 with no voices playing. The
        // second call has a count of 0 and must write nothing.
        render (*engine, buffer, 10, 20);
        render (*engine, buffer, 100, 0);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), i >= 10 && i < 30 ? 0.0f : 1.0f) << ch << ", " << i;
    }
}
