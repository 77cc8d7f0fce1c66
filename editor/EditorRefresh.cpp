// The editor's refresh timer: what it polls, what it refreshes, the undo commits and the live
// values on the lane knobs.
#include "editor/LofterisAudioProcessorEditor.h"

#include "editor/Look.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
// The BOMBER knob's fill colour, applied again on every refreshAll.
constexpr std::uint32_t bomberKnobArgb = 0xff3fd1ff;
// Height of the title region repainted when the tempo or play state shown there changes.
constexpr int titleRegionHeight = 58;

int rawIndex (const LofterisAudioProcessor& p, const char* id)
{
    const auto* v = p.parameters.getRawParameterValue (id);
    // A missing parameter reads as index 0; the stored float is truncated to an int.
    return v != nullptr ? (int) v->load() : 0;
}

const juce::Identifier liveId { "live" };
const juce::Identifier liveBipolarId { "liveBipolar" };

// Returns whether a live value was present, so knobs that show none cost no repaint; a slider
// repaints only its ring, other components repaint whole.
bool removeLive (juce::Component& knob)
{
    auto& props = knob.getProperties();
    if (! props.contains (liveId))
        return false;
    props.remove (liveId);
    props.remove (liveBipolarId);
    if (auto* slider = dynamic_cast<juce::Slider*> (&knob))
        knob.repaint (ui::liveRingPlace (*slider).bounds());
    else
        knob.repaint();
    return true;
}

// Shows a live value on a knob's ring. The ring is repainted only where it changes, and only
// once its end has moved by a device pixel since it was last drawn: smaller steps stay pending
// (the shown value is kept) until they add up.
void showLive (juce::Slider& knob, float value, bool bipolar)
{
    auto& props = knob.getProperties();
    const auto* shown = props.getVarPointer (liveId);
    const auto place = ui::liveRingPlace (knob);
    // On the first show, or when the value switches between bipolar and unipolar, the ring cannot
    // be patched, so its whole area is repainted at once.
    if (shown == nullptr || props.contains (liveBipolarId) != bipolar)
    {
        props.set (liveId, value);
        if (bipolar)
            props.set (liveBipolarId, true);
        else
            props.remove (liveBipolarId);
        knob.repaint (place.bounds());
        return;
    }

    // before is the value last drawn, not the last one received, so small moves add up against it
    // until they cross a device pixel.
    const float before = (float) (double) *shown;
    // travel is measured in component pixels; the scale factor turns it into device pixels, so on
    // a 2× display a half-pixel move already repaints.
    const float scale = juce::Component::getApproximateScaleFactorForComponent (&knob);
    if (place.travel (before, value) * scale < 1.0f)
        return;
    props.set (liveId, value);
    knob.repaint (place.change (before, value));
}
} // namespace

bool LofterisAudioProcessorEditor::mouseButtonHeld()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

int LofterisAudioProcessorEditor::currentLineShape() const
{
    // currentLane is clamped into range before it indexes laneCustom and laneShape.
    const int lane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, processor.currentLane);
    if (lane == laneIndex::build)
        return processor.buildShape;
    // A lane without its own curve reads -1, which showLineShape turns into an empty combo
    // selection.
    return processor.laneCustom[lane].load() ? processor.laneShape[lane] : -1;
}

ui::TickReadings LofterisAudioProcessorEditor::readModel()
{
    ui::TickReadings r;
    r.nowMs = juce::Time::getMillisecondCounterHiRes();
    r.slotsVersion = processor.slotsVersion.load();
    r.pattern = rawIndex (processor, "pattern");
    r.length = rawIndex (processor, "length");
    r.dropGap = rawIndex (processor, "dropGap");
    r.hitsVersion = processor.hitsVersion.load();
    r.shape = currentLineShape();
    r.stateVersion = processor.stateVersion.load();

    // Lane switches, lane LFOs and modulators that the host, a preset or a page changed.
    if (! laneParams.isGathered())
        laneParams.gather (processor.getParameters());
    // A change among the gathered lane parameters bumps the shared version, which the tracker
    // compares like the other version counters.
    if (laneParams.changed())
        processor.laneParamsVersion.fetch_add (1);
    r.laneParamsVersion = processor.laneParamsVersion.load();

    r.playing = processor.isPlaying.load();
    return r;
}

void LofterisAudioProcessorEditor::timerCallback()
{
    // Another instance may have changed the process-wide theme since the last tick.
    if (appliedTheme != ui::uiThemeIndex)
        applyThemeChange();

    auto now = readModel();
    // Asked only when a commit is due: the count keeps growing while a button is held.
    now.mouseButtonHeld = refresh.ticksSinceCommit() + 1 >= ui::RefreshTracker::commitEveryTicks && mouseButtonHeld();
    // The handlers below run in this order, so the slots, pattern layout and line shape are
    // refreshed before the broader state and lane refreshes.
    const auto a = refresh.tick (now);

    if (a.refreshSlots)
        sampleSlots.refresh();
    if (a.reloadPatternLayout)
        reloadPatternLayout (a.patternOrLengthChanged);
    if (a.shapeChanged)
        showLineShape();
    if (a.stateChanged)
        refreshAfterStateChange();
    if (a.laneSettingsChanged)
        refreshAfterLaneSettings();
    if (a.commitUndo)
    {
        // pushUndo's result goes to the preset bar so its display follows the commit.
        presetBar.refreshAfterCommit (processor.pushUndo());
    }
    feedEnergyAnimation (a);
    updateLiveKnobValues();
    feedMeters();
    repaintMovingParts (a);
}

void LofterisAudioProcessorEditor::reloadPatternLayout (bool patternOrLengthChanged)
{
    // The seen length and drop gap are clamped to 0-5 before they index lengthBars and
    // dropGapBeatsOf.
    const int l = juce::jlimit (0, 5, refresh.seenLength());
    const int g = juce::jlimit (0, 5, refresh.seenDropGap());
    curveEditor.setPatternLayout (refresh.seenPattern(), ui::lengthBars[l], ui::dropGapBeatsOf[g]);
    if (patternPage.isVisible())
    {
        if (patternOrLengthChanged)
            patternPage.refresh();
        else
            patternPage.hitGrid.repaintIfHitsChanged();
    }
}

void LofterisAudioProcessorEditor::showLineShape()
{
    const int s = currentLineShape();
    // Combo ids start at 1, so shape s shows as id s + 1; id 0 clears the selection for a lane
    // without a custom shape.
    if (s < 0)
        lineShapeCombo.combo.setSelectedId (0, juce::dontSendNotification);
    else
        lineShapeCombo.combo.setSelectedId (s + 1, juce::dontSendNotification);
    refreshAll();
    laneBar.repaint();
}

void LofterisAudioProcessorEditor::refreshAfterStateChange()
{
    refreshLockControls();  // a host load brings its own locks
    refreshAll();
    laneBar.repaint();
    curveEditor.refresh();
    lfoPage.refresh();
    if (patternPage.isVisible())
        patternPage.refresh();
    if (sidechainPage.isVisible())
        sidechainPage.refreshMultiband();
}

void LofterisAudioProcessorEditor::refreshAfterLaneSettings()
{
    curveEditor.repaint();
    curveEditor.refresh();
    refreshAll();
    laneBar.repaint();
    if (lfoPage.isVisible())
        lfoPage.refresh();
    if (patternPage.isVisible())
        patternPage.rateLane.repaintIfInputsChanged();  // lane LFOs moved by the host
    if (sidechainPage.isVisible())
        sidechainPage.refreshMultiband();
}

void LofterisAudioProcessorEditor::feedEnergyAnimation (const ui::TickActions& a)
{
    const float transition = processor.parameters.getRawParameterValue ("transition")->load();
    // The animation never falls below the transition macro; while playing it follows the energy
    // meter when that is higher, and when stopped it shows the macro alone.
    const float target = juce::jmax (transition, a.playing ? processor.energyMeter.load() : 0.0f);
    djAnimation.setState (target, processor.buildBeat.load(), a.playing, a.dt);
}

void LofterisAudioProcessorEditor::feedMeters()
{
    // exchange reads and zeroes each reduction, so every tick feeds only what was reported since
    // the previous tick.
    limitHold.feed (processor.limiterReductionDb.exchange (0.0f));
    compHold.feed (processor.compReductionDb.exchange (0.0f));
    if (fxPage.isVisible())
        fxPage.showReductions (compHold.held, limitHold.held);
}

void LofterisAudioProcessorEditor::repaintMovingParts (const ui::TickActions& a)
{
    // The scope repaints when its picture changes, which a stopped transport does not rule out
    // (a lane drawn on this page, automation).
    if (lfoPage.isVisible())
        lfoPage.repaintScope();
    if (modPage.isVisible())
        modPage.repaintFreePreviewsIfTempoChanged();  // free waves are drawn at the host's tempo
    if (a.playing)
    {
        if (patternPage.isVisible())
            patternPage.repaintPlayheads();
        if (curveEditor.isVisible())
            curveEditor.repaintPlayhead();
    }
    if (a.stopped)
    {
        curveEditor.repaintPlayhead();  // takes the play head away, from where it was drawn
        if (patternPage.isVisible())
            patternPage.repaintPlayheads();
    }

    // The tempo text and each meter change apart, and a meter's move repaints that meter alone
    // (not the knob beside it).
    const auto shown = titleStripNow();
    if (titleStripShown == shown)
        return;
    // On the first call every region repaints; value_or only gives before something to compare
    // with.
    const bool first = ! titleStripShown.has_value();
    const auto before = titleStripShown.value_or (shown);
    titleStripShown = shown;
    if (first || before.bpm != shown.bpm || before.playing != shown.playing)
    {
        const int px = presetBar.getX();
        // The region runs from the left edge to the preset bar; a bar at a negative x gives an
        // empty region instead of a negative width.
        repaint (juce::jmin (px, 0), 0, juce::jmax (px, 0), juce::jmin (getHeight(), titleRegionHeight));
    }
    if (first || before.compTenthsDb != shown.compTenthsDb || before.compHeldTenths != shown.compHeldTenths)
        repaint (meterBounds (compKnob.getBounds()));
    if (first || before.ceilingTenthsDb != shown.ceilingTenthsDb || before.limitHeldTenths != shown.limitHeldTenths)
        repaint (meterBounds (ceilingKnob.getBounds()));
}

ui::TitleStripShown LofterisAudioProcessorEditor::titleStripNow() const
{
    using ui::TitleStripShown;
    return { juce::roundToInt (processor.hostBpm.load()), processor.isPlaying.load(),
             TitleStripShown::tenths (compKnob.getValue()), TitleStripShown::tenths (ceilingKnob.getValue()),
             ui::reductionTenths (compHold.held), ui::reductionTenths (limitHold.held) };
}

//==============================================================================
void LofterisAudioProcessorEditor::refreshAll()
{
    const int cur = processor.currentLane;
    for (size_t i = 0; i < laneKnobs.size(); ++i)
    {
        auto& k = *laneKnobs[i];
        const int lane = k.lane;
        // A knob counts as active only for a valid lane that is switched on and, except lane 0,
        // has its own curve.
        const bool active = lane >= 0 && (lane == 0 || processor.laneCustom[lane].load()) && isLaneOn (processor, lane);
        k.refreshLane (cur, active);
        if (lane >= 0)
        {
            const bool on = isLaneOn (processor, lane);
            if (on)
                k.slider.getProperties().remove ("off");
            else
                k.slider.getProperties().set ("off", true);
            // laneSwitches is indexed like laneKnobs and may be shorter or hold null for knobs
            // without a switch.
            if (i < laneSwitches.size() && laneSwitches[i] != nullptr)
            {
                laneSwitches[i]->setToggleState (on, juce::dontSendNotification);
                laneSwitches[i]->setColour (juce::ToggleButton::tickColourId, ui::laneColour (lane));
            }
        }
        k.slider.repaint();
    }
    lfoPage.refreshLaneKnobs (cur);
    bomberKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (bomberKnobArgb));
    // locks[1] drives the pattern lock toggle and locks[0] the length lock toggle.
    patternLockToggle.setToggleState (processor.locks[1], juce::dontSendNotification);
    lengthLockToggle.setToggleState (processor.locks[0], juce::dontSendNotification);
}

void LofterisAudioProcessorEditor::refreshAfterUndo()
{
    sampleSlots.refresh();
    presetBar.refresh();
    refreshAll();
    laneBar.repaint();
    curveEditor.refresh();
    const int l = juce::jlimit (0, 5, refresh.seenLength());
    const int g = juce::jlimit (0, 5, refresh.seenDropGap());
    // Same clamping as reloadPatternLayout, before the tables are indexed.
    curveEditor.setPatternLayout (refresh.seenPattern(), ui::lengthBars[l], ui::dropGapBeatsOf[g]);
    lfoPage.refresh();
    if (patternPage.isVisible())
        patternPage.refresh();
    refresh.forceShapeReread();
    repaint();
}

void LofterisAudioProcessorEditor::clearLiveValue (juce::Component& knob)
{
    removeLive (knob);
}

void LofterisAudioProcessorEditor::updateLiveKnobValues()
{
    // When stopped, every live ring is cleared; removeLive does nothing for knobs that show none.
    if (! processor.isPlaying.load())
    {
        for (auto& k : laneKnobs)
            removeLive (k->slider);
        clearLiveValue (bomberKnob.slider);
        return;
    }

    EngineParams ep;
    processor.snapshotParams (ep);
    const LaneCurves lc = processor.laneCurves();
    const double bpm = processor.hostBpm.load();
    const double len = ep.buildBeats();
    double pos = std::fmod (processor.buildBeat.load(), len);
    if (pos < 0.0)
        pos += len;
    // The build position wraps into one build length, negative beats included: with len = 16 and a
    // build beat of -2, fmod gives -2, pos becomes 14 and x = 0.875.
    const double x = pos / len;
    // bv is the build value at x, passed to each lane's value below.
    const float bv = ep.buildValueAt (lc, x, bpm);

    for (auto& k : laneKnobs)
    {
        const int n = k->lane;
        // Knobs without a lane and lanes switched off show no live value.
        if (n < 0 || ! isLaneOn (processor, n))
        {
            removeLive (k->slider);
            continue;
        }
        const float v = ep.laneValue (lc, n, x, bv, bpm);
        const auto live = ui::liveKnobValue (k->slider, n, v, ep);
        showLive (k->slider, live.value, live.bipolar);
    }

    if (lc.enabled[laneIndex::bomber])
    {
        // The BOMBER lane's curve is shown on the macro knob.
        float e = laneCurveAt (LaneValues (lc.values[laneIndex::bomber]), x);
        const auto& lfo = ep.laneLfo[laneIndex::bomber];
        if (lfo.on && lfo.depth > 0.001f)
        {
            // The LFO gets its position in beats, bars × 4 × x, over a span of the whole build,
            // bars × 4.
            const float o = lfo.valueAt ((double) ep.bars * x * 4.0, bpm, (double) ep.bars * 4.0);
            // The LFO only scales the curve down: with o = 0.5 and depth 1, e is halved; with o =
            // 1, e is unchanged.
            e = juce::jlimit (0.0f, 1.0f, (1.0f - (1.0f - o) * lfo.depth) * e);
        }
        showLive (bomberKnob.slider, e, false);
    }
    else
        clearLiveValue (bomberKnob.slider);
}
