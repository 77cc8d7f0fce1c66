#pragma once

#include "engine/ChopActions.h"
#include "engine/StereoBlock.h"

#include <cstdint>
#include <vector>

// Answers the capture rows' action for a sixteenth (counted from the start of the build).
// A non-owning reference to any callable `int (int64_t step)`; no allocation.
class CaptureRowLookup
{
public:
    template <typename Callable>
    CaptureRowLookup (const Callable& callable) noexcept // implicit, as a function reference would be
        : context (&callable),
          call ([] (const void* c, int64_t step) noexcept -> int { return (*static_cast<const Callable*> (c)) (step); })
    {
    }

    int operator() (int64_t step) const noexcept { return call (context, step); }

private:
    const void* context;
    int (*call) (const void*, int64_t) noexcept;
};

// The capture rows in order of priority: "TAPE" wins over "REPEAT", "REPEAT" over "REVERSE".
inline constexpr int captureRowOrder[] = { chopRowIndex::tape, chopRowIndex::repeat, chopRowIndex::reverse };

// The first action that is not 0 among `actionInRow (row)` for the capture rows, or 0.
template <typename ActionInRow>
int firstCaptureAction (ActionInRow&& actionInRow) noexcept
{
    for (const int row : captureRowOrder)
        if (const int action = actionInRow (row); action != 0)
            return action;
    return 0;
}

// A running repeat's slice and each sample's place in it (n % slice) for counts that step on by one
// from sample to sample: the divisions run only when the action or the tempo changed or the count
// did not simply step on, and give the same values.
struct RepeatSliceCursor
{
    // The slice of repeat action `action` in samples: its length in beats, at least 16 samples and
    // at most a quarter of the buffer's `bufferLength`.
    int64_t slice (int action, double beatsPerSample, int64_t bufferLength) noexcept;
    // n % slice, for n >= 0 and slice > 0.
    int64_t place (int64_t n, int64_t slice) noexcept;

private:
    int sliceAction = -1;
    double sliceBeatsPerSample = 0.0;
    int64_t sliceBufferLength = -1, sliceSamples = 1;
    int64_t lastN = -1, lastSlice = 0, lastPlace = 0;
};

// What the capture stage reads of one sub-block.
struct CaptureSettings
{
    bool playing = false;
    double position = 0.0;         // build position of the first sample, beats
    double beatsPerSample = 0.0;
    double buildLength = 32.0;     // beats
    double fillEnd = 31.5;         // beats
    double tapeStopStart = -1.0;   // build position where the ending tape stop starts; -1 none
};

// The capture buffer: every output sample is recorded for eight seconds, and the "TAPE",
// "REPEAT" and "REVERSE" chop rows (with the ending fills acting through them) replace the
// live sound with material played back from it. A run of equal actions on consecutive
// sixteenths is one action; a wrap, a jump or a skipped sixteenth starts the action anew.
// The ending tape stop winds the build down to silence at the fill end and keeps the end
// gap silent.
struct CaptureBuffer
{
    static constexpr double seconds = 8.0;

    // Allocates the buffer: message thread, processing stopped.
    void prepare (double sampleRate);
    // Clears the buffer and every action; no allocation.
    void reset() noexcept;

    // Audio thread, in place on one sub-block. `right` is null for a mono output; the left
    // sample is then recorded into both channels.
    void process (float* left, float* right, int numSamples, const CaptureSettings& settings,
                  CaptureRowLookup captureRowAction) noexcept;

    int length() const noexcept { return (int) captureLeft.size(); }

    double sampleRate = 44100.0;
    std::vector<float> captureLeft, captureRight;
    int32_t captureWrite = 0;
    bool tapeStopActive = false;
    double tapeStopRead = 0.0;
    int64_t captureStep = -1;      // sixteenth last looked up
    int32_t captureAction = 0;     // running action, 0 none
    int32_t captureStart = 0;      // write index at which it began
    // Both count in samples and stay 64-bit: the count goes on while the transport stands
    // still, and a 32-bit count would turn negative after half a day.
    int64_t captureCount = 0;
    int64_t captureStepLength = 1;
    double tapeSlowRead = 0.0;
    double lastPosition = -1.0;    // build position of the previous sample, beats

private:
    bool passesUnchanged (int numSamples, const CaptureSettings& settings, bool tapeStop) const noexcept;
    void record (const float* left, const float* right, int numSamples) noexcept;
    void beginStep (int64_t step, bool followsLastStep, const CaptureSettings& settings,
                    CaptureRowLookup captureRowAction) noexcept;
    // Both channels of the running action's sound at its sample n.
    Frame wetFrame (int64_t n, const CaptureSettings& settings, RepeatSliceCursor& repeat) const noexcept;
    float readAt (const std::vector<float>& buffer, double position) const noexcept;
    void playTapeStop (float& l, float& r, double p, const CaptureSettings& settings) noexcept;
};
