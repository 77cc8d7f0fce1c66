#pragma once

#include "engine/BandSplit.h"
#include "engine/Echo.h"
#include "engine/ReverbStage.h"
#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/SubBlock.h"
#include "engine/Width.h"

#include <array>

// The lane-driven amounts of the stereo stage for one sub-block.
struct StereoAmounts
{
    float width = 0.0f;         // -1 (mono) .. 1 (widest)
    float echo = 0.0f;          // 0..1
    float echoFeedback = 0.0f;  // 0..0.9
    float reverb = 0.0f;        // 0..1
    float reverbSize = 0.5f;    // 0..1
};

StereoAmounts stereoAmounts (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block);

// Settings of the stereo stage for one sub-block.
struct StereoSettings
{
    bool split = false;  // on unless all nine band switches are on
    BandSwitches widthBand { true, true, true };
    BandSwitches echoBand { true, true, true };
    BandSwitches revBand { true, true, true };
    int widthType = widthType::midSide;
    float width = 0.0f;
    EchoSettings echo;
    ReverbSettings reverb;

    static StereoSettings make (const EngineParams& params, const StereoAmounts& amounts, double beatsPerSample,
                                double sampleRate) noexcept;
    // The same, with the echo's coefficients taken from `echoCoefficients`.
    static StereoSettings make (const EngineParams& params, const StereoAmounts& amounts, double beatsPerSample,
                                double sampleRate, EchoCoefficients& echoCoefficients) noexcept;
};

// 3-band split, width, echo, pre-delay and reverb. The echo and reverb sends are taken after
// the width; the echo's repeats also feed the reverb send.
struct StereoStage
{
    BandSplit bandSplit;
    Width width;
    Echo echo;
    ReverbStage reverb;

    // Message thread, processing stopped: sizes every line.
    void prepare (double sampleRate);
    void reset() noexcept;
    void setCrossovers (float low, float high) noexcept { bandSplit.setCrossovers (low, high); }

    // Audio thread. One sub-block of at most `SubBlock::maxSamples` samples (longer blocks run in
    // pieces with the same settings).
    void process (StereoBlock io, const StereoSettings& settings) noexcept;

private:
    using SendBuffer = std::array<float, SubBlock::maxSamples>;
    SendBuffer echoSendLeft {}, echoSendRight {}, reverbSendLeft {}, reverbSendRight {};
    std::array<Bands, SubBlock::maxSamples> pieceBands {};   // the piece's split, frame by frame

    void processPiece (StereoBlock io, const StereoSettings& settings) noexcept;
    void splitFreePiece (StereoBlock io, const StereoSettings& settings) noexcept;
    template <int type>
    void processFrames (StereoBlock io, const StereoSettings& settings) noexcept;
    template <int type>
    void applyWidth (Bands& b, const StereoSettings& s) noexcept;
    static void addDelayWidth (Bands& b, Frame change, const StereoSettings& s) noexcept;
    static void applyNarrowing (Bands& b, const StereoSettings& s) noexcept;
    Bands frameBands (StereoBlock io, int i, const StereoSettings& s) const noexcept;
    template <typename WidthOfFrame>
    void sendFrames (StereoBlock io, const StereoSettings& s, WidthOfFrame&& widthOfFrame) noexcept;
};
