#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The raw values that a parameter snapshot reads, looked up once by id when the processor is
// built, so that the audio thread never searches the tree. A pointer stays null for an id
// that the tree does not hold; the snapshot then keeps the record's default for that field.
struct SnapshotSources
{
    using Raw = const std::atomic<float>*;

    struct Slot
    {
        Raw level = nullptr, start = nullptr, length = nullptr, pitch = nullptr, reverse = nullptr,
            mode = nullptr, attack = nullptr, release = nullptr, decay = nullptr, loop = nullptr;
    };

    struct Bomber
    {
        Raw on = nullptr, lo = nullptr, hi = nullptr;
    };

    struct Mod
    {
        Raw on = nullptr, sync = nullptr, shape = nullptr, target = nullptr, rate = nullptr, depth = nullptr;
    };

    static constexpr int numSlots = 5;
    static constexpr int numChopRows = 5;
    static constexpr int numBands = 3;
    static constexpr int numBomberTargets = 8;
    static constexpr int numModLfos = 3;

    Raw pattern = nullptr, length = nullptr, macroMode = nullptr, build = nullptr, pitch = nullptr,
        pitchAmt = nullptr, glide = nullptr, hp = nullptr, lp = nullptr, reverb = nullptr, delay = nullptr,
        volStart = nullptr, gate = nullptr, width = nullptr, widthType = nullptr, pan = nullptr,
        dropGap = nullptr, gapTail = nullptr, out = nullptr, dryWet = nullptr;
    Slot slots[numSlots];
    Raw lfoDepth = nullptr, lfoFrom = nullptr, lfoTo = nullptr, lfoSync = nullptr, lfoShape = nullptr,
        lfoTarget = nullptr;
    Raw hitFrom = nullptr, hitTo = nullptr, hitSync = nullptr, swing = nullptr, swingGrid = nullptr,
        glitch = nullptr, tapeStop = nullptr;
    Raw chopRow[numChopRows] {};
    Raw endFill = nullptr, revType = nullptr, revSize = nullptr, revTone = nullptr, revPre = nullptr,
        echoType = nullptr, echoTime = nullptr, echoFb = nullptr, echoTone = nullptr, echoHp = nullptr,
        echoLp = nullptr, bandLow = nullptr, bandHigh = nullptr;
    Raw revBand[numBands] {}, echoBand[numBands] {}, widthBand[numBands] {};
    Raw gateA = nullptr, gateD = nullptr, gateS = nullptr, gateR = nullptr, gateMix = nullptr;
    Raw compOn = nullptr, limOn = nullptr, compThresh = nullptr, compRatio = nullptr, ceiling = nullptr,
        transition = nullptr;
    Bomber bomber[numBomberTargets];
    Mod mod[numModLfos];
    Raw tempo = nullptr;  // the tempo without a host, read by the audio callback

    void bind (juce::AudioProcessorValueTreeState& tree);
};
