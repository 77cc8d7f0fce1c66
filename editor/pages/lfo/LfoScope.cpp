/*
 * Draws the main LFO's output across one bar of the build and decides when that drawing must be
 * redone. The editor's tick calls repaintIfChanged, which gathers a Shown snapshot from the
 * parameter snapshot, the master and depth-lane switches, the three lanes' edit counters and drawn
 * flags and the host tempo, stores the bar it resolves in `bar`, and repaints only when the
 * snapshot differs from the last one. paint reads the parameters again, builds the header and
 * readout through textsFor and draws the sixteenth grid and the curve for `bar`. mouseUp changes
 * `bar` or `follow`, which the next snapshot then sees.
 */
#include "editor/pages/lfo/LfoScope.h"

#include "editor/Fonts.h"
#include "editor/PaintEvaluators.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "engine/RateTexts.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>
#include <memory>

namespace
{
constexpr std::uint32_t scopeCurveArgb = 0xff34d399;
constexpr int plotLeft = 8, plotTop = 20;
constexpr int sixteenthsPerBar = 16;
constexpr double lastBeatMargin = 0.000001;

// Compares the lane LFOs field by field; Shown's equality runs it once for each of the three lanes
// it tracks.
bool sameLaneLfo (const LaneLfo& a, const LaneLfo& b) noexcept
{
    return a.on == b.on && a.sync == b.sync && a.shape == b.shape && a.rate == b.rate && a.depth == b.depth
        && a.ramp == b.ramp && a.rateTo == b.rateTo && a.curve == b.curve;
}

// A bar count of zero or less counts as one, so the modulo steps and the 0..bars-1 clamps below
// always have at least one bar to work with.
int barCount (const EngineParams& p) noexcept { return juce::jmax (1, (int) p.bars); }
} // namespace

LfoScope::LfoScope (LofterisAudioProcessor& p) : processor (p) {}

bool LfoScope::Shown::operator== (const Shown& o) const noexcept
{
    return bar == o.bar && bars == o.bars && follow == o.follow && bpm == o.bpm && lfoDepth == o.lfoDepth
        && lfoFrom == o.lfoFrom && lfoTo == o.lfoTo && buildValue == o.buildValue && dryWet == o.dryWet
        && lfoSync == o.lfoSync && hostMacro == o.hostMacro && masterOn == o.masterOn
        && depthLaneOn == o.depthLaneOn && lfoShape == o.lfoShape && lfoTarget == o.lfoTarget
        && sameLaneLfo (buildLfo, o.buildLfo) && sameLaneLfo (depthLfo, o.depthLfo)
        && sameLaneLfo (rateLfo, o.rateLfo) && buildEdits == o.buildEdits && depthEdits == o.depthEdits
        && rateEdits == o.rateEdits && buildDrawn == o.buildDrawn && depthDrawn == o.depthDrawn
        && rateDrawn == o.rateDrawn;
}

// While following and the host plays, the build beat is wrapped into one loop of bars × 4 beats
// and divided by four beats per bar: with 4 bars (16 beats) and buildBeat 37.5, pos is 5.5 and the
// bar is 1. Otherwise the chosen bar is used, clamped to the current count.
int LfoScope::barNow (const EngineParams& p) const
{
    const int bars = barCount (p);
    int b = bar;
    if (follow && processor.isPlaying.load())
    {
        const double beats = bars * 4.0;
        double pos = std::fmod (processor.buildBeat.load(), beats);
        // std::fmod keeps the dividend's sign, so a negative beat needs one loop added: -2 with 16
        // beats becomes 14, bar 3.
        if (pos < 0.0)
            pos += beats;
        b = (int) (pos * 0.25);
    }
    return juce::jlimit (0, bars - 1, b);
}

// The bar comes through barNow, so the play position crossing into the next bar changes the
// snapshot even when no parameter did.
LfoScope::Shown LfoScope::shownNow() const
{
    EngineParams p;
    processor.snapshotParams (p);
    Shown s;
    s.bar = barNow (p);
    s.bars = barCount (p);
    s.follow = follow;
    s.bpm = processor.hostBpm.load();
    s.lfoDepth = p.lfoDepth;
    s.lfoFrom = p.lfoFrom;
    s.lfoTo = p.lfoTo;
    s.buildValue = p.buildValue;
    s.dryWet = p.dryWet;
    s.lfoSync = p.lfoSync;
    s.hostMacro = p.hostMacro;
    s.masterOn = processor.masterOn.isOn();
    s.depthLaneOn = processor.laneOn[laneIndex::lfoDepth].isOn();
    s.lfoShape = p.lfoShape;
    s.lfoTarget = p.lfoTarget;
    s.buildLfo = p.laneLfo[laneIndex::build];
    s.depthLfo = p.laneLfo[laneIndex::lfoDepth];
    s.rateLfo = p.laneLfo[laneIndex::lfoRate];
    s.buildEdits = processor.laneEdits[laneIndex::build].load();
    s.depthEdits = processor.laneEdits[laneIndex::lfoDepth].load();
    s.rateEdits = processor.laneEdits[laneIndex::lfoRate].load();
    s.buildDrawn = processor.laneCustom[laneIndex::build].load();
    s.depthDrawn = processor.laneCustom[laneIndex::lfoDepth].load();
    s.rateDrawn = processor.laneCustom[laneIndex::lfoRate].load();
    return s;
}

bool LfoScope::repaintIfChanged()
{
    const auto now = shownNow();
    // `bar` is stored before the comparison, so any paint, including one of just a part of the
    // scope, draws the tick's bar even when no repaint is asked. The first call always repaints,
    // as lastShown starts empty.
    bar = now.bar;
    if (lastShown.has_value() && *lastShown == now)
        return false;
    lastShown = now;
    repaint();
    return true;
}

LfoScope::Texts LfoScope::texts() const
{
    EngineParams p;
    processor.snapshotParams (p);
    const auto lanes = std::make_unique<LaneCurves> (processor.laneCurves());
    return textsFor (p, *lanes);
}

LfoScope::Texts LfoScope::textsFor (const EngineParams& p, const LaneCurves& lanes) const
{
    const int bars = barCount (p);
    const double beats = bars * 4.0;
    const double bpm = processor.hostBpm.load();

    Texts t;
    t.bar = juce::jlimit (0, bars - 1, bar);
    // Shows the bar counted from 1: bar index 1 of 4 reads "BAR 2 / 4".
    t.header = "BAR " + juce::String (t.bar + 1) + " / " + juce::String (bars);
    if (follow)
        t.header << "  (follows play)";

    // Rate and depth where the shown bar starts, as the engine reads them there.
    const double x = t.bar * 4.0 / beats;
    // x is the fraction of the build where the shown bar starts: bar 1 of 4 bars gives 4 / 16 =
    // 0.25. The build value there, clamped to 0..1, feeds both lane reads below.
    const float b = juce::jlimit (0.0f, 1.0f, p.buildValueAt (lanes, x, bpm));
    const float rate = lfoRateValue (p, lanes, x, b, bpm);
    const float d = p.laneValue (lanes, laneIndex::lfoDepth, x, b, bpm);
    // The depth lane's value scales the main depth and the product is clamped: 0.8 × 0.5 gives
    // 0.4, shown as "40%".
    const float depth = juce::jlimit (0.0f, 1.0f, d * p.lfoDepth);
    t.readout = "rate " + lfoRateText (rate, p.lfoSync) + "  -  depth " + juce::String (juce::roundToInt (depth * 100.0f))
              + "%  -  " + choices::lfoShapeNames()[p.lfoShape] + " > " + choices::lfoTargetNames()[p.lfoTarget];
    return t;
}

void LfoScope::mouseUp (const juce::MouseEvent& e)
{
    EngineParams p;
    processor.snapshotParams (p);
    const int bars = barCount (p);
    const int w = getWidth();
    // The arrows step from the bar on screen, which may be the play position's.
    bar = juce::jlimit (0, bars - 1, bar);
    // With a width of 12 or less the right limit is -12, so any click outside the left zone counts
    // as the right arrow.
    const float rightLimit = w <= 12 ? -12.0f : (float) (w - arrowZone);
    // The left arrowZone pixels step back, the right ones step forward, each stopping follow; a
    // click between them toggles following.
    if (e.position.x < (float) arrowZone)
    {
        // Adding bars before the modulo keeps it non-negative: bar 0 of 4 steps back to 3.
        bar = (bar + bars - 1) % bars;
        follow = false;
    }
    else if (e.position.x > rightLimit)
    {
        // Stepping past the last bar wraps to bar 0.
        bar = (bar + 1) % bars;
        follow = false;
    }
    else
    {
        follow = ! follow;
        bar = barNow (p);  // following again: the play position's bar at once
    }
    repaint();
}

void LfoScope::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    const int w = getWidth(), h = getHeight();
    g.setColour (theme[0].withAlpha ((juce::uint8) 178));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    EngineParams p;
    processor.snapshotParams (p);
    const auto lanes = std::make_unique<LaneCurves> (processor.laneCurves());
    const auto shown = textsFor (p, *lanes);
    bar = shown.bar;  // kept inside a build that became shorter

    // Header: the arrows at both ends, the bar between them.
    const int t = juce::jmax (w - 12, 0);
    // The header strip is at most 14 pixels high and never negative on a tiny component.
    const int u = juce::jmin (14, juce::jmax (h - 6, 0));
    juce::Rectangle<int> header (6, 3, t, u);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    g.setColour (juce::Colours::white);
    g.drawText ("<", header.removeFromLeft (juce::jmin (header.getWidth(), 14)), juce::Justification::centred, false);
    g.drawText (">", header.removeFromRight (juce::jmin (header.getWidth(), 14)), juce::Justification::centred, false);
    g.setColour (juce::Colour (scopeCurveArgb));
    g.drawText (shown.header, header, juce::Justification::centred, true);

    const int pw = juce::jmax (w - 16, 0);
    // The plot height is the height less 8 for margins, 16 for the header and 14 for the readout,
    // each step floored at zero: a height of 100 gives 62, a plot from y 20 to 82.
    const int ph = juce::jmax (juce::jmax (juce::jmax (h - 8, 0) - 16, 0) - 14, 0);
    paintGrid (g, pw, plotTop + ph);
    paintCurve (g, p, *lanes, pw, ph);

    const int th = juce::jmin (12, juce::jmax (h - 4, 0));
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (9.5f));
    // The readout sits on the bottom row, up to 12 pixels high, 2 pixels above the edge.
    g.drawText (shown.readout, 6, h - 2 - th, t, th, juce::Justification::centred, true);
}

void LfoScope::paintGrid (juce::Graphics& g, int pw, int bottom) const
{
    const auto& theme = ui::currentTheme();
    const auto beatLine = ui::brightened (theme[2], 0.35);
    const auto tick = theme[2].withAlpha ((juce::uint8) 153);
    g.setFont (ui::uiFont (9.5f, juce::Font::bold));
    // Seventeen lines mark sixteenths 0 to 16 across pw pixels: each fourth is a full beat line
    // from plotTop, the rest 6-pixel ticks at the bottom; with pw 320 they are 20 pixels apart.
    for (int s = 0; s <= sixteenthsPerBar; ++s)
    {
        const float x = (float) plotLeft + (float) s * (float) pw / (float) sixteenthsPerBar;
        const bool beat = s % 4 == 0;
        const int top = beat ? plotTop : bottom - 6;
        if (bottom - top > 0)
        {
            g.setColour (beat ? beatLine : tick);
            g.fillRect ((int) x, top, 1, bottom - top);
        }
        // Beats are numbered 1 to 4 at s = 0, 4, 8 and 12; the line at s = 16 is the bar's right
        // edge and has no number.
        if (beat && s < sixteenthsPerBar)
        {
            g.setColour (theme[4]);
            g.drawText (juce::String (s / 4 + 1), juce::Rectangle<float> (x + 2.0f, (float) plotTop, 14.0f, 11.0f),
                        juce::Justification::centredLeft, false);
        }
    }
}

void LfoScope::paintCurve (juce::Graphics& g, const EngineParams& p, const LaneCurves& lanes, int pw, int ph) const
{
    const double bpm = processor.hostBpm.load();
    const double beats = barCount (p) * 4.0;
    // Two samples per pixel, at least two: pw 100 gives 200 segments, each 0.02 beat of the bar's
    // four.
    const int m = juce::jmax (2, 2 * pw);
    const float bottom = (float) (plotTop + ph);
    juce::Path curve;
    curve.preallocateSpace (3 * (m + 1));
    for (int i = 0; i <= m; ++i)
    {
        // The last sample of the last bar would land exactly on the build's length; the min keeps
        // every sampled beat just below it.
        const double beat = juce::jmin (beats - lastBeatMargin, bar * 4.0 + i * 4.0 / m);
        const float x = (float) plotLeft + (float) i * (float) pw / (float) m;
        // A value of 1 reaches the plot's top, 0 its bottom.
        const float y = bottom - ui::mainLfoValue (p, lanes, beat, bpm) * (float) ph;
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    const auto colour = juce::Colour (scopeCurveArgb);
    // A wide, faint stroke is drawn first and the thin full-colour stroke over it, giving the
    // curve a soft edge.
    g.setColour (colour.withAlpha ((juce::uint8) 64));
    g.strokePath (curve, juce::PathStrokeType (5.0f));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.6f));
}
