#include "engine/StereoStage.h"

#include "engine/EightWide.h"
#include "engine/LaneEvaluation.h"
#include "engine/SubBlockReads.h"
#include "engine/UnitRange.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float widthThreshold = 0.001f;
constexpr float maxFeedback = 0.9f;

BandSwitches switches (const bool (&on)[EngineParams::numBands]) noexcept { return { on[0], on[1], on[2] }; }

Frame operator+ (Frame a, Frame b) noexcept { return { a.left + b.left, a.right + b.right }; }
Frame operator- (Frame a, Frame b) noexcept { return { a.left - b.left, a.right - b.right }; }

Frame* lowestSwitchedBand (Bands& b, const BandSwitches& on) noexcept
{
    Frame* bands[] = { &b.low, &b.mid, &b.high };
    for (int i = 0; i < 3; ++i)
        if (on[(size_t) i])
            return bands[i];
    return nullptr;
}

// The mid/side width of a block without a band split, in place and into the four sends (echo
// left, right, reverb left, right): `widen` or `narrow` by `amount`, and for widening the full
// signal's x - x + the widened selection. Restricted: the sends are the stage's own buffers,
// never the samples.
template <bool widening>
HOVREL_EIGHT_WIDE void widthIntoSends (float* __restrict left, float* __restrict right, float* const (&sends)[4], int n,
                                       float amount) noexcept
{
    float* __restrict echoLeft = sends[0];
    float* __restrict echoRight = sends[1];
    float* __restrict reverbLeft = sends[2];
    float* __restrict reverbRight = sends[3];
    for (int i = 0; i < n; ++i)
    {
        const float l = left[i], r = right[i];
        const Frame f = widening ? widen ({ l, r }, amount) : narrow ({ l, r }, amount);
        const float newLeft = widening ? (l - l) + f.left : f.left;
        const float newRight = widening ? (r - r) + f.right : f.right;
        echoLeft[i] = reverbLeft[i] = left[i] = newLeft;
        echoRight[i] = reverbRight[i] = right[i] = newRight;
    }
}
} // namespace

StereoAmounts stereoAmounts (const EngineParams& params, const LaneCurves& lanes, const SubBlock& block)
{
    auto lane = [&] (int n) { return laneAt (params, lanes, block, n); };

    StereoAmounts a;
    a.width = std::clamp ((lane (laneIndex::width) - 0.5f) * 2.0f * params.width
                              + pushOf (params, block, bomberTarget::width, modTarget::width),
                          -1.0f, 1.0f);
    if (! std::isfinite (a.width))
        a.width = 0.0f;
    a.echo = clampUnit (std::pow (clampUnit (lane (laneIndex::delay) * params.delay), 0.75f)
                        + pushOf (params, block, bomberTarget::echo, modTarget::echo));
    a.echoFeedback = std::clamp (params.echoFb + 0.5f * block.modulation.sums[modTarget::echoFeedback], 0.0f, maxFeedback);
    if (! std::isfinite (a.echoFeedback))
        a.echoFeedback = 0.0f;
    a.reverb = clampUnit (lane (laneIndex::reverb) * params.reverb
                          + pushOf (params, block, bomberTarget::reverb, modTarget::reverb));
    a.reverbSize = clampUnit (params.revSize + 0.5f * block.modulation.sums[modTarget::reverbDecay]);
    return a;
}

StereoSettings StereoSettings::make (const EngineParams& params, const StereoAmounts& amounts, double beatsPerSample,
                                     double sampleRate) noexcept
{
    EchoCoefficients echoCoefficients;
    return make (params, amounts, beatsPerSample, sampleRate, echoCoefficients);
}

StereoSettings StereoSettings::make (const EngineParams& params, const StereoAmounts& amounts, double beatsPerSample,
                                     double sampleRate, EchoCoefficients& echoCoefficients) noexcept
{
    StereoSettings s;
    s.widthBand = switches (params.widthBand);
    s.echoBand = switches (params.echoBand);
    s.revBand = switches (params.revBand);
    s.split = ! (allBandsOn (s.widthBand) && allBandsOn (s.echoBand) && allBandsOn (s.revBand));
    s.widthType = std::clamp (params.widthType, 0, 3);
    s.width = amounts.width;
    s.echo = EchoSettings::make (params, amounts.echo, amounts.echoFeedback, beatsPerSample, sampleRate, echoCoefficients);
    s.reverb = ReverbSettings::make (params, amounts.reverb, amounts.reverbSize, sampleRate);
    return s;
}

void StereoStage::prepare (double sampleRate)
{
    bandSplit.prepare (sampleRate);
    width.prepare (sampleRate);
    echo.prepare (sampleRate);
    reverb.prepare (sampleRate);
}

void StereoStage::reset() noexcept
{
    bandSplit.reset();
    width.reset();
    echo.reset();
    reverb.reset();
}

// Widening, the delay types and narrowing act on the full signal and on the bands, so the
// band selections of the sends that follow see the same stereo image.
template <int type>
void StereoStage::applyWidth (Bands& b, const StereoSettings& s) noexcept
{
    const float wPlus = std::max (s.width, 0.0f);
    const Frame selected = bandSelection (b, s.widthBand, s.split);

    if constexpr (type == widthType::midSide)
    {
        if (wPlus > widthThreshold)
        {
            b.full = b.full - selected + widen (selected, wPlus);
            if (s.split)
                for (auto [band, on] : { std::pair { &b.low, s.widthBand[0] }, std::pair { &b.mid, s.widthBand[1] },
                                         std::pair { &b.high, s.widthBand[2] } })
                    if (on)
                        *band = widen (*band, wPlus);
        }
    }
    else
    {
        addDelayWidth (b, width.process<type> (selected, wPlus) - selected, s);
    }
    applyNarrowing (b, s);
}

// A delay type's change to the selected signal goes into the full signal and the lowest switched band.
void StereoStage::addDelayWidth (Bands& b, Frame change, const StereoSettings& s) noexcept
{
    b.full = b.full + change;
    if (s.split)
        if (auto* band = lowestSwitchedBand (b, s.widthBand))
            *band = *band + change;
}

void StereoStage::applyNarrowing (Bands& b, const StereoSettings& s) noexcept
{
    const float wMinus = std::max (-s.width, 0.0f);
    if (wMinus > widthThreshold)
    {
        b.full = narrow (b.full, wMinus);
        if (s.split)
            for (auto* band : { &b.low, &b.mid, &b.high })
                *band = narrow (*band, wMinus);
    }
}

// Audio thread: no allocation, no locks.
void StereoStage::process (StereoBlock io, const StereoSettings& s) noexcept
{
    for (int offset = 0; offset < io.numSamples; offset += SubBlock::maxSamples)
    {
        const int n = std::min (SubBlock::maxSamples, io.numSamples - offset);
        processPiece ({ io.left + offset, io.isStereo() ? io.right + offset : nullptr, n }, s);
    }
}

void StereoStage::processPiece (StereoBlock io, const StereoSettings& s) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const bool stereo = io.isStereo();
    const bool delayWidth = stereo && s.widthType != widthType::midSide;
    bandSplit.setActive (s.split);
    if (delayWidth)
        width.beginDelayType();
    else
        width.pauseDelayType();

    if (! s.split && ! delayWidth)
    {
        splitFreePiece (io, s);
    }
    else
    {
        // The split reads only the input, so the whole piece splits first, its filters' states
        // staying in registers; each frame's width and sends then read its bands.
        if (s.split)
            bandSplit.splitBlock (io.left, io.right, io.numSamples, pieceBands.data());
        // The width type is picked once here, so the frame loop runs without a switch.
        switch (delayWidth ? s.widthType : widthType::midSide)
        {
            case widthType::haas: processFrames<widthType::haas> (io, s); break;
            case widthType::chorus: processFrames<widthType::chorus> (io, s); break;
            case widthType::dimension: processFrames<widthType::dimension> (io, s); break;
            default: processFrames<widthType::midSide> (io, s); break;
        }
    }

    echo.process (io, echoSendLeft.data(), echoSendRight.data(), reverbSendLeft.data(), reverbSendRight.data(), s.echo);
    reverb.process (io, reverbSendLeft.data(), reverbSendRight.data(), s.reverb);
}

// Without a band split or a delay-type width, every send is the full signal after the mid/side
// width: the same frame arithmetic as processFrame with the band bookkeeping left out.
void StereoStage::splitFreePiece (StereoBlock io, const StereoSettings& s) noexcept
{
    const float wPlus = std::max (s.width, 0.0f);
    const float wMinus = std::max (-s.width, 0.0f);
    const bool widens = io.isStereo() && wPlus > widthThreshold;
    const bool narrows = io.isStereo() && wMinus > widthThreshold;

    if (! widens && ! narrows)
    {
        if (echo.isResting (s.echo) && reverb.isResting (s.reverb))
            return;   // nothing reads the sends
        const auto n = (size_t) io.numSamples;
        const float* right = io.isStereo() ? io.right : io.left;
        std::copy (io.left, io.left + n, echoSendLeft.begin());
        std::copy (right, right + n, echoSendRight.begin());
        std::copy (io.left, io.left + n, reverbSendLeft.begin());
        std::copy (right, right + n, reverbSendRight.begin());
        return;
    }

    float* const sends[] = { echoSendLeft.data(), echoSendRight.data(), reverbSendLeft.data(), reverbSendRight.data() };
    if (widens)
        widthIntoSends<true> (io.left, io.right, sends, io.numSamples, wPlus);
    else
        widthIntoSends<false> (io.left, io.right, sends, io.numSamples, wMinus);
}

template <int type>
void StereoStage::processFrames (StereoBlock io, const StereoSettings& s) noexcept
{
    const bool stereo = io.isStereo();
    if constexpr (type != widthType::midSide)
    {
        // A delay type (which runs on stereo only) over the whole piece at once when the line allows:
        // the selections first, then the width's block, then each frame takes its change.
        const float wPlus = std::max (s.width, 0.0f);
        if (stereo && width.takesBlock (io.numSamples, wPlus))
        {
            float selectedLeft[Width::maxBlockFrames], selectedRight[Width::maxBlockFrames];
            float widenedLeft[Width::maxBlockFrames], widenedRight[Width::maxBlockFrames];
            for (int i = 0; i < io.numSamples; ++i)
            {
                const Frame selected = bandSelection (frameBands (io, i, s), s.widthBand, s.split);
                selectedLeft[i] = selected.left;
                selectedRight[i] = selected.right;
            }
            width.processBlock<type> (selectedLeft, selectedRight, widenedLeft, widenedRight, io.numSamples, wPlus);
            sendFrames (io, s, [&] (Bands& b, int i) noexcept
            {
                addDelayWidth (b, Frame { widenedLeft[i], widenedRight[i] } - Frame { selectedLeft[i], selectedRight[i] }, s);
                applyNarrowing (b, s);
            });
            return;
        }
    }
    sendFrames (io, s, [&] (Bands& b, int) noexcept
    {
        if (stereo)
            applyWidth<type> (b, s);
    });
}

Bands StereoStage::frameBands (StereoBlock io, int i, const StereoSettings& s) const noexcept
{
    if (s.split)
        return pieceBands[(size_t) i];
    Bands b;
    b.full = { io.left[i], io.isStereo() ? io.right[i] : io.left[i] };
    return b;
}

// Each frame's bands, through `widthOfFrame`, into the sends and the output.
template <typename WidthOfFrame>
void StereoStage::sendFrames (StereoBlock io, const StereoSettings& s, WidthOfFrame&& widthOfFrame) noexcept
{
    const bool stereo = io.isStereo();
    for (int i = 0; i < io.numSamples; ++i)
    {
        Bands b = frameBands (io, i, s);
        widthOfFrame (b, i);

        const Frame echoSend = bandSelection (b, s.echoBand, s.split);
        const Frame reverbSend = bandSelection (b, s.revBand, s.split);
        echoSendLeft[(size_t) i] = echoSend.left;
        echoSendRight[(size_t) i] = stereo ? echoSend.right : echoSend.left;
        reverbSendLeft[(size_t) i] = reverbSend.left;
        reverbSendRight[(size_t) i] = stereo ? reverbSend.right : reverbSend.left;

        io.left[i] = b.full.left;
        if (stereo)
            io.right[i] = b.full.right;
    }
}
