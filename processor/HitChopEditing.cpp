/*
 * Turns editor gestures into changes to the processor's hit list and chop pattern. Hit edits read
 * the list in force through currentHitEvents, change a copy and hand it back to setHitEvents,
 * which enforces the range and count rules. resetHits drops the custom list so the generated one
 * plays again, while clearHits stores an empty custom list so nothing plays. Chop edits build a
 * fresh shared ChopPattern sized to the build's bars and publish it with setChops; editChops goes
 * through setChopCells. Both chop paths lift a nearly silent "glitch" amount so the edit can be
 * heard.
 */
#include "engine/ChopPatterns.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The finest grid paintHits accepts; a smaller, zero or negative grid becomes 1/32 beat.
constexpr double minGrid = 1.0 / 32.0;
// The starting best distance in findHitAt, so the first hit within tolerance always replaces it.
constexpr double noDistance = 1e9;
constexpr int sixteenthsPerBeat = 4;
constexpr int randomChopPresets = 22;   // presets 1..22; 0 is "None"
constexpr float quietChopAmount = 0.05f;
constexpr float raisedChopAmount = 0.8f;
// randomizeChops fills this lane and marks it custom.
constexpr int chopLane = laneIndex::glitch;

EngineParams snapshotOf (const LofterisAudioProcessor& p)
{
    EngineParams params;
    p.snapshotParams (params);
    return params;
}

// A painted hit may not start within half a grid cell of another, nor inside a held hit.
bool isTaken (const std::vector<lft::Hit>& hits, double t, double grid)
{
    return std::any_of (hits.begin(), hits.end(), [&] (const lft::Hit& hit) {
        // edgeMargin narrows both windows so a float error at an exact boundary does not block a
        // cell. With grid 0.25 and a hit at 1.0, t = 1.125 is free, since 0.125 is not below 0.125
        // - edgeMargin. A hit at 1.0 held 1.0 blocks any t between 1.0 and just under 2.0.
        const bool near = std::abs (hit.beat - t) < grid * 0.5 - edgeMargin;
        const bool held = hit.hold > edgeMargin && hit.beat < t && t < hit.beat + hit.hold - edgeMargin;
        return near || held;
    });
}

// An edit that leaves the chop amount almost off would not be heard.
void raiseChopAmount (LofterisAudioProcessor& p)
{
    const auto* glitch = p.parameters.getRawParameterValue ("glitch");
    if (glitch != nullptr && glitch->load() < quietChopAmount)
        p.setParam ("glitch", raisedChopAmount);
}
} // namespace

void LofterisAudioProcessor::resetHits()
{
    // Dropping the custom list brings back the generated one; the check avoids publishing when
    // there is none.
    if (hits != nullptr)
        setHits (nullptr);
}

void LofterisAudioProcessor::clearHits()
{
    setHitEvents ({});
}

void LofterisAudioProcessor::paintHits (double fromBeat, double toBeat, double grid, bool on)
{
    const auto params = snapshotOf (*this);
    const double length = params.buildBeats();
    // A non-finite grid also falls back to minGrid.
    const double g = std::isfinite (grid) ? std::max (grid, minGrid) : minGrid;
    if (! std::isfinite (fromBeat) || ! std::isfinite (toBeat))
        return;

    // lo snaps the earlier beat down to the start of its cell, and hi moves the later beat to the
    // end of its cell, so a drag covers whole cells. Both are then clamped to the build. With g =
    // 0.25 and a drag from 1.3 back to 0.6, lo = 2 × 0.25 = 0.5 and hi = (5 + 1) × 0.25 = 1.5.
    const double lo = std::clamp (std::floor (std::min (fromBeat, toBeat) / g + edgeMargin) * g, 0.0, length);
    const double hi = std::clamp ((std::floor (std::max (fromBeat, toBeat) / g + edgeMargin) + 1.0) * g, 0.0, length);

    auto events = currentHitEvents();
    if (on)
    {
        // Adds a hit at each free cell start from lo up to hi, with its other three fields zero.
        // When hi is not above lo, nothing is added.
        for (int cell = 0;; ++cell)
        {
            const double t = lo + cell * g;
            if (t >= hi - edgeMargin)
                break;
            if (! isTaken (events, t, g))
                events.push_back ({ t, 0.0, 0.0f, 0.0 });
        }
    }
    else
    {
        // Removes only hits that start inside [lo, hi); a held hit that starts before lo stays.
        std::erase_if (events, [&] (const lft::Hit& hit)
                       { return hit.beat >= lo - edgeMargin && hit.beat < hi - edgeMargin; });
    }

    setHitEvents (std::move (events));
}

int LofterisAudioProcessor::findHitAt (double beat, double tolerance) const
{
    const auto events = currentHitEvents();
    int found = -1;
    double best = noDistance;

    // Inside a hit's hold the distance is zero. Before the hit, and also after its hold ends, it
    // is measured from the hit's start. On a tie the earlier index wins, and -1 means no hit is
    // within tolerance.
    for (int i = 0; i < (int) events.size(); ++i)
    {
        const auto& hit = events[(size_t) i];
        double distance = beat - hit.beat;
        if (beat < hit.beat)
            distance = hit.beat - beat;
        else if (beat < hit.beat + hit.hold)
            distance = 0.0;

        if (distance <= tolerance && distance < best)
        {
            best = distance;
            found = i;
        }
    }
    return found;
}

std::vector<bool> LofterisAudioProcessor::hitStepMask (int steps) const
{
    // At least one step, so the modulo below never divides by zero.
    std::vector<bool> mask ((size_t) std::max (steps, 1), false);
    const auto params = snapshotOf (*this);
    // Hits starting in the end gap are not marked.
    const double playedUntil = params.bars * 4.0 - params.gapBeats - endGapMargin;

    for (const auto& hit : currentHitEvents())
        if (hit.beat < playedUntil)
        {
            // The hit's sixteenth is wrapped onto the mask. With 16 steps, a hit at beat 5.0 is
            // sixteenth 20, which marks step 4.
            const auto sixteenth = (long long) std::floor (hit.beat * sixteenthsPerBeat + edgeMargin);
            mask[(size_t) (sixteenth % (long long) mask.size())] = true;
        }
    return mask;
}

void LofterisAudioProcessor::randomizeChops (int preset)
{
    juce::Random random;
    random.setSeedRandomly();

    // A negative preset keeps the current one. A random preset from 1..22 is chosen when there is
    // no current pattern or its preset is out of range.
    if (preset < 0)
    {
        const auto current = chops;
        preset = current != nullptr ? current->preset : 0;
        if (preset <= 0 || preset >= numChopPresets)
            preset = random.nextInt (randomChopPresets) + 1;
    }
    preset = std::min (preset, numChopPresets - 1);

    auto pattern = std::make_shared<lft::ChopPattern>();
    // The pattern is new each time: the generator gets the build's bars and a fresh random seed.
    generateChopPattern (preset, snapshotOf (*this).bars, random.nextInt(), *pattern);

    raiseChopAmount (*this);

    // The glitch lane is made custom and set to full value. Its fitted points are marked stale so
    // getLanePoints refits them.
    laneCustom[chopLane].store (true);
    for (auto& value : lanes[chopLane])
        value.store (1.0f);
    laneValuesChanged (chopLane);
    lanePointsValid[chopLane] = false;

    setChops (std::move (pattern));
}

void LofterisAudioProcessor::setChopCells (std::vector<lft::ChopStep> cells)
{
    // At least one bar, even if the parameters report none.
    const int bars = std::max (snapshotOf (*this).bars, 1);

    auto pattern = std::make_shared<lft::ChopPattern>();
    pattern->bars = bars;
    pattern->steps.assign ((size_t) bars * stepsPerBar, lft::ChopStep {});
    // The new pattern keeps the current preset and seed, so only the steps change.
    if (const auto current = chops)
    {
        pattern->preset = current->preset;
        pattern->seed = current->seed;
    }

    // The given cells repeat to fill every step; two cells over 32 steps alternate. An empty list
    // leaves every step at its default.
    if (! cells.empty())
        for (size_t i = 0; i < pattern->steps.size(); ++i)
            pattern->steps[i] = cells[i % cells.size()];

    raiseChopAmount (*this);
    setChops (std::move (pattern));
}

void LofterisAudioProcessor::editChops (int fromStep, int toStep, int action, int row)
{
    const int bars = std::max (snapshotOf (*this).bars, 1);
    std::vector<lft::ChopStep> cells ((size_t) bars * stepsPerBar);
    // The current steps are tiled to the current bar count, so edits made at a shorter length
    // repeat.
    if (const auto current = chops; current != nullptr && ! current->steps.empty())
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = current->steps[i % current->steps.size()];

    // If both ends fall outside the steps, first exceeds last and no cell changes, but the pattern
    // is still republished.
    const int first = std::max (std::min (fromStep, toStep), 0);
    const int last = std::min (std::max (fromStep, toStep), (int) cells.size() - 1);
    const int actionRow = chopActionRow (action);

    for (int i = first; i <= last; ++i)
    {
        auto& cell = cells[(size_t) i];
        // A nonzero action is written into the row chopActionRow maps it to, if any. The threshold
        // is cleared even when there is no row. A row of zero or more with no action clears that
        // row, and a negative row clears the whole cell.
        if (action != 0)
        {
            if (actionRow >= 0)
                cell.action[actionRow] = (uint8_t) action;
            cell.threshold = 0.0f;
        }
        else if (row >= 0)
        {
            // Rows beyond the five in use hold nothing to clear.
            if (row < numChopRowsUsed)
                cell.action[row] = 0;
        }
        else
        {
            cell = {};
        }
    }

    setChopCells (std::move (cells));
}

void LofterisAudioProcessor::clearChops()
{
    setChops (nullptr);
}
