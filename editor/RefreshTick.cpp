/*
 * Turns what the editor's refresh timer reads on each tick into flags saying what to reload or
 * redraw, and watches the lane parameters that change without a version counter.
 * RefreshTracker::tick compares each reading with the one it last stored and then stores the new
 * one, so each change is reported once. LaneParameterWatch::changed works the same way per
 * parameter, over the list that gather picked. liveKnobValue maps a lane's effective value to
 * where a knob's live ring stands.
 */
#include "editor/RefreshTick.h"

#include "engine/EngineParams.h"
#include "engine/LaneEvaluation.h"
#include "engine/OutputStage.h"

#include <cmath>

namespace ui
{
TickActions RefreshTracker::tick (const TickReadings& now) noexcept
{
    TickActions a;
    // A 350 ms gap gives 0.2 s, and a clock that steps backwards gives 0.
    a.dt = juce::jlimit (0.0, maxTickSeconds, (now.nowMs - lastTickMs) / 1000.0);
    lastTickMs = now.nowMs;

    // The seen versions start at -1, so the first tick with a version of 0 or more reports every
    // change.
    if (now.slotsVersion != seenSlotsVersion)
    {
        seenSlotsVersion = now.slotsVersion;
        a.refreshSlots = true;
    }

    // The rate pattern's hits follow the hit-rate lane, which has no counter: reload every tick.
    const bool layoutSame = now.pattern == pattern && now.length == length && now.dropGap == dropGap
                            && now.hitsVersion == seenHitsVersion;
    if (! layoutSame || now.pattern == ratePattern)
    {
        a.reloadPatternLayout = true;
        // Only a pattern or length change sets this flag. A new drop gap or hits version reloads
        // the layout without setting it.
        a.patternOrLengthChanged = now.pattern != pattern || now.length != length;
        pattern = now.pattern;
        length = now.length;
        dropGap = now.dropGap;
        seenHitsVersion = now.hitsVersion;
    }

    // seenShape starts at -2 and forceShapeReread sets -3. Readings use -1 for none, so either
    // marker makes the next tick report a shape.
    if (now.shape != seenShape)
    {
        seenShape = now.shape;
        a.shapeChanged = true;
    }

    if (now.stateVersion != seenStateVersion)
    {
        seenStateVersion = now.stateVersion;
        a.stateChanged = true;
    }

    if (now.laneParamsVersion != seenLaneParamsVersion)
    {
        seenLaneParamsVersion = now.laneParamsVersion;
        a.laneSettingsChanged = true;
    }

    // Never while a button is held, so that one drag or stroke becomes one undo step.
    if (++tickCount >= commitEveryTicks && ! now.mouseButtonHeld)
    {
        tickCount = 0;
        a.commitUndo = true;
    }

    a.playing = now.playing;
    // This is true only on the tick where playing turns to stopped.
    a.stopped = wasPlaying && ! now.playing;
    wasPlaying = now.playing;
    return a;
}

bool LaneParameterWatch::isWatchedId (const juce::String& id)
{
    // Ids are matched by prefix, except masterOn, which must match exactly.
    return id.startsWith ("lfo_") || id.startsWith ("on_") || id == "masterOn" || id.startsWith ("mod");
}

void LaneParameterWatch::gather (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // gather starts the seen values at zero and clears looked, so the next changed() reports true
    // whatever the values are.
    watched.clear();
    for (auto* p : parameters)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (isWatchedId (ranged->getParameterID()))
                watched.push_back (ranged);
    seen.assign (watched.size(), 0.0f);
    looked = false;
}

bool LaneParameterWatch::changed() noexcept
{
    // The loop still runs on the first look, so it also records every current value.
    bool differs = ! looked;
    looked = true;
    for (size_t i = 0; i < watched.size(); ++i)
    {
        const float v = watched[i]->getValue();
        // A value that is not a number never equals itself, so it counts as a change.
        if (! (v == seen[i]))
        {
            seen[i] = v;
            differs = true;
        }
    }
    return differs;
}

LiveValue liveKnobValue (juce::Slider& knob, int lane, float v, const EngineParams& params)
{
    // k is the knob's position within its range, from 0 to 1.
    const float k = (float) knob.valueToProportionOfLength (knob.getValue());
    switch (lane)
    {
        case laneIndex::pitch:
            return { v, true };
        case laneIndex::lp:
            // The ring is inverted and scaled by the knob: v 0.25 with k 0.8 gives 0.6.
            return { (1.0f - v) * k, false };
        case laneIndex::vol:
        {
            const float gain = volumeLaneGain (params.volStart, v);
            // The gain becomes dB, floored at -100 and then at the knob's minimum, before it is
            // mapped to the knob's proportion.
            const double dB = gain > 0.0f ? juce::jmax (-100.0, 20.0 * std::log10 ((double) gain)) : -100.0;
            const double shown = juce::jmax (dB, knob.getMinimum());
            return { (float) knob.valueToProportionOfLength (shown), false };
        }
        case laneIndex::gate:
            // Even v 0 keeps a quarter of the gate setting.
            return { (0.75f * v + 0.25f) * params.gate, false };
        case laneIndex::width:
            // The ring is centred on 0.5, its deviation is scaled by k, and the result is clamped.
            return { juce::jlimit (0.0f, 1.0f, (v - 0.5f) * k + 0.5f), true };
        case laneIndex::pan:
            // v is mapped to -1..1, the pan setting is added, and the sum is mapped back to 0..1.
            // With v 0.75 and pan 0 this gives 0.75.
            return { juce::jlimit (0.0f, 1.0f, ((v - 0.5f) * 2.0f + params.pan + 1.0f) * 0.5f), true };
        default:
            return { k * v, false };
    }
}
} // namespace ui
