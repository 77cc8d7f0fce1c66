/*
 * Turns an LFO rate value into its display text: a synced rate picks a division name by index, and
 * a free rate is converted to hertz by the shape curve of its LFO kind and then formatted by
 * `hzText`.
 */
#include "engine/RateTexts.h"

#include "engine/LfoShapes.h"
#include "engine/ChoiceLists.h"

namespace
{
juce::String syncedRateText (float rateValue)
{
    return choices::syncedRateNames()[choices::syncedRateIndex (rateValue)];
}
} // namespace

juce::String lfoRateText (float rateValue, bool sync)
{
    return sync ? syncedRateText (rateValue) : hzText (lfoHz (rateValue));
}

juce::String laneLfoRateText (float rateValue, bool sync)
{
    return sync ? syncedRateText (rateValue) : hzText (laneLfoHz (rateValue));
}

juce::String hzText (double hz)
{
    // A NaN or infinite rate shows as "0.000 Hz" rather than reaching the string conversion.
    const double h = std::isfinite (hz) ? hz : 0.0;

    // Each band fixes the decimals, so 1500 gives "1.50 kHz" and 0.05 gives "0.050 Hz".
    if (h >= 1000.0)
        return juce::String (h / 1000.0, 2) + " kHz";
    if (h < 1.0)
        return juce::String (h, 3) + " Hz";
    if (h < 10.0)
        return juce::String (h, 2) + " Hz";
    if (h < 100.0)
        return juce::String (h, 1) + " Hz";
    return juce::String (h) + " Hz"; // default short form: up to 6 significant digits
}
