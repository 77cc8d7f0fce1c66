#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

struct EngineParams;

namespace ui
{
// What the refresh timer reads of the model on one tick.
struct TickReadings
{
    double nowMs = 0.0;
    int slotsVersion = 0;
    int pattern = 0, length = 0, dropGap = 0, hitsVersion = 0;
    int shape = -1;             // the shape id the line-shape combo should show, -1 for none
    int stateVersion = 0;
    int laneParamsVersion = 0;  // read after the lane-parameter watch had its say
    bool mouseButtonHeld = false;
    bool playing = false;
};

// What one tick has to do, in the order the timer does it.
struct TickActions
{
    double dt = 0.0;               // seconds since the last tick, 0..0.2
    bool refreshSlots = false;
    bool reloadPatternLayout = false;
    bool patternOrLengthChanged = false;
    bool shapeChanged = false;
    bool stateChanged = false;
    bool laneSettingsChanged = false;
    bool commitUndo = false;
    bool playing = false;
    bool stopped = false;          // playing at the last tick, not now
};

// The timer's memory of what it last saw. Message thread; a tick neither allocates nor locks.
class RefreshTracker
{
public:
    explicit RefreshTracker (double startMs) noexcept : lastTickMs (startMs) {}

    TickActions tick (const TickReadings& now) noexcept;

    // The next tick re-reads the line-shape combo (after a lane change, undo or redo).
    void forceShapeReread() noexcept { seenShape = shapeReread; }

    int seenPattern() const noexcept { return pattern; }
    int seenLength() const noexcept { return length; }
    int seenDropGap() const noexcept { return dropGap; }
    int ticksSinceCommit() const noexcept { return tickCount; }

    static constexpr int commitEveryTicks = 12;
    static constexpr double maxTickSeconds = 0.2;
    static constexpr int ratePattern = 24;

private:
    static constexpr int shapeNeverSeen = -2, shapeReread = -3;

    double lastTickMs;
    int tickCount = 0;
    bool wasPlaying = false;
    int seenSlotsVersion = -1;
    int pattern = -1, length = -1, dropGap = -1, seenHitsVersion = -1;
    int seenShape = shapeNeverSeen;
    int seenStateVersion = -1;
    int seenLaneParamsVersion = -1;
};

// Watches the lane-related parameters (lane switches, lane LFOs, modulators, the build line's
// switch) that host automation, presets and pages change without a counter. Each value is
// compared with the one last seen: a weighted sum would miss changes that cancel out.
class LaneParameterWatch
{
public:
    // Picks the watched parameters out of the processor's list, in its order.
    void gather (const juce::Array<juce::AudioProcessorParameter*>& parameters);
    bool isGathered() const noexcept { return ! watched.empty(); }
    size_t size() const noexcept { return watched.size(); }

    // True when any watched value differs from the last look (always on the first look).
    bool changed() noexcept;

    static bool isWatchedId (const juce::String& id);

private:
    std::vector<juce::RangedAudioParameter*> watched;
    std::vector<float> seen;
    bool looked = false;
};

// A gain-reduction reading held and let fall by a fixed factor per tick.
struct MeterHold
{
    float held = 0.0f;
    float feed (float reading) noexcept { return held = juce::jmax (held * decayPerTick, reading); }
    static constexpr float decayPerTick = 0.92f;
};

// What the title strip and the meters show, in the steps they show it: the timer repaints them
// only when this changes, so an idle window draws nothing.
struct TitleStripShown
{
    int bpm = 0;
    bool playing = false;
    int compTenthsDb = 0, ceilingTenthsDb = 0;    // the knobs' values
    int compHeldTenths = 0, limitHeldTenths = 0;  // the held reductions, as ui::reductionTenths shows them

    static int tenths (double v) noexcept { return juce::roundToInt (v * 10.0); }
    bool operator== (const TitleStripShown&) const = default;
};

// The live ring of a lane knob: where the lane's effect stands now, and whether the ring
// grows from the knob's centre.
struct LiveValue
{
    float value = 0.0f;
    bool bipolar = false;
};

// The live value of a knob on `lane` for the lane's effective value v (0..1).
LiveValue liveKnobValue (juce::Slider& knob, int lane, float v, const EngineParams& params);

inline constexpr int lengthBars[] = { 1, 2, 4, 8, 16, 32 };
inline constexpr double dropGapBeatsOf[] = { 0.0, 0.25, 0.5, 1.0, 2.0, 4.0 };
} // namespace ui
