/*
 * Paints the hit-rate strip and keeps its play head and repaint check. Each paint snapshots the
 * parameters and the lanes into laneCopy. It then draws the background, the rate scale, the bar
 * lines, and the hit ticks while the rate pattern is in force. Next come the rate curve for the
 * columns the clip shows, the play head, the point overlay, the title, the expand box and, when
 * the pattern is not in force, a veil. playheadNow computes where the head stands; movePlayhead
 * and retakePlayhead hand that to the MovingHead. shownInputsKey folds the inputs of the picture
 * into one value, so repaintIfInputsChanged repaints only when that value changes.
 */
#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/pattern/PatternLayout.h"
#include "editor/pages/pattern/RateLane.h"
#include "editor/pages/pattern/ShownInputsKey.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
// Nine divisions give ten lines, i = 0 to 9, the same indices as the synced rate names.
constexpr int rateScaleDivisions = 9;
// Below this lane height only the even lines get labels, so the labels don't crowd.
constexpr float fewLabelsBelowHeight = 90.0f;
// A stroke reaches this far past its column; the clip is widened by it so the picture inside
// the clip is the same as a full paint's.
constexpr int strokeReachPx = 4;

juce::Colour laneBlue (int alpha) { return juce::Colour (RateLane::blue).withAlpha ((juce::uint8) alpha); }

juce::String rateScaleLabel (int i, bool sync, double bpm, const juce::StringArray& syncedNames)
{
    if (sync)
        return syncedNames[i];
    const double interval = hitIntervalBeats ((float) i / (float) rateScaleDivisions, false, bpm);
    // Beats per second divided by beats per hit. Example: at 120 bpm with an interval of 0.5
    // beats, 2 / 0.5 gives "4.0/s". A bpm under 1 counts as 1.
    return juce::String ((std::max (bpm, 1.0) / 60.0) / interval, 1) + "/s";
}
} // namespace

void RateLane::paintScale (juce::Graphics& g, double bpm, bool sync) const
{
    const auto area = laneArea();
    const float lh = area.getHeight(), lw = area.getWidth(), bottom = area.getBottom();
    const auto names = choices::syncedRateNames();
    g.setFont (ui::uiFont (9.0f, juce::Font::bold));
    for (int i = 0; i <= rateScaleDivisions; ++i)
    {
        // Line i sits i ninths up from the lane bottom; its y is truncated to a whole pixel when
        // filled.
        const float y = bottom - lh * (float) i / (float) rateScaleDivisions;
        g.setColour (laneBlue (0x1f));
        g.fillRect (juce::Rectangle<float> (area.getX(), (float) (int) y, lw, 1.0f));
        if (lh < fewLabelsBelowHeight && i % 2 != 0)
            continue;
        g.setColour (laneBlue (0x99));
        g.drawText (rateScaleLabel (i, sync, bpm, names), juce::Rectangle<float> (lw - 42.0f, y - 6.0f, 48.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }
}

void RateLane::paintTitle (juce::Graphics& g, bool drawn) const
{
    // Without drawn points the title prompts to add them; with them, POINTS shows its help and
    // DRAW and STEP show the plain label.
    const char* text = ! drawn ? "HIT RATE: From -> To with the master line - click to add points"
                     : mode == points ? "HIT RATE  -  click: point, drag: move, right click: delete, handle: bend"
                                      : "HIT RATE LANE (drawn)";
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (blue));
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    // The width leaves 26 px on the right for the expand box.
    g.drawText (text, juce::Rectangle<float> (8.0f, 3.0f, std::max (std::max (w - 16.0f, 0.0f) - 26.0f, 0.0f),
                                              std::min (std::max (h - 6.0f, 0.0f), 12.0f)),
                juce::Justification::centredLeft, true);
}

void RateLane::paintExpandBox (juce::Graphics& g) const
{
    const float w = (float) getWidth();
    const auto box = rateLaneExpandBox (getWidth());
    g.setColour (ui::currentTheme()[1]);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (blue));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    // Two corner arrows pointing away from each other, placed from the right edge so they follow
    // the width.
    juce::Path icon;
    icon.startNewSubPath (w - 19.0f, 8.5f);
    icon.lineTo (w - 19.0f, 5.5f);
    icon.lineTo (w - 16.0f, 5.5f);
    icon.startNewSubPath (w - 19.0f, 5.5f);
    icon.lineTo (w - 15.5f, 9.0f);
    icon.startNewSubPath (w - 9.0f, 11.5f);
    icon.lineTo (w - 9.0f, 14.5f);
    icon.lineTo (w - 12.0f, 14.5f);
    icon.startNewSubPath (w - 9.0f, 14.5f);
    icon.lineTo (w - 12.5f, 11.0f);
    g.strokePath (icon, juce::PathStrokeType (1.4f));
}

void RateLane::paintNotInUse (juce::Graphics& g) const
{
    const auto area = laneArea();
    g.setColour (ui::currentTheme()[0].withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.setFont (ui::uiFont (12.0f, juce::Font::bold));
    // Covers the lane area only, so the title and the expand box stay readable.
    g.drawText ("not in use - press USE RATE PATTERN (left)", area, juce::Justification::centred, false);
}

void RateLane::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    EngineParams params;
    processor.snapshotParams (params);
    processor.snapshotLanes (*laneCopy);
    // At least one bar; the build is four beats per bar.
    const int bars = std::max ((int) params.bars, 1);
    const double buildBeats = bars * 4.0;
    const double bpm = processor.hostBpm.load();
    const bool ratePatternInForce = params.pattern == choices::ratePatternIndex;
    const bool drawn = processor.laneCustom[lane].load();
    const auto area = laneArea();
    const float lw = area.getWidth(), lh = area.getHeight(), bottom = area.getBottom();

    g.setColour (theme[0].withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    paintScale (g, bpm, hitSync());

    g.setColour (theme[2]);
    // j runs from 0 to bars inclusive, so both ends of the build get a line.
    for (int j = 0; j <= bars; ++j)
        g.fillRect (juce::Rectangle<float> ((float) (int) ((float) j * lw / (float) bars + laneLeftEdge), laneTopEdge, 1.0f,
                                            bottom - laneTopEdge));

    if (ratePatternInForce)
    {
        g.setColour (theme[3].withAlpha ((juce::uint8) 0xcc));
        for (const auto& hit : processor.currentHitEvents())
            g.fillRect (juce::Rectangle<float> (laneLeftEdge + (float) (hit.beat / buildBeats) * lw, 10.0f, 1.5f, 10.0f));
    }

    // The rate in force, one point per pixel column; only the columns the clip can show.
    const auto clip = g.getClipBounds();
    const int lastColumn = (int) std::floor (lw);
    // Example: a clip spanning x 100 to 120 paints columns 88 to 116, clamped to 0 to floor (lw).
    const int firstShown = std::clamp (clip.getX() - (int) laneLeftEdge - strokeReachPx, 0, lastColumn);
    const int lastShown = std::clamp (clip.getRight() - (int) laneLeftEdge + strokeReachPx, 0, lastColumn);
    juce::Path rate;
    for (int j = firstShown; j <= lastShown; ++j)
    {
        // The column's fraction of the lane; the max keeps a zero-width lane from dividing by
        // zero.
        const double f = j / (double) std::max (lw, 1.0f);
        // The build value comes first because laneValue takes it as an input.
        const float buildValue = params.buildValueAt (*laneCopy, f, bpm);
        const float shown = std::clamp (params.laneValue (*laneCopy, lane, f, buildValue, bpm), 0.0f, 1.0f);
        const juce::Point<float> p ((float) j + laneLeftEdge, bottom - shown * lh);
        if (j == firstShown)
            rate.startNewSubPath (p);
        else
            rate.lineTo (p);
    }

    // Painted before the curve, so the curve stays on top of the head.
    head.paint (g, juce::Colours::white.withAlpha ((juce::uint8) 0xd9));

    // A wide faint stroke under a narrow one gives the curve a glow; the narrow one is fully
    // opaque only when the lane is drawn.
    g.setColour (laneBlue (0x40));
    g.strokePath (rate, juce::PathStrokeType (6.0f));
    g.setColour (laneBlue (drawn ? 0xff : 0x99));
    g.strokePath (rate, juce::PathStrokeType (2.0f));

    if (mode == points && drawn && ratePatternInForce)
    {
        // One grid step per beat, the same count that mouseDown gives the editor.
        pointEditor.gridSteps = bars * 4;
        pointEditor.paint (g, area, juce::Colour (blue));
    }

    paintTitle (g, drawn);
    paintExpandBox (g);
    if (! ratePatternInForce)
        paintNotInUse (g);
}

ui::MovingHead::Place RateLane::playheadNow() const
{
    // An empty place means no head, which is how a stopped host shows.
    if (! processor.isPlaying.load())
        return {};
    EngineParams params;
    processor.snapshotParams (params);
    const double buildBeats = std::max ((int) params.bars, 1) * 4.0;
    // fmod keeps the sign of its input, so a negative beat is shifted up. Example: with 8 beats,
    // -1 gives fmod = -1, then 7.
    double o = std::fmod (processor.buildBeat.load(), buildBeats);
    if (o < 0.0)
        o += buildBeats;
    // A non-finite beat, such as NaN from the host, shows no head instead of a wild x.
    if (! std::isfinite (o))
        return {};
    const auto area = laneArea();
    return { { (float) (int) ((float) (o / buildBeats) * area.getWidth() + laneLeftEdge), 10.0f, 1.0f,
               area.getBottom() - 10.0f },
             o };
}

ui::MovingHead::Areas RateLane::movePlayhead() { return head.moveTo (playheadNow()); }

void RateLane::retakePlayhead() { head.retake (playheadNow()); }

// A new size changes the head's x, so the head retakes its place.
void RateLane::resized() { retakePlayhead(); }

// What the strip draws besides the play head and the tool: the parameters the rate in force and
// its hits follow, the two lanes behind it (by their edit counts), the tempo.
std::uint64_t RateLane::shownInputsKey() const
{
    EngineParams params;
    processor.snapshotParams (params);
    // Each add folds one input into the key. The two lanes enter through their LFO settings, their
    // edit counts and their drawn flags instead of their 1024 values.
    ShownInputsKey key;
    key.add ((int) params.bars);
    key.add ((int) params.pattern);
    key.add (params.hitFrom);
    key.add (params.hitTo);
    key.add (params.hitSync);
    key.add (params.hostMacro);
    key.add (params.buildValue);
    key.add (params.gapBeats);
    key.add (params.swing);
    key.add ((int) params.swingGrid);
    for (int l : { (int) laneIndex::build, lane })
    {
        const auto& lfo = params.laneLfo[l];
        key.add (lfo.on);
        key.add (lfo.sync);
        key.add ((int) lfo.shape);
        key.add (lfo.rate);
        key.add (lfo.depth);
        key.add (lfo.ramp);
        key.add (lfo.rateTo);
        key.add (lfo.curve);
        key.add ((std::uint64_t) processor.laneEdits[l].load());
        key.add (processor.laneCustom[l].load());
    }
    key.add (processor.masterOn.isOn());
    key.add (processor.hostBpm.load());
    key.add ((std::uint64_t) processor.hitsVersion.load());
    return key.value();
}

void RateLane::repaintIfInputsChanged()
{
    const auto now = shownInputsKey();
    // The first check compares against 0, so it repaints unless the key happens to be 0.
    if (now == checkedInputsKey)
        return;
    checkedInputsKey = now;
    repaint();
}
