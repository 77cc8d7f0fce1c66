// The reverb tank and the stereo filter compute what juce::Reverb and
// juce::dsp::StateVariableTPTFilter compute, only faster: fed the same signal through changing
// settings and odd block sizes, they agree within rounding.

#include "engine/ReverbTank.h"
#include "engine/TptFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sizes cycle through 1 sample, odd lengths, 32 and one past it, and 512, which is the capacity of
// the scratch arrays used below.
constexpr int unevenBlockSizes[] = { 1, 7, 32, 33, 512, 3 };

// Maps nextFloat's range [0, 1) onto [-1, 1).
float noiseSample (juce::Random& random) { return random.nextFloat() * 2.0f - 1.0f; }

// A fixed parameter set chosen by n. The room size steps from 0.3 to 0.9 over 7 values, the
// damping from 0.05 to 0.57 over 5 values, the dry level takes 0, 0.2 or 0.4, and the width
// alternates between 1 and 0.7. Freeze is on only for n == 5. The test below uses n from 0 to 14,
// so freeze covers exactly blocks 300 to 359.
juce::Reverb::Parameters settingsNumber (int n)
{
    juce::Reverb::Parameters p;
    p.roomSize = 0.3f + 0.1f * (float) (n % 7);
    p.damping = 0.05f + 0.13f * (float) (n % 5);
    p.wetLevel = 0.3f;
    p.dryLevel = (n % 3) * 0.2f;
    p.width = n % 2 == 0 ? 1.0f : 0.7f;
    p.freezeMode = n == 5 ? 1.0f : 0.0f;
    return p;
}

// A low-pass and a high-pass of each kind at 48 kHz, stereo.
struct SweepFilters
{
    juce::dsp::StateVariableTPTFilter<float> juceLow, juceHigh;
    TptFilter low, high;

    SweepFilters()
    {
        constexpr double rate = 48000.0;
        juceLow.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        juceHigh.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        // Each JUCE filter is prepared for 48 kHz, blocks of up to 512 samples and 2 channels. The
        // TptFilter pair takes only the rate.
        for (auto* f : { &juceLow, &juceHigh })
            f->prepare ({ rate, 512, 2 });
        low.prepare (rate);
        high.prepare (rate);
    }
};
} // namespace

TEST (ReverbTank, MatchesJuceReverbWithinRounding)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        juce::Reverb reference;
        ReverbTank tank;
        reference.setSampleRate (rate);
        tank.setSampleRate (rate);

        juce::Random random (7);
        float largest = 0.0f, peak = 0.0f;
        for (int block = 0; block < 900; ++block)
        {
            // Both receive the same settings every 60 blocks, so each settings change lands part
            // way through the cycle of block sizes.
            if (block % 60 == 0)
            {
                reference.setParameters (settingsNumber (block / 60));
                tank.setParameters (settingsNumber (block / 60));
            }
            const int n = unevenBlockSizes[(size_t) block % std::size (unevenBlockSizes)];
            // Blocks 200 to 299, 500 to 599 and 800 to 899 take zero input, so only the tail is
            // compared there.
            const bool silent = (block / 100) % 3 == 2;   // the tail alone now and then
            float a[2][512], b[2][512];
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    a[ch][i] = b[ch][i] = silent ? 0.0f : 0.5f * noiseSample (random);

            reference.processStereo (a[0], a[1], n);
            tank.processStereo (b[0], b[1], n);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    largest = std::max (largest, std::abs (a[ch][i] - b[ch][i]));
                    peak = std::max (peak, std::abs (a[ch][i]));
                }
        }
        // The peak check keeps the relative bound from passing on a silent reference. The largest
        // difference must stay below 1e-5 of that peak.
        EXPECT_GT (peak, 0.1f);
        EXPECT_LT (largest, 1.0e-5f * peak);
    }
}

TEST (TptFilter, MatchesJuceStateVariableFilterExactly)
{
    SweepFilters filters;
    auto& [juceLow, juceHigh, low, high] = filters;

    juce::Random random (3);
    for (int block = 0; block < 200; ++block)
    {
        // The low-pass cutoff climbs from 200 Hz to 18110 Hz over the 200 blocks. The high-pass
        // cutoff climbs from 20 Hz to 1980 Hz and repeats every 50 blocks.
        const float lowHz = 200.0f + 90.0f * (float) block, highHz = 20.0f + 40.0f * (float) (block % 50);
        juceLow.setCutoffFrequency (lowHz);
        low.setCutoffFrequency (lowHz);
        juceHigh.setCutoffFrequency (highHz);
        high.setCutoffFrequency (highHz);
        for (int i = 0; i < 32; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float x = noiseSample (random);
                // ASSERT_EQ on floats demands identical values, not closeness.
                ASSERT_EQ (juceLow.processSample (ch, x), low.process<TptFilter::Type::lowPass> (ch, x));
                ASSERT_EQ (juceHigh.processSample (ch, x), high.process<TptFilter::Type::highPass> (ch, x));
            }
        // Both low-pass filters are snapped at the same point, so their states stay comparable.
        juceLow.snapToZero();
        low.snapToZero();
    }
}

// The stereo sweep form runs the low-pass a sample ahead of the high-pass in one register; it
// gives JUCE's two filters in series sample for sample, for blocks of one sample up to and past
// the longest it takes in one go, and across cutoff changes.
TEST (TptFilter, StereoLowThenHighMatchesJuceFiltersInSeries)
{
    SweepFilters filters;
    auto& [juceLow, juceHigh, low, high] = filters;

    juce::Random random (5);
    for (int block = 0; block < 120; ++block)
    {
        // The low-pass cutoff runs from 150 Hz to 6780 Hz in a 40-block cycle, and the high-pass
        // from 20 Hz to 1615 Hz in a 30-block cycle.
        const float lowHz = 150.0f + 170.0f * (float) (block % 40), highHz = 20.0f + 55.0f * (float) (block % 30);
        juceLow.setCutoffFrequency (lowHz);
        juceHigh.setCutoffFrequency (highHz);
        low.setCutoffFrequency (lowHz);
        high.setCutoffFrequency (highHz);

        const int n = unevenBlockSizes[(size_t) block % std::size (unevenBlockSizes)];
        std::vector<float> left ((size_t) n), right ((size_t) n), expectedLeft ((size_t) n), expectedRight ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = noiseSample (random);
            right[(size_t) i] = noiseSample (random);
            // The expected value is the JUCE low-pass output fed straight into the JUCE high-pass,
            // one sample at a time per channel.
            expectedLeft[(size_t) i] = juceHigh.processSample (0, juceLow.processSample (0, left[(size_t) i]));
            expectedRight[(size_t) i] = juceHigh.processSample (1, juceLow.processSample (1, right[(size_t) i]));
        }
        // Filters left and right in place, then compares them with the JUCE series output using
        // exact vector equality.
        TptFilter::lowThenHighStereo (low, high, left.data(), right.data(), n);
        ASSERT_EQ (left, expectedLeft) << "block " << block;
        ASSERT_EQ (right, expectedRight) << "block " << block;
    }
}
