#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

// What the processor takes from the host's play head for one block.
struct HostPosition
{
    static constexpr double minTempo = 20.0;
    static constexpr double maxTempo = 999.0;

    double tempo = 126.0;  // beats per minute, always within minTempo..maxTempo
    bool playing = false;
    double beat = 0.0;     // host position in quarter notes at the block's first sample

    // A tempo the host reports as non-finite or not above zero counts as absent.
    static double sanitiseTempo (double hostTempo, double fallback) noexcept
    {
        const double tempo = std::isfinite (hostTempo) && hostTempo > 0.0 ? hostTempo : fallback;
        return std::clamp (std::isfinite (tempo) ? tempo : 126.0, minTempo, maxTempo);
    }

    // Audio thread. Without a play head or a position, the fallback tempo holds and the host
    // counts as stopped; a playing host without a quarter-note position counts as stopped too.
    static HostPosition read (juce::AudioPlayHead* playHead, double fallbackTempo) noexcept
    {
        HostPosition result;
        double tempo = fallbackTempo;

        if (playHead != nullptr)
            if (const auto position = playHead->getPosition())
            {
                if (const auto bpm = position->getBpm())
                    tempo = std::isfinite (*bpm) && *bpm > 0.0 ? *bpm : fallbackTempo;

                if (const auto ppq = position->getPpqPosition(); ppq && position->getIsPlaying() && std::isfinite (*ppq))
                {
                    result.playing = true;
                    result.beat = *ppq;
                }
            }

        result.tempo = sanitiseTempo (tempo, fallbackTempo);
        return result;
    }
};
