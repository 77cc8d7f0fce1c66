#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The comb and all-pass network of juce::Reverb (eight damped combs in parallel, four all-passes
// in series, per channel, with the same tunings, smoothing and parameter mapping), computed a
// block at a time. Every line is longer than a block, so a block's reads never see its own
// writes: the sixteen combs run side by side, one sample step for all of them at once, and each
// all-pass runs over the whole block. Per line the arithmetic is juce::Reverb's, step for step;
// only the order in which the comb outputs are summed differs.
struct ReverbTank
{
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int numChannels = 2;
    static constexpr int numLanes = numCombs * numChannels;   // left combs, then right combs
    static constexpr int maxBlock = 32;

    using Parameters = juce::Reverb::Parameters;

    ReverbTank();

    // Message thread, processing stopped: sizes the lines (allocates) and clears them.
    void setSampleRate (double sampleRate);
    // Audio thread: sets the targets of the smoothed gains and coefficients.
    void setParameters (const Parameters& p) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }
    // Clears the lines; no allocation.
    void reset() noexcept;

    // Audio thread: moves the smoothed gains and coefficients on by a block that is not rendered.
    void skip (int numSamples) noexcept;

    // Audio thread: the wet signal of `left` + `right` added to them at the dry gain, in place.
    void processStereo (float* left, float* right, int numSamples) noexcept;

private:
    struct Line
    {
        std::vector<float> buffer;
        int size = 0;
        int index = 0;
    };

    Parameters parameters;
    float inputGain = 0.015f;
    std::array<Line, numLanes> combs;
    std::array<Line, numAllPasses * numChannels> allPasses;   // left all-passes, then right
    alignas (16) std::array<float, numLanes> combLast {};
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    int chunk = maxBlock;        // at most the shortest line, so a block never reads its own writes

    void processChunk (float* left, float* right, int n) noexcept;
    void runCombs (const float* input, float* outLeft, float* outRight, int n) noexcept;
    static void sumChannels (const float* const* readRows, float* outLeft, float* outRight, int n) noexcept;
    void writeBack (float (*lanes)[numLanes], float* const* writeRows, const bool* inPlace, int n, int padded) noexcept;
    void finishWrites (float* const* writeRows, const bool* inPlace, int n) noexcept;
    static void runAllPass (Line& line, float* io, int n) noexcept;
};
