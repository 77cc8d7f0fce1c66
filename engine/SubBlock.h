#pragma once

#include "engine/SubBlockControls.h"

// Where one 32-sample step of a render lies in the build, and the control values that every
// stage of the step reads. Evaluated once, at the step's first sample.
struct SubBlock
{
    static constexpr int maxSamples = 32;

    int offset = 0;              // first sample of the step within the call
    int numSamples = 0;          // 1..32
    float* left = nullptr;       // the step's samples
    float* right = nullptr;      // null for a mono output

    bool playing = false;
    double tempo = 120.0;        // beats per minute, at least 1
    double beatsPerSample = 0.0;
    double buildLength = 32.0;   // beats
    double fillEnd = 31.5;       // beats; the end gap runs from here to the end of the build
    double position = 0.0;       // build position in beats, 0 <= position < buildLength
    double fraction = 0.0;       // position / buildLength: where the lanes are read
    float buildValue = 0.0f;

    Modulation modulation;
    float bomber = 0.0f;         // BOMBER level 0..1
    float pitch = 0.0f;          // semitones, -48..48
    float gateAmount = 0.0f;     // 0..1
    float chopAmount = 0.0f;     // 0..1: the glitch lane with its BOMBER and modulation pushes
    float chopPitchFactor = 1.0f;
    float glideRatio = 0.0f;     // 2^(pitch / 12), or 0 when running voices keep their pitch
};
