#pragma once

// The samples of one sub-block that a stage works on in place. `right` is null when the
// output is mono: every stage then works on the left channel alone.
struct StereoBlock
{
    float* left = nullptr;
    float* right = nullptr;
    int numSamples = 0;

    bool isStereo() const noexcept { return right != nullptr; }
};

// A stereo pair of samples.
struct Frame
{
    float left = 0.0f;
    float right = 0.0f;
};
