#include "editor/build/PlayheadLaneReads.h"

#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace playheadlanes
{
void readAround (const LofterisAudioProcessor& processor, double x, LaneCurves& curves)
{
    constexpr int last = LaneCurves::laneSize - 1;
    const double position = std::isfinite (x) ? juce::jlimit (0.0, 1.0, x) : 0.0;
    // The lookup interpolates between the entry at or below the position and the next one; a
    // neighbour either side more keeps this independent of how it rounds.
    const int centre = (int) (position * last);
    const int first = juce::jmax (0, centre - 1), end = juce::jmin (last, centre + 2);

    processor.snapshotLanes (curves, first, end);
}
} // namespace playheadlanes
