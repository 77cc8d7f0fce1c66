/*
 * Checks the stereo width stage through StereoRig. Each case sets params.widthType and
 * amounts.width on a fresh rig, renders a Stereo signal, and measures the output by peak position,
 * by exact sample equality, or by the RMS of its side (L−R)/2 and mid (L+R)/2. Stereo noise from
 * two seeds gives the input a side part for the width types to scale. The last test switches the
 * type during one render through rig.before, to check what the Haas delay line holds when it comes
 * back into use.
 */
#include "StereoRig.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// Different seeds make the two channels uncorrelated, so the side level is well above zero.
Stereo stereoNoise (size_t n) { return { noise (n, 11), noise (n, 12) }; }

// Side is (L−R)/2, so half the RMS of the difference is its RMS; identical channels give exactly
// 0.
double sideLevel (const Stereo& s, size_t begin, size_t end) { return rms (difference (s.left, s.right), begin, end) / 2.0; }
double midLevel (const Stereo& s, size_t begin, size_t end)
{
    // The sum is built over the whole signal, but only [begin, end) enters the RMS.
    Signal sum (s.size());
    for (size_t i = 0; i < s.size(); ++i)
        sum[i] = s.left[i] + s.right[i];
    return rms (sum, begin, end) / 2.0;
}
} // namespace

TEST (Width, HaasDelaysTheRightChannelByItsSmoothedAmount)
{
    struct HaasCase { float width; size_t delay; };
    // By the formula, width 0.5 gives 0.5 + 9.75 = 10.25 ms, which at 48 samples per ms is 492;
    // width 1 gives 20 ms, which is 960.
    constexpr HaasCase cases[] = { { 0.0f, 24 }, { 0.5f, 492 }, { 1.0f, 960 } }; // 0.5 + 19.5 w ms at 48 kHz
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        StereoRig rig;
        rig.params.widthType = widthType::haas;
        rig.amounts.width = c.width;
        // Placing the impulse 0.6 s in lets the smoothed width reach its target first; the ±1
        // sample allowed below covers a fractional delay.
        const size_t at = samples (0.6); // the amount has long settled
        const auto out = rig.render (impulse (samples (0.7), at));
        EXPECT_EQ (peakIndex (out.left, 0, out.size()), at);
        EXPECT_NEAR ((double) peakIndex (out.right, 0, out.size()), (double) (at + c.delay), 1.0);
        EXPECT_GT (peak (out.right, 0, out.size()), 0.45);
    }
}

TEST (Width, NoTypeButHaasChangesTheSignalAtWidthZero)
{
    const auto input = stereoNoise (samples (0.2));
    // Haas is left out because it still delays the right channel at width 0 (24 samples in the
    // case above).
    for (const int type : { widthType::midSide, widthType::chorus, widthType::dimension })
    {
        StereoRig rig;
        rig.params.widthType = type;
        const auto out = rig.render (input);
        // Exact equality: these types may not alter a single sample, not merely stay close.
        EXPECT_EQ (out.left, input.left) << "type " << type;
        EXPECT_EQ (out.right, input.right) << "type " << type;
    }
}

TEST (Width, WideningRaisesTheSideAndFullNarrowingLeavesMono)
{
    const auto n = samples (0.3);
    const auto input = stereoNoise (n);
    const auto late = samples (0.1);
    // Levels are measured from 0.1 s on, past the start of the render.
    const double inputSide = sideLevel (input, late, n);

    struct WideCase { int type; float width; double sideAtLeast; double sideAtMost; };
    // The ratio is 1 + 1.5w: w = 1 gives 2.5 and w = 0.5 gives 1.75, each checked inside a narrow
    // band.
    constexpr WideCase cases[] = {
        { widthType::midSide, 1.0f, 2.45, 2.55 },   // side x (1 + 1.5 w)
        { widthType::midSide, 0.5f, 1.7, 1.8 },
        { widthType::midSide, 0.0005f, 0.999, 1.001 }, // below the threshold: untouched
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " width " << c.width);
        StereoRig rig;
        rig.params.widthType = c.type;
        rig.amounts.width = c.width;
        const double ratio = sideLevel (rig.render (input), late, n) / inputSide;
        EXPECT_GT (ratio, c.sideAtLeast);
        EXPECT_LT (ratio, c.sideAtMost);
    }

    // A mono source gains a side from the delay types only.
    for (const int type : { widthType::chorus, widthType::dimension })
    {
        StereoRig rig;
        rig.params.widthType = type;
        rig.amounts.width = 1.0f;
        const auto out = rig.render (noise (n, 5));
        // Requiring side above a tenth of mid shows the delay types build a side from a source
        // that has none.
        EXPECT_GT (sideLevel (out, late, n), 0.1 * midLevel (out, late, n)) << "type " << type;
    }

    // At width −1 every type must fold to identical channels, yet stay audible (RMS above 0.1).
    for (const int type : { 0, 1, 2, 3 })
    {
        StereoRig rig;
        rig.params.widthType = type;
        rig.amounts.width = -1.0f;
        const auto out = rig.render (input);
        EXPECT_EQ (out.left, out.right) << "type " << type;
        EXPECT_GT (rms (out.left, 0, n), 0.1);
    }
}

TEST (Width, MonoOutputSkipsTheWidth)
{
    const auto input = stereoNoise (samples (0.1));
    for (const int type : { 0, 1, 2, 3 })
    {
        StereoRig rig;
        // With stereo output off, the left channel passes unchanged even at full width.
        rig.stereo = false;
        rig.params.widthType = type;
        rig.amounts.width = 1.0f;
        const auto out = rig.render (input);
        EXPECT_EQ (out.left, input.left) << "type " << type;
    }
}

TEST (Width, DelayLineComesBackIntoUseEmpty)
{
    // Loud noise through Haas, then the mid/side type on silence, then Haas again on silence:
    // nothing of the noise may come back.
    const auto n = samples (0.3);
    Stereo input (n);
    const auto loudUntil = samples (0.1);
    const auto haasAgain = samples (0.2);
    const auto loud = noise (loudUntil, 13);
    std::copy (loud.begin(), loud.end(), input.left.begin());
    std::copy (loud.begin(), loud.end(), input.right.begin());

    StereoRig rig;
    rig.amounts.width = 1.0f;
    // The type is chosen from the render offset: Haas for the first 0.1 s, mid/side until 0.2 s,
    // then Haas again.
    rig.before = [&] (size_t offset, StereoRig& r) {
        r.params.widthType = (offset < loudUntil || offset >= haasAgain) ? widthType::haas : widthType::midSide;
    };
    const auto out = rig.render (input);
    // Output from 0.05 s to 0.1 s shows that the Haas path carried the noise before the switch.
    EXPECT_GT (peak (out.right, samples (0.05), loudUntil), 0.1);
    // Exact zero: any noise left in the delay line would reappear once Haas resumes on silence.
    EXPECT_EQ (peak (out.right, haasAgain, n), 0.0);
    EXPECT_EQ (peak (out.left, haasAgain, n), 0.0);
}
