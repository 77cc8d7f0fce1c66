#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport that plays at a fixed tempo from where the test puts it.
struct PlayingHead : juce::AudioPlayHead
{
    double bpm = 128.0;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    void advance (int samples, double sampleRate) { ppq += samples * bpm / 60.0 / sampleRate; }
};
