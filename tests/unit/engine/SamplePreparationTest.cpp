/*
 * Builds SampleData buffers from generator callbacks, runs prepare on them, and checks the result:
 * silence trimmed with a 16-sample margin, a level limit on peak or RMS, the detected tone period,
 * the defaults kept for noise and for very short or silent input, and non-finite samples removed
 * before normalising. makeSample fills every channel through its callback, sineFill supplies a
 * sine callback, and rmsOfFirst measures the loudness of the opening span.
 */
#include "engine/SampleData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The callback is called once for each channel and sample index, so it can vary by channel.
lft::SampleData makeSample (int channels, int samples, double rate, const std::function<float (int ch, int i)>& fill)
{
    lft::SampleData sample;
    sample.sampleRate = rate;
    sample.audio.setSize (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            sample.audio.setSample (ch, i, fill (ch, i));
    return sample;
}

auto sineFill (double hz, double rate, float amplitude)
{
    // Captures hz, rate and amplitude by value and ignores the channel, so every channel holds the
    // same sine.
    return [=] (int, int i) { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate); };
}

// Clamps the span to the buffer length and combines the channels as the square root of the mean of
// their squared RMS values. For example, channel RMS values of 0.3 and 0.4 give sqrt((0.09 + 0.16)
// / 2), about 0.354.
double rmsOfFirst (const lft::SampleData& s, double seconds)
{
    const int n = std::min ((int) (seconds * s.sampleRate), s.audio.getNumSamples());
    double sum = 0.0;
    for (int ch = 0; ch < s.audio.getNumChannels(); ++ch)
    {
        const double r = s.audio.getRMSLevel (ch, 0, n);
        sum += r * r;
    }
    return std::sqrt (sum / s.audio.getNumChannels());
}
} // namespace

TEST (SamplePreparation, TrimsSilenceToSixteenSamplesAroundTheSound)
{
    constexpr double rate = 48000.0;
    // One second of silence, then 0.1 s of a 200 Hz sine, then 0.5 s of silence.
    const int onset = 48000, soundLength = 4800;
    auto sample = makeSample (2, onset + soundLength + 24000, rate, [&] (int, int i) {
        return i >= onset && i < onset + soundLength ? 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * (i - onset) / rate) : 0.0f;
    });

    sample.prepare();

    // The first sample above the threshold is one step into the sine; the trimmed sound
    // starts 16 samples before it and ends 16 after the last audible one.
    const int firstAudible = onset + 1;
    int lastAudible = onset + soundLength - 1;
    // Walks back from the end of the sine to the last sample whose magnitude is above the
    // threshold the test uses for audible.
    while (std::abs (0.5f * std::sin (juce::MathConstants<double>::twoPi * 200.0 * (lastAudible - onset) / rate)) <= 0.00316f)
        --lastAudible;
    // The inclusive span from 16 samples before the first audible sample to 16 samples after the
    // last one.
    EXPECT_EQ (sample.audio.getNumSamples(), (lastAudible + 16) - (firstAudible - 16) + 1);
    EXPECT_EQ (sample.audio.getNumChannels(), 2);
}

TEST (SamplePreparation, NormalisesToPeakOrLoudnessTarget)
{
    struct Case { const char* what; float amplitude; bool square; };
    const Case cases[] = {
        { "quiet sine is limited by its peak", 0.01f, false },
        { "loud sine is brought down to its peak", 0.9f, false },
        { "square wave is limited by its loudness", 0.2f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto sample = makeSample (1, 48000, 48000.0, [&] (int, int i) {
            const auto s = std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / 48000.0);
            // The square case takes the sign of the same sine, so it has the same peak and a
            // higher RMS.
            return c.amplitude * (float) (c.square ? (s >= 0 ? 1.0 : -1.0) : s);
        });
        sample.prepare();

        const float peak = sample.audio.getMagnitude (0, sample.audio.getNumSamples());
        const double rms = rmsOfFirst (sample, 0.3);
        // Neither limit may be exceeded. According to the file's own later comment, 10^-0.8 (about
        // 0.158) is the -16 dBFS RMS target.
        EXPECT_LE (peak, 0.4f + 1.0e-5f);
        EXPECT_LE (rms, std::pow (10.0, -0.8) + 1.0e-4);
        // One of the two limits is met exactly.
        EXPECT_TRUE (std::abs (peak - 0.4f) < 1.0e-4f || std::abs (rms - std::pow (10.0, -0.8)) < 1.0e-3);
    }
}

TEST (SamplePreparation, DetectsThePeriodOfATone)
{
    // Each expected period is rate / hz: 48000/100 = 480, 44100/441 = 100, 96000/200 = 480 and
    // 22050/105 = 210 samples.
    struct Case { double rate; double hz; double expectedPeriod; };
    const Case cases[] = {
        { 48000.0, 100.0, 480.0 },
        { 44100.0, 441.0, 100.0 },
        { 96000.0, 200.0, 480.0 },
        { 22050.0, 105.0, 210.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        // One second of a stereo 0.5-amplitude sine.
        auto sample = makeSample (2, (int) c.rate, c.rate, sineFill (c.hz, c.rate, 0.5f));
        sample.prepare();
        EXPECT_NEAR (sample.period, c.expectedPeriod, 1.0);
    }
}

TEST (SamplePreparation, NoiseAndTooShortSoundsKeepTheirDefaults)
{
    juce::Random random (7);
    auto noise = makeSample (1, 48000, 48000.0, [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; });
    noise.prepare();
    // Noise leaves the period at 480, the value the test expects when nothing is detected.
    EXPECT_DOUBLE_EQ (noise.period, 480.0);

    // A three-sample click keeps its length and its 1.0 peak, and reports a period of 0.
    auto click = makeSample (1, 3, 48000.0, [] (int, int i) { return i == 1 ? 1.0f : 0.0f; });
    click.prepare();
    EXPECT_EQ (click.audio.getNumSamples(), 3);
    EXPECT_FLOAT_EQ (click.audio.getSample (0, 1), 1.0f);
    EXPECT_DOUBLE_EQ (click.period, 0.0);

    auto silence = makeSample (2, 4800, 48000.0, [] (int, int) { return 0.0f; });
    silence.prepare();
    // Nothing is audible, so only the sixteen-sample margin before the end survives the trim.
    EXPECT_EQ (silence.audio.getNumSamples(), 16);
    EXPECT_EQ (silence.audio.getMagnitude (0, 16), 0.0f);
    EXPECT_DOUBLE_EQ (silence.period, 0.0);
}

TEST (SamplePreparation, NonFiniteSamplesBecomeSilenceBeforeNormalising)
{
    auto sample = makeSample (2, 9600, 48000.0, sineFill (100.0, 48000.0, 0.5f));
    // Places an infinity in channel 0 and a NaN in channel 1, at different positions.
    sample.audio.setSample (0, 100, std::numeric_limits<float>::infinity());
    sample.audio.setSample (1, 200, std::numeric_limits<float>::quiet_NaN());

    sample.prepare();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sample.audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (sample.audio.getSample (ch, i)));
    // A sine held at -16 dBFS RMS peaks at sqrt(2) times that.
    EXPECT_NEAR (sample.audio.getMagnitude (0, sample.audio.getNumSamples()), std::sqrt (2.0) * std::pow (10.0, -0.8), 2.0e-3);
}
