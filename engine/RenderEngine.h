#pragma once

#include "engine/CaptureBuffer.h"
#include "engine/ChopEnvelope.h"
#include "engine/EndGap.h"
#include "engine/EngineParams.h"
#include "engine/FilterStage.h"
#include "engine/HitSyncedGate.h"
#include "engine/LaneCurves.h"
#include "engine/OutputStage.h"
#include "engine/PatternRecords.h"
#include "engine/SampleData.h"
#include "engine/SampleVoice.h"
#include "engine/StereoStage.h"
#include "engine/SubBlock.h"
#include "engine/SubBlockControls.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Renders one build from a parameter snapshot, a lane block and the host's position.
//
// A plain engine: no base class, no lock of its own. Its owner serialises the calls: the
// setters run on the message thread while the owner holds its engine lock, and `process`,
// `stopVoices` and the meter reads run on the audio thread only while that lock is held.
// `prepare` runs while processing is stopped.
class RenderEngine
{
public:
    static constexpr int numSlots = 5;
    static constexpr int numVoices = 96;
    static constexpr size_t reservedHits = 8192;
    static constexpr int noPattern = 25;

    RenderEngine();

    // Sizes every line and resets the state; keeps patterns, samples and hit caches.
    void prepare (double sampleRate, int maximumBlockSize);
    // Silences everything that rings; no allocation.
    void reset() noexcept;

    // Audio thread: renders samples start .. start + count - 1 of out.
    void process (juce::AudioBuffer<float>& out, int start, int count, double beat, double tempo, bool playing,
                  const EngineParams& params, const LaneCurves& lanes) noexcept;

    // The hits that play in the current call (set at the start of `process`).
    std::span<const lft::Hit> hitsInForce;

    // One 32-sample step of `process`: the build position and the control values of the step.
    SubBlock beginSubBlock (double beat, int offset, int numSamples, double tempo, bool playing,
                            const EngineParams& params, const LaneCurves& lanes) noexcept;

    // Audio thread: started voices fade out within 8 ms, waiting ones are dropped.
    void stopVoices() noexcept;

    // Message thread, under the owner's engine lock, where they allocate and free nothing.
    //
    // A long custom hit list needs a larger swung copy: `makeHitListRoom` sizes one before the
    // lock is taken (empty when the room held suffices), and `setHits` swaps it in. `room`
    // comes back holding the list it replaced, to be freed once the lock is given back.
    std::vector<lft::Hit> makeHitListRoom (const lft::CustomPattern* pattern) const;
    void setHits (std::shared_ptr<const lft::CustomPattern> pattern, std::vector<lft::Hit>& room) noexcept;
    // Both steps at once (it may allocate), for an owner that renders on the same thread.
    void setHits (std::shared_ptr<const lft::CustomPattern> pattern);
    void setChops (std::shared_ptr<const lft::ChopPattern> pattern);
    void setNotes (std::shared_ptr<const lft::NotePattern> pattern);
    void setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample);

    void setCrossovers (float low, float high) noexcept;

    // Audio thread: the meters since the last take, in dB.
    float takeCompReduction() noexcept;
    float takeLimiterReduction() noexcept;

    // The limiter's look-ahead at a sample rate, which the processor reports as its latency.
    static int lookAheadSamples (double sampleRate) noexcept;
    // The look-ahead in samples at the prepared rate.
    int lookAheadLength() const noexcept { return output.latencySamples(); }

    // Sample voices (SampleVoices.cpp). Audio thread.
    // Starts one voice of `sample` for `hit`: the first idle one, or the one that has played longest.
    SampleVoice& startVoice (const lft::SampleData& sample, const lft::Hit& hit, int delay, float pitch,
                             float gateAmount, float gain, double beatsPerSample, const SlotParams& slot) noexcept;
    // Adds every active voice into count samples of left and, when not null, right.
    void renderVoices (float* left, float* right, int count, double glideRatio, double chopPitchFactor) noexcept;
    SampleVoice& voiceToStart() noexcept;

    // Hit scheduling (HitScheduling.cpp). Audio thread unless marked.
    // Once per call: regenerates the pattern's hits when their inputs changed and sets
    // `hitsInForce` to the list in force (its swung copy when swing is on).
    std::span<const lft::Hit> chooseHits (const EngineParams& params, const LaneCurves& lanes, double tempo) noexcept;
    void updatePatternHits (const EngineParams& params, const LaneCurves& lanes, double tempo) noexcept;
    const std::vector<lft::Hit>& sourceHits (const EngineParams& params) const noexcept;
    const std::vector<lft::Hit>& swingHits (const std::vector<lft::Hit>& source, const EngineParams& params) noexcept;
    // In a playing step: restarts the hits under way after a resync, then starts the step's hits.
    void scheduleHits (const SubBlock& block, const EngineParams& params) noexcept;
    void restartHitsUnderWay (const SubBlock& block, const EngineParams& params) noexcept;
    // Starts the voices of every hit in force with from <= beat < to; origin is the beat of the
    // sample whose absolute index is sampleIndex.
    void triggerHits (double from, double to, double origin, int64_t sampleIndex, const SubBlock& block,
                      const EngineParams& params) noexcept;
    bool isSounding (int slot, const EngineParams& params) const noexcept;
    int soundingSlots (const EngineParams& params) const noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Effects I: the filter stage (density gain, sweeps, envelope chop row, end gap with tail)
    // and the stereo stage (band split, width, echo, pre-delay, reverb).
    int chopActionAt (int64_t step, float chopAmount, double fillEnd, int row, const EngineParams& params) const noexcept;
    // 0.5 or 2 while the pitch chop row (or its ending fill) acts on the sub-block, else 1.
    float chopPitchFactor (const SubBlock& block, const EngineParams& params) const noexcept;
    void renderFilterStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept;
    void renderStereoStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept;
    FilterStage filterStage;
    ChopEnvelope chopEnvelope;
    EndGap endGap;
    StereoStage stereoStage;

    double sampleRate = 44100.0;
    std::array<std::shared_ptr<const lft::SampleData>, numSlots> slots;
    std::shared_ptr<const lft::CustomPattern> customPattern;
    std::shared_ptr<const lft::ChopPattern> chopPattern;
    std::shared_ptr<const lft::NotePattern> notePattern;  // kept alive here, not read while rendering

    // Swung copy of the hit list in force, and the keys of that cache. Its room is made on the
    // message thread (`hitListRoom` hits, read and written only there), so the audio thread
    // never grows it.
    std::vector<lft::Hit> effectiveHits;
    size_t hitListRoom = 0;
    const std::vector<lft::Hit>* effSourceHits = nullptr;
    size_t effSourceCount = 0;
    int32_t hitVersion = 0;
    int32_t effHitVersion = -1;
    int32_t effSwingGrid = -1;
    float effSwing = -1.0f;
    double effPatternBeats = -1.0;

    // Hits generated from the pattern parameter, and what they were generated for.
    std::vector<lft::Hit> patternHits;
    int32_t cachedPattern = noPattern;
    int32_t cachedBars = -1;
    double cachedRateFingerprint = -1.0;

    double lastHitBeat = -1.0;
    double lastPosition = -1.0;   // build position of the previous sub-block, beats
    bool resyncPending = false;
    int64_t samplePosition = 0;   // samples rendered since construction; never reset
    int64_t lastHitSample = 0;

    std::array<SampleVoice, numVoices> voices;
    // Every voice from this index on is idle, so that the voice scan stops here: startVoice raises
    // it, renderVoices lowers it to one past the last voice still playing. Code that switches a
    // voice on by hand, not through startVoice, sets it back to numVoices.
    int voiceScanEnd = numVoices;

    DensityGainMemo densityGainMemo; // the filter stage's density gain, per hit spacing
    ModLfoPhases modLfoPhases;    // free-running modulation LFOs

    HitSyncedGate hitGate;

    bool smoothersFresh = true;   // the next sub-block snaps the smoothers to their targets
    float buildValue = 0.0f;      // build value of the last sub-block: the energy meter

    // Capture buffer (tape stop, capture-row chops) and output stage (volume, main LFO, pan,
    // automatic level, compressor, look-ahead limiter and their meters).
    CaptureBuffer capture;
    OutputStage output;
    // The low-pass position of a sub-block with the main LFO's "Filter" mode applied.
    float mainLfoLowPass (const SweepPositions& positions, const SubBlock& block, const EngineParams& params,
                          const LaneCurves& lanes) const noexcept;
    // The first action among the "TAPE", "REPEAT" and "REVERSE" rows of a sixteenth.
    int captureRowAction (int64_t step, float chopAmount, double fillEnd, const EngineParams& params) const noexcept;
    void renderCaptureStage (const SubBlock& block, const EngineParams& params) noexcept;
    // The last step of a sub-block: writes the final samples; ends a fresh sub-block.
    void renderOutputStage (const SubBlock& block, const EngineParams& params, const LaneCurves& lanes) noexcept;
};
