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

    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        curves.custom[lane] = lane == 0 || processor.laneCustom[lane].load();
        curves.enabled[lane] = processor.laneOn[lane].isOn();
        for (int i = first; i <= end; ++i)
            curves.values[lane][i] = processor.lanes[lane][i].load (std::memory_order_relaxed);
    }
    curves.masterOn = processor.masterOn.isOn();
}
} // namespace playheadlanes
