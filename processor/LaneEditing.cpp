/*
 * Edits the lane curves. Most edits write every value of a lane through storeLane, which clamps
 * each value, stores it in the lane's atomics and calls laneValuesChanged, then mark the lane's
 * fitted points stale. Edits by hand clear the lane's named shape. Control points are cached
 * lazily: setLanePoints stores them as valid, and getLanePoints refits them from the values when
 * they are stale. Shapes on the rate lanes are mapped into their parameter spans. The hit-rate
 * lane is switched through the pattern parameter.
 */
#include "content/CurveShapes.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "engine/UnitRange.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>

// The lane-editing operations (message thread). Every operation refuses a lane outside 0..14
// and a value index outside 0..1023, since the editor, user files and tests all reach them.

namespace
{
using Processor = LofterisAudioProcessor;
constexpr int smoothingReach = 16;          // the moving average spans 2 x 16 + 1 values
constexpr int sidechainShift = 16;          // points that the sidechain shifts move
constexpr int pitchFlatShapes[] = { 27, 28 };  // the pitch lane takes these as they stand
// The span a shape covers on the hit-rate lane.
constexpr float hitRateLow = 1.0f / 3.0f, hitRateHigh = 7.0f / 9.0f;
constexpr float narrowSpan = 0.05f;         // a rate span narrower than this gets a usable one
constexpr float widenedSpan = 2.0f / 9.0f;
// The pattern used when the hit-rate lane is switched off and the remembered pattern is the rate
// pattern itself.
constexpr int defaultPattern = 1;

bool isLane (int lane) noexcept
{
    return juce::isPositiveAndBelow (lane, Processor::numLanes);
}

float rawParameter (const Processor& p, const char* id)
{
    const auto* raw = p.parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

int buildBars (const Processor& p)
{
    const int last = (int) std::size (choices::lengthBars) - 1;
    const float index = rawParameter (p, "length");
    // The length parameter is read as a raw choice index and clamped; a NaN index picks the first
    // choice.
    return choices::lengthBars[std::isfinite (index) ? std::clamp ((int) index, 0, last) : 0];
}

// Stores a whole lane, clamped, and lets the audio callback know.
void storeLane (Processor& p, int lane, const std::vector<float>& values)
{
    // values must hold at least laneSize entries; every caller here passes a laneSize vector.
    for (int i = 0; i < laneSize; ++i)
        p.lanes[lane][i].store (clampUnit (values[(size_t) i]));
    p.laneValuesChanged (lane);
    p.lanePointsValid[lane] = false;
}

std::vector<float> readLane (const Processor& p, int lane)
{
    std::vector<float> values ((size_t) laneSize);
    for (int i = 0; i < laneSize; ++i)
        values[(size_t) i] = p.lanes[lane][i].load();
    return values;
}

// A hand edit leaves the lane without a named shape.
void forgetShape (Processor& p, int lane)
{
    p.laneShape[lane] = -1;
    if (lane == laneIndex::build)
        p.buildShape = -1;
}

float neutralValue (int lane)
{
    // Pitch and pan rest at their middle; every other lane rests at full.
    return lane == laneIndex::pitch || lane == laneIndex::pan ? 0.5f : 1.0f;
}
} // namespace

void LofterisAudioProcessor::setLanePoints (int lane, std::vector<CurvePoint> points)
{
    if (! isLane (lane))
        return;

    // The points are rendered before the empty check, so an empty list leaves the lane unchanged.
    auto values = renderCurvePoints (points, laneSize);
    if (points.empty())
        return;

    enableLane (lane);
    storeLane (*this, lane, values);
    lanePoints[lane] = std::move (points);
    lanePointsValid[lane] = true;
    forgetShape (*this, lane);
}

std::vector<LofterisAudioProcessor::CurvePoint> LofterisAudioProcessor::getLanePoints (int lane)
{
    if (! isLane (lane))
        return {};

    // Not const, because the refit is cached in lanePoints.
    if (! lanePointsValid[lane])
    {
        lanePoints[lane] = fitPoints (readLane (*this, lane));
        lanePointsValid[lane] = true;
    }
    return lanePoints[lane];
}

void LofterisAudioProcessor::smoothLane (int lane)
{
    if (! isLane (lane))
        return;

    enableLane (lane);
    const auto values = readLane (*this, lane);
    std::vector<float> smoothed ((size_t) laneSize);
    // A moving average that repeats the end values: at i = 0 the first value counts 17 times among
    // the 33 summed.
    for (int i = 0; i < laneSize; ++i)
    {
        float sum = 0.0f;
        for (int j = i - smoothingReach; j <= i + smoothingReach; ++j)
            sum += values[(size_t) std::clamp (j, 0, laneSize - 1)];
        smoothed[(size_t) i] = sum / (float) (2 * smoothingReach + 1);
    }
    storeLane (*this, lane, smoothed);
    forgetShape (*this, lane);
}

void LofterisAudioProcessor::applyLaneShape (int lane, int shape, bool raw)
{
    if (! isLane (lane))
        return;

    enableLane (lane);
    const int bars = buildBars (*this);
    // On the pitch lane, any shape except 27 and 28 maps v to v × 0.5 + 0.5, so 0 lands on the
    // middle. Other lanes, and pitch with those two shapes, map v linearly into lo..hi.
    const bool bipolar = lane == laneIndex::pitch && std::find (std::begin (pitchFlatShapes),
                                                                 std::end (pitchFlatShapes), shape)
                                                           == std::end (pitchFlatShapes);

    float lo = 0.0f, hi = 1.0f;
    // raw skips the mapping into a span. The hit-rate lane uses 1/3..7/9, and the LFO-rate lane
    // uses "lfoFrom".."lfoTo". When both are 0.4, hi becomes about 0.622. A reversed span wider
    // than narrowSpan draws the shape inverted.
    if (! raw && (lane == laneIndex::hitRate || lane == laneIndex::lfoRate))
    {
        lo = lane == laneIndex::hitRate ? hitRateLow : rawParameter (*this, "lfoFrom");
        hi = lane == laneIndex::hitRate ? hitRateHigh : rawParameter (*this, "lfoTo");
        if (std::abs (hi - lo) < narrowSpan)
            hi = std::min (lo + widenedSpan, 1.0f);
    }

    std::vector<float> values ((size_t) laneSize);
    for (int j = 0; j < laneSize; ++j)
    {
        // x runs from 0 at the first value to 1 at the last.
        const float v = curveShapeValue (shape, (float) j / (float) (laneSize - 1), bars);
        values[(size_t) j] = bipolar ? v * 0.5f + 0.5f : lo + (hi - lo) * v;
    }
    storeLane (*this, lane, values);

    // An unknown id draws the linear shape, and is saved as what it drew.
    if (lane == laneIndex::build)
        buildShape = juce::isPositiveAndBelow (shape, numCurveShapes) ? shape : 0;
}

void LofterisAudioProcessor::resetLane (int lane)
{
    if (! isLane (lane))
        return;

    // build is redrawn as shape 0. lfoRate and glitch only stop being custom and keep their
    // values. hitRate is filled with hitRateLow and stays custom. Every other lane is reset to its
    // neutral value and is no longer custom.
    switch (lane)
    {
        case laneIndex::build:
            applyLaneShape (lane, 0, false);
            break;
        case laneIndex::lfoRate:
        case laneIndex::glitch:
            laneCustom[lane].store (false);
            break;
        case laneIndex::hitRate:
            enableLane (lane);
            storeLane (*this, lane, std::vector<float> ((size_t) laneSize, hitRateLow));
            laneCustom[lane].store (true);
            break;
        default:
            storeLane (*this, lane, std::vector<float> ((size_t) laneSize, neutralValue (lane)));
            laneCustom[lane].store (false);
            break;
    }
    lanePointsValid[lane] = false;
}

void LofterisAudioProcessor::setLaneOn (int lane, bool on)
{
    if (! isLane (lane))
        return;

    // The hit-rate lane is switched through the hit pattern, which remembers where it came from.
    if (lane == laneIndex::hitRate)
    {
        const int pattern = (int) rawParameter (*this, "pattern");
        if (on && pattern != choices::ratePatternIndex)
        {
            // Remembered so that switching off restores it.
            patternBeforeRate = pattern;
            setParam ("pattern", (float) choices::ratePatternIndex);
        }
        else if (! on && pattern == choices::ratePatternIndex)
        {
            setParam ("pattern", (float) (patternBeforeRate == choices::ratePatternIndex ? defaultPattern
                                                                                          : patternBeforeRate));
        }
    }

    // The build lane's switch is masterOn. A lane with no switch only gets the pattern change and
    // the knob priming.
    if (lane == laneIndex::build)
        masterOn.set (on ? 1.0f : 0.0f);
    else if (laneHasSwitch (lane))
        laneOn[lane].set (on ? 1.0f : 0.0f);

    if (on)
        primeLaneKnob (lane);
    ++laneParamsVersion;
}

void LofterisAudioProcessor::transformLane (int lane, int transform)
{
    if (! isLane (lane))
        return;

    enableLane (lane);
    auto values = readLane (*this, lane);
    // The number of values per beat, for instance 64 when 1,024 values span 4 bars. Fewer than 2
    // passes 1.
    const int beat = laneSize / std::max (buildBars (*this) * 4, 1);
    transformCurve (values, transform, beat < 2 ? 1 : beat);
    storeLane (*this, lane, values);
    forgetShape (*this, lane);
    ++laneParamsVersion;
}

void LofterisAudioProcessor::setLaneValue (int lane, int index, float value)
{
    // A non-finite value or an index out of range changes nothing. Unlike the other edits, this
    // one does not enable the lane.
    if (! isLane (lane) || ! juce::isPositiveAndBelow (index, laneSize) || ! std::isfinite (value))
        return;

    lanes[lane][index].store (clampUnit (value));
    laneValuesChanged (lane);
    lanePointsValid[lane] = false;
    forgetShape (*this, lane);
}

void LofterisAudioProcessor::transformSidechain (int band, int transform)
{
    // An out-of-range band is clamped to the nearest one rather than refused.
    auto& shape = sidechainShapes[std::clamp (band, 0, LaneCurves::numSidechainShapes - 1)];
    std::vector<float> values (std::begin (shape), std::end (shape));
    transformCurve (values, transform, sidechainShift);
    for (size_t i = 0; i < values.size(); ++i)
        shape[i].store (clampUnit (values[i]));
    // The edited shape no longer matches a preset, so the preset selection is cleared.
    shaperPresetIndex = -1;
    ++laneParamsVersion;
}
