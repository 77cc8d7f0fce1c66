#include "content/SoundLibrary.h"

#include <cmath>

namespace SoundLibrary
{
namespace
{
// A short, bright hit with a sharp attack: a decaying tone under a burst of noise.
void renderTightHit (juce::AudioBuffer<float>& out, double sampleRate)
{
    constexpr double seconds = 0.25, tone = 190.0, toneDecay = 0.05, noiseDecay = 0.06;
    const int length = (int) (seconds * sampleRate);
    out.setSize (1, length);

    juce::Random noise (1);
    auto* samples = out.getWritePointer (0);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double body = 0.6 * std::sin (juce::MathConstants<double>::twoPi * tone * t) * std::exp (-t / toneDecay);
        const double snap = (noise.nextFloat() * 2.0 - 1.0) * std::exp (-t / noiseDecay);
        samples[i] = (float) (body + snap);
    }
    out.applyGain (1.0f / out.getMagnitude (0, length));
}
} // namespace

juce::String soundName (int sound)
{
    return sound == 0 ? "Snare Tight" : "Sound " + juce::String (sound);
}

std::shared_ptr<lft::SampleData> render (int sound, double sampleRate)
{
    if (sound != 0)
        return nullptr;

    auto data = std::make_shared<lft::SampleData>();
    data->sampleRate = sampleRate;
    data->name = soundName (sound);
    renderTightHit (data->audio, sampleRate);
    return data;
}
} // namespace SoundLibrary
