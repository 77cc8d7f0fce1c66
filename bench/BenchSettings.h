#pragma once

// The host settings the rendering benchmarks share: 48 kHz in blocks of 512 samples.
inline constexpr double benchSampleRate = 48000.0;
inline constexpr int benchBlockSize = 512;
