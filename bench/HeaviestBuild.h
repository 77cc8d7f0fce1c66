#pragma once

class LofterisAudioProcessor;

// The heaviest realistic build: five looping stereo slots in Formant mode, the rate pattern at its
// fastest, swing, every effect at its most expensive setting, every LFO running, chop preset 22
// at full glitch and an ending fill. Shared by the benchmarks and the instruction count.
void makeHeaviestBuild (LofterisAudioProcessor& p);
