/*
 * Shows a set of one-shot sample slots: tabs along the top, a peak overview of the selected slot's
 * sample with draggable start/end markers and fade handles, and three rows of knobs, toggles and a
 * mode box. bindSlot attaches those controls to the current slot's parameters and rebuilds the
 * attachments only when the clamped current slot changes. refresh re-reads the lock, rebinds, and
 * recomputes 120 normalized peaks. Handle drags turn a screen x into parameter values written
 * through the bound sliders, opening one change gesture per parameter on its first write and
 * closing them all at mouse up, the next mouse down or destruction. Tab clicks, the pad button and
 * dropped files call processor methods and then refresh.
 */
#include "editor/build/SampleSlots.h"

#include "editor/Guarded.h"
#include "editor/KnobKit.h"
#include "editor/Theme.h"
#include "processor/LockGroups.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Number of bars in the waveform overview; refresh splits the sample into this many spans.
constexpr int numPeaks = 120;
constexpr float margin = 8.0f;
constexpr float top = 6.0f;
// Width kept free at the right of the tab row for the lock switch and padlock; the five tabs share
// what is left.
constexpr float lockStrip = 48.0f;
constexpr int rowHeight = 20;
constexpr int rowGap = 3;
constexpr float minimumGap = 0.02f;  // between the start and end points, as sample fractions
// A start drag never puts the start past 95% of the sample.
constexpr float latestStart = 0.95f;
constexpr float fadeSnap = 0.01f;    // a fade pulled this close to its edge is off
// Drag limits in seconds: attack is capped at 2 s, release is clamped to 0.004..4 s, and a release
// snapped off is written as 0.005 s.
constexpr float maxAttack = 2.0f, minRelease = 0.004f, offRelease = 0.005f, maxRelease = 4.0f;
constexpr float releaseAtEdge = 0.0075f;
// Decay values at or above this read as "Decay Off".
constexpr double decayOff = 9.985;
constexpr juce::uint8 barFillAlpha = 0x66;

constexpr const char* lockTip = "Lock the sounds: presets keep them. Off = every preset brings its own one-shot. "
                                "Your own dropped file locks them";
constexpr const char* loopTip = "Loop: the one-shot loops (crossfaded) as long as the hit lasts - up to the next hit, "
                                "or a drawn / long hit";
constexpr const char* padTip = "Make it a pad: Loop on + ONE LONG HIT (the sound holds the whole build)";
constexpr const char* modeTip = "Repitch: lower = slower (classic). Warp: the length stays (pads, loops). "
                                "Formant: length + voice character stay (vocals)";
constexpr const char* decTip = "Decay: shortens the one-shot (it fades to silence in this time). Top = off";
constexpr const char* relTip = "Release: fades the end of the one-shot (set Length shorter to hear it) and every cut hit";

// Clamps negative sizes to zero, so a very small panel gives empty rectangles instead of negative
// ones.
float positive (float v) { return std::max (v, 0.0f); }

bool isMidiPath (const juce::String& path)
{
    // Case-insensitive extension test; a drag that carries only MIDI files is refused.
    return path.endsWithIgnoreCase (".mid") || path.endsWithIgnoreCase (".midi");
}

// Largest |sample| of every channel over [from, to); a buffer flagged clear holds silence.
float peakOf (const juce::AudioBuffer<float>& audio, int from, int to)
{
    // An empty or inverted span also gives 0, so a zero-length sample yields flat bars.
    if (audio.hasBeenCleared() || to <= from)
        return 0.0f;
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // findMinMax returns the channel's minimum and maximum; taking the absolute value of both
        // keeps negative peaks.
        const auto range = audio.findMinMax (ch, from, to - from);
        peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
    }
    return peak;
}
} // namespace

namespace ui
{
// Under one second the text shows whole milliseconds (0.0254 gives "Att 25 ms"); otherwise it
// shows two decimals (1.5 gives "Att 1.50 s").
juce::String slotTimeText (const juce::String& name, double seconds)
{
    if (seconds < 1.0)
        return name + " " + juce::String (juce::roundToInt (seconds * 1000.0)) + " ms";
    return name + " " + juce::String (seconds, 2) + " s";
}

juce::String slotDecayText (double seconds)
{
    return seconds >= decayOff ? juce::String ("Decay Off") : slotTimeText ("Dec", seconds);
}

juce::String slotPitchText (double semitones)
{
    // Rounds to whole semitones and adds "+" only above zero: 3.4 gives "Pitch +3 st", -2.6 gives
    // "Pitch -3 st", 0 gives "Pitch 0 st".
    return juce::String ("Pitch ") + (semitones > 0.0 ? "+" : "") + juce::String (juce::roundToInt (semitones)) + " st";
}

juce::String oneShotPatterns()
{
    const juce::String patterns ("*.wav;*.aif;*.aiff;*.flac;*.mp3");
   #if JUCE_LINUX || JUCE_BSD
    return patterns + ";" + patterns.toUpperCase();
   #else
    return patterns;
   #endif
}
} // namespace ui

//==============================================================================
SampleSlots::SampleSlots (LofterisAudioProcessor& p) : processor (p)
{
    // By default the library menu opens through ui::showGuarded, anchored on the library button.
    openMenu = [this] (juce::PopupMenu menu, std::function<void (int)> handler)
    { ui::showGuarded (std::move (menu), &libraryButton, std::move (handler)); };
    openChooser = [this] (const ChooserRequest& request, std::function<void (const juce::File&)> done)
    { openDefaultChooser (request, std::move (done)); };

    // The controls are set up before bindSlot attaches them; boundSlot starts at -1 and the
    // clamped slot is never -1, so this first bindSlot always binds.
    makeControls();
    bindSlot();
}

SampleSlots::~SampleSlots()
{
    // Closes any gesture a drag left open, so no begin goes unmatched.
    endDragGestures();
    // The attachments go before the controls they watch (members would do it too; being
    // explicit keeps it true if the declarations move).
    startAttachment.reset(); lengthAttachment.reset(); levelAttachment.reset(); pitchAttachment.reset();
    attAttachment.reset(); relAttachment.reset(); decAttachment.reset();
    revAttachment.reset(); loopAttachment.reset(); modeAttachment.reset();
}

void SampleSlots::makeControls()
{
    lockToggle.setTooltip (lockTip);
    // The switch writes the sounds lock group straight into the processor.
    lockToggle.onClick = [this] { setSoundsLock (lockToggle.getToggleState()); };
    addAndMakeVisible (lockToggle);

    // The fill colour is read once here, so every bar knob gets the same colour.
    const auto fill = ui::currentTheme()[3].withAlpha (barFillAlpha);
    for (auto* s : { &startSlider, &lengthSlider, &levelSlider, &pitchSlider, &attSlider, &relSlider, &decSlider })
    {
        ui::makeBarKnob (*s, fill);
        // A value change repaints the panel so the markers and fades follow the knobs.
        s->onValueChange = [this] { repaint(); };
        addAndMakeVisible (*s);
    }
    decSlider.setTooltip (decTip);
    relSlider.setTooltip (relTip);

    modeCombo.addItem ("Repitch", 1);
    modeCombo.addItem ("Warp", 2);
    modeCombo.addItem ("Formant", 3);
    modeCombo.setTooltip (modeTip);

    revButton.onClick = [this] { repaint(); };
    loopButton.onClick = [this] { repaint(); };
    loopButton.setTooltip (loopTip);
    padButton.onClick = [this] { padPressed(); };
    padButton.setTooltip (padTip);
    // Library, previous and next all act on processor.currentSlot as it stands at click time.
    libraryButton.onClick = [this] { showLibrary (processor.currentSlot); };
    prevButton.onClick = [this] { processor.stepSample (processor.currentSlot, -1); };
    prevButton.setTooltip ("Previous sound");
    nextButton.onClick = [this] { processor.stepSample (processor.currentSlot, 1); };
    nextButton.setTooltip ("Next sound");

    for (juce::Component* c : { (juce::Component*) &revButton, (juce::Component*) &loopButton, (juce::Component*) &libraryButton,
                                (juce::Component*) &prevButton, (juce::Component*) &nextButton, (juce::Component*) &padButton,
                                (juce::Component*) &modeCombo })
        addAndMakeVisible (c);
}

void SampleSlots::padPressed()
{
    const int slot = processor.currentSlot;
    // An out-of-range current slot makes the pad button do nothing.
    if (! juce::isPositiveAndBelow (slot, LofterisAudioProcessor::numSlots))
        return;

    // Loop is written as a complete gesture before setOneLongHit is called; the parent is
    // repainted as well as this panel.
    ui::writeAsGesture (processor.parameters, slotParamId (slot, "Loop"), 1.0f);
    processor.setOneLongHit();
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

void SampleSlots::setSoundsLock (bool locked)
{
    // Compared before writing, so onLocksChanged fires only on a real change, while refreshLock
    // always runs.
    const bool changed = processor.locks[lockGroup::sounds] != locked;
    processor.locks[lockGroup::sounds] = locked;
    refreshLock();
    if (changed && onLocksChanged != nullptr)
        onLocksChanged();
}

void SampleSlots::refreshLock()
{
    lockToggle.setToggleState (processor.locks[lockGroup::sounds], juce::dontSendNotification);
    // Only the padlock's area is repainted.
    repaint (lockIconArea.getSmallestIntegerContainer());
}

//==============================================================================
void SampleSlots::refresh()
{
    lockToggle.setToggleState (processor.locks[lockGroup::sounds], juce::dontSendNotification);
    bindSlot();
    waveform.clear();
    sampleName.clear();

    const int slot = juce::jlimit (0, LofterisAudioProcessor::numSlots - 1, processor.currentSlot);
    // Without a sample the waveform stays empty, and handleAt then reports no handles.
    if (const auto sample = processor.slotSamples[(size_t) slot])
    {
        sampleName = sample->name;
        const auto& audio = sample->audio;
        const juce::int64 n = audio.getNumSamples();
        waveform.resize (numPeaks);
        float largest = 0.0f;
        for (int d = 0; d < numPeaks; ++d)
        {
            // Spans use 64-bit products so n * d cannot overflow; each span holds at least one
            // sample while n > 0. With n = 1000, d = 0 covers samples 0..8. With n = 50,
            // neighbouring spans repeat the same sample. With n = 0 every span is empty and reads
            // 0.
            const auto from = (int) std::min (n * d / numPeaks, n);
            const auto to = (int) std::min (std::max ((juce::int64) from + 1, n * (d + 1) / numPeaks), n);
            waveform[(size_t) d] = peakOf (audio, from, to);
            largest = std::max (largest, waveform[(size_t) d]);
        }
        for (auto& peak : waveform)
            peak /= std::max (largest, 0.0001f);
    }
    repaint();
}

void SampleSlots::bindSlot()
{
    const int b = juce::jlimit (0, LofterisAudioProcessor::numSlots - 1, processor.currentSlot);
    // The same slot keeps its attachments, so refresh during a knob drag does not detach the knob.
    if (b == boundSlot)
        return;

    boundSlot = b;
    // The old attachments are dropped before new ones are made, so a control is never attached to
    // two parameters at once.
    startAttachment.reset(); lengthAttachment.reset(); levelAttachment.reset(); pitchAttachment.reset();
    attAttachment.reset(); relAttachment.reset(); decAttachment.reset();
    revAttachment.reset(); loopAttachment.reset(); modeAttachment.reset();

    auto& state = processor.parameters;
    loopAttachment = ui::attachButton (state, slotParamId (b, "Loop"), loopButton);
    startAttachment = ui::attachSlider (state, slotParamId (b, "Start"), startSlider);
    lengthAttachment = ui::attachSlider (state, slotParamId (b, "Length"), lengthSlider);
    levelAttachment = ui::attachSlider (state, slotParamId (b, "Level"), levelSlider);
    pitchAttachment = ui::attachSlider (state, slotParamId (b, "Pitch"), pitchSlider);
    revAttachment = ui::attachButton (state, slotParamId (b, "Rev"), revButton);
    attAttachment = ui::attachSlider (state, slotParamId (b, "Att"), attSlider);
    relAttachment = ui::attachSlider (state, slotParamId (b, "Rel"), relSlider);
    decAttachment = ui::attachSlider (state, slotParamId (b, "Dec"), decSlider);
    modeAttachment = ui::attachCombo (state, slotParamId (b, "Mode"), modeCombo);

    // Each new attachment installs its parameter's own text functions, so the custom texts must be
    // set again after every binding.
    setValueTexts();
}

void SampleSlots::setValueTexts()
{
    attSlider.textFromValueFunction = [] (double v) { return ui::slotTimeText ("Att", v); };
    relSlider.textFromValueFunction = [] (double v) { return ui::slotTimeText ("Rel", v); };
    decSlider.textFromValueFunction = [] (double v) { return ui::slotDecayText (v); };
    pitchSlider.textFromValueFunction = [] (double v) { return ui::slotPitchText (v); };
    ui::percentText (startSlider, 1.0f, "%", "Start ");
    ui::percentText (lengthSlider, 1.0f, "%", "Length ");
    ui::percentText (levelSlider, 1.0f, "%", "Level ");
    // updateText makes the labels show the new format at once instead of on the next value change.
    for (auto* s : { &startSlider, &lengthSlider, &levelSlider, &pitchSlider, &attSlider, &relSlider, &decSlider })
        s->updateText();
}

//==============================================================================
juce::Rectangle<float> SampleSlots::tabBounds (int i) const
{
    // Tabs are at most 22 px high and shrink on short panels.
    const float th = (float) std::min (getHeight() - 12, 22);
    // Five equal tabs: at width 400 each is (400 - 16 - 48) / 5 = 67.2 px.
    const float tw = positive ((float) getWidth() - 2.0f * margin - lockStrip) / 5.0f;
    return { margin + (float) i * tw, top, tw, positive (th) };
}

juce::Rectangle<float> SampleSlots::removeBoxBounds (int i) const
{
    const auto t = tabBounds (i);
    // The drawn remove box is 12 px wide and sits 17 px in from the tab's right edge.
    return { t.getRight() - 17.0f, 9.0f, 12.0f, positive (t.getHeight() - 6.0f) };
}

juce::Rectangle<float> SampleSlots::removeBoxTarget (int i) const
{
    const auto t = tabBounds (i);
    // The click target is wider and as tall as the tab, so a click near the drawn box still
    // counts.
    return { t.getRight() - 20.0f, top, 18.0f, t.getHeight() };
}

juce::Rectangle<float> SampleSlots::waveBounds() const
{
    const float ww = positive ((float) getWidth() - 20.0f);
    // Height left after the tab row and the 72 px of control rows, clamped at each step: a 200 px
    // panel gives 188 + 6 - 32 - 72 = 90.
    const float wh = positive (positive (positive ((float) getHeight() - 12.0f) + 6.0f - waveY) - 72.0f);
    return { waveX, waveY, ww, wh };
}

float SampleSlots::parameterValue (const char* name) const
{
    const int slot = juce::jlimit (0, LofterisAudioProcessor::numSlots - 1, processor.currentSlot);
    // A parameter that does not exist reads as 0.
    if (const auto* value = processor.parameters.getRawParameterValue (slotParamId (slot, name)))
        return value->load();
    return 0.0f;
}

SampleSlots::Region SampleSlots::region() const
{
    Region r;
    r.start = parameterValue ("Start");
    r.length = parameterValue ("Length");
    // Length is a fraction of what remains after the start: start 0.2 with length 0.5 gives end
    // 0.2 + 0.5 * 0.8 = 0.6.
    r.end = r.start + r.length * (1.0f - r.start);
    r.att = parameterValue ("Att");
    r.rel = parameterValue ("Rel");
    r.reversed = parameterValue ("Rev") > 0.5f;
    r.looped = parameterValue ("Loop") > 0.5f;
    // Reverse mirrors the region on screen: start 0.2 and end 0.6 draw from 0.4 to 0.8.
    r.from = r.reversed ? 1.0f - r.end : r.start;
    r.to = r.reversed ? 1.0f - r.start : r.end;
    const float ww = waveBounds().getWidth();
    r.left = waveX + ww * r.from;
    r.right = waveX + ww * r.to;
    return r;
}

double SampleSlots::playedSeconds() const
{
    const int slot = juce::jlimit (0, LofterisAudioProcessor::numSlots - 1, processor.currentSlot);
    const auto sample = processor.slotSamples[(size_t) slot];
    // With no sample or no valid rate the region counts as one second, so fade positions stay
    // defined.
    if (sample == nullptr || ! (sample->sampleRate > 0.0))
        return 1.0;
    const auto s = (double) parameterValue ("Start");
    const auto len = (double) parameterValue ("Length");
    // For example, start 0.2, length 0.5 and 48000 samples at 48000 Hz give 0.8 * 0.5 * 1 = 0.4 s;
    // the result never drops below 0.01 s.
    return std::max ((1.0 - s) * len * sample->audio.getNumSamples() / sample->sampleRate, 0.01);
}

juce::Point<float> SampleSlots::handlePosition (int k) const
{
    const auto r = region();
    const float width = std::max (r.right - r.left, 1.0f);
    const auto played = (float) playedSeconds();
    // The fade-in handle sits at attack / played seconds across the region: 0.1 s of 0.4 s puts it
    // a quarter of the way in.
    if (k == 0)
        return { r.left + width * juce::jlimit (0.0f, 1.0f, r.att / played), waveY };
    // A release at the edge value, including the one written when a release is snapped off, keeps
    // the handle on the right marker.
    if (r.rel <= releaseAtEdge)
        return { r.right, waveY };
    return { r.right - width * juce::jlimit (0.0f, 1.0f, r.rel / played), waveY };
}

int SampleSlots::handleAt (juce::Point<float> p) const
{
    // With no waveform there is nothing to grab.
    if (waveform.empty())
        return -1;

    const auto fadeIn = handlePosition (0), fadeOut = handlePosition (1);
    // Fades are tested first within 7 px, so a fade handle wins over a marker at the same spot.
    if (p.getDistanceFrom (fadeIn) <= 7.0f)
        return 2;
    if (p.getDistanceFrom (fadeOut) <= 7.0f)
        return 3;
    // In the band above the wave a fade handle is also hit anywhere within 8 px horizontally.
    if (p.y <= 42.0f)
    {
        if (std::abs (p.x - fadeIn.x) <= 8.0f)
            return 2;
        if (std::abs (p.x - fadeOut.x) <= 8.0f)
            return 3;
    }

    const auto wave = waveBounds();
    // Markers are grabbed only inside the wave area, widened a little and excluding the text strip
    // at its bottom.
    const juce::Rectangle<float> markerArea (4.0f, 30.0f, wave.getWidth() + 12.0f, positive (wave.getHeight() - textStrip) + 4.0f);
    if (! markerArea.contains (p))
        return -1;

    const auto r = region();
    // Screen-left is tested first, so when both markers overlap the left one is taken; 0 and 1 are
    // screen sides, and dragMarker maps them to start or end by the reverse flag.
    if (std::abs (p.x - r.left) <= 6.0f)
        return 0;
    if (std::abs (p.x - r.right) <= 6.0f)
        return 1;
    return -1;
}

//==============================================================================
void SampleSlots::resized()
{
    const int w = getWidth(), h = getHeight();
    // Same tab height as tabBounds, but as an integer and never negative.
    const int th = std::max (std::min (h - 12, 22), 0);
    lockToggle.setBounds (w - 50, 6, 26, th);
    lockIconArea = { (float) w - 24.0f, 6.0f, 16.0f, (float) th };
    // The content area is the panel inset by 8 px horizontally and 6 px vertically.
    layoutRows ({ 8, 6, std::max (w - 16, 0), std::max (h - 12, 0) });
}

void SampleSlots::layoutRows (juce::Rectangle<int> content)
{
    // Rows are cut from the bottom up: row3 is the lowest and row1 sits above row2, with 3 px
    // between them.
    auto bottom = content;
    auto row3 = bottom.removeFromBottom (rowHeight);
    bottom.removeFromBottom (rowGap);
    auto row2 = bottom.removeFromBottom (rowHeight);
    bottom.removeFromBottom (rowGap);
    auto row1 = bottom.removeFromBottom (rowHeight);

    // Takes a width from the row's left and trims 2 px on each side of it.
    const auto fromLeft = [] (juce::Rectangle<int>& row, int width) { return row.removeFromLeft (width).reduced (2, 0); };

    // Fixed-width buttons are placed from the right first; the sliders share what remains.
    padButton.setBounds (row1.removeFromRight (38));
    row1.removeFromRight (2);
    loopButton.setBounds (row1.removeFromRight (52));
    revButton.setBounds (row1.removeFromRight (48));
    row1.removeFromRight (2);
    startSlider.setBounds (fromLeft (row1, row1.getWidth() / 2));
    lengthSlider.setBounds (row1.reduced (2, 0));

    nextButton.setBounds (row2.removeFromRight (20));
    libraryButton.setBounds (row2.removeFromRight (62));
    prevButton.setBounds (row2.removeFromRight (20));
    row2.removeFromRight (4);
    levelSlider.setBounds (fromLeft (row2, row2.getWidth() / 2));
    pitchSlider.setBounds (row2.reduced (2, 0));

    modeCombo.setBounds (row3.removeFromRight (80));
    row3.removeFromRight (4);
    // The third is measured before any slicing, so relSlider takes the remainder after two equal
    // thirds.
    const int third = row3.getWidth() / 3;
    attSlider.setBounds (fromLeft (row3, third));
    decSlider.setBounds (fromLeft (row3, third));
    relSlider.setBounds (row3.reduced (2, 0));
}

//==============================================================================
void SampleSlots::mouseMove (const juce::MouseEvent& e)
{
    const int handle = handleAt (e.position);
    if (handle == 2 || handle == 3)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (handle == 0 || handle == 1)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    // An empty text clears the tooltip away from the fade handles.
    setTooltip (handle == 2 ? "Fade in (Attack): drag right" : handle == 3 ? "Fade out (Release): drag left" : "");
}

void SampleSlots::mouseDown (const juce::MouseEvent& e)
{
    // Closes gestures left by a drag whose mouse-up never arrived.
    endDragGestures();
    // A right button press never starts a drag.
    dragHandle = e.mods.isRightButtonDown() ? -1 : handleAt (e.position);
}

void SampleSlots::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle < 0)
        return;

    const auto r = region();
    // Handles 0 and 1 are markers; 2 and 3 are fades.
    if (dragHandle <= 1)
        dragMarker (e.position.x, r);
    else
        dragFade (e.position.x, r);
    repaint();
}

void SampleSlots::dragMarker (float x, const Region& r)
{
    const float ww = waveBounds().getWidth();
    // Screen x becomes a fraction of the wave width; a zero-width wave maps to 0.
    const float p = ww > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - waveX) / ww) : 0.0f;
    // When reversed, the screen fraction is mirrored back into a sample position.
    const float d = r.reversed ? 1.0f - p : p;
    const int slot = boundSlot;

    // The right marker unreversed, or the left marker reversed, is the sample end, so only Length
    // changes.
    if ((dragHandle == 1) != r.reversed)
    {
        // The end stays at least minimumGap after the start and at most 1.
        const float e = d < r.start + minimumGap ? r.start + minimumGap : std::min (d, 1.0f);
        // Length is relative to what follows the start: start 0.2 and end 0.6 give 0.4 / 0.8 =
        // 0.5; the 0.001 floor avoids dividing by zero.
        const float length = juce::jlimit (minimumGap, 1.0f, (e - r.start) / std::max (1.0f - r.start, 0.001f));
        writeDuringDrag (lengthSlider, slotParamId (slot, "Length"), length);
        return;
    }

    // The start stays at least minimumGap before the end and never past latestStart.
    const float start = std::min ({ r.end - minimumGap, latestStart, d });
    writeDuringDrag (startSlider, slotParamId (slot, "Start"), start);
    // Length is recomputed so the end stays where it was: end 0.6 with new start 0.4 gives 0.2 /
    // 0.6 = 0.333.
    const float length = juce::jlimit (minimumGap, 1.0f, (r.end - start) / std::max (1.0f - start, 0.001f));
    writeDuringDrag (lengthSlider, slotParamId (slot, "Length"), length);
}

void SampleSlots::dragFade (float x, const Region& r)
{
    const float width = std::max (r.right - r.left, 1.0f);
    const auto played = (float) playedSeconds();
    const int slot = boundSlot;

    if (dragHandle == 2)
    {
        // Distance from the left edge as a fraction of the region, times played seconds: 50 px
        // into a 200 px region of 0.4 s gives 0.1 s.
        const float l = (x - r.left) / width;
        // Left of the edge or within 1% of it means attack off (0); otherwise the value is capped
        // at 2 s.
        const float att = l < 0.0f || std::min (l, 1.0f) < fadeSnap ? 0.0f : std::min (l * played, maxAttack);
        writeDuringDrag (attSlider, slotParamId (slot, "Att"), att);
        return;
    }

    // The release mirrors this from the right edge, but a snapped release is written as offRelease
    // rather than 0.
    const float q = (r.right - x) / width;
    const float rel = q < 0.0f || std::min (q, 1.0f) < fadeSnap ? offRelease
                                                                : juce::jlimit (minRelease, maxRelease, q * played);
    writeDuringDrag (relSlider, slotParamId (slot, "Rel"), rel);
}

void SampleSlots::writeDuringDrag (juce::Slider& slider, const juce::String& paramId, double value)
{
    // One gesture per parameter per drag; an unknown parameter gets no gesture, but its slider is
    // still set.
    if (! dragGestures.contains (paramId))
        if (auto* parameter = processor.parameters.getParameter (paramId))
        {
            parameter->beginChangeGesture();
            dragGestures.add (paramId);
        }
    // The notification is synchronous so the attachment writes the parameter before the next drag
    // event reads it through region().
    slider.setValue (value, juce::sendNotificationSync);
}

void SampleSlots::endDragGestures()
{
    for (const auto& id : dragGestures)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->endChangeGesture();
    // Cleared so the next drag opens fresh gestures.
    dragGestures.clear();
}

void SampleSlots::mouseUp (const juce::MouseEvent& e)
{
    // A finished drag uses up the release, so letting go over a tab or the wave does not also
    // click it.
    if (dragHandle >= 0)
    {
        dragHandle = -1;
        endDragGestures();
        return;
    }

    if (clickTabs (e))
        return;

    // A plain click on the wave opens the library for the current slot.
    if (waveBounds().contains (e.position))
        showLibrary (processor.currentSlot);
}

bool SampleSlots::clickTabs (const juce::MouseEvent& e)
{
    for (int i = 0; i < LofterisAudioProcessor::numSlots; ++i)
    {
        if (! tabBounds (i).contains (e.position))
            continue;

        const int count = processor.slotCount;
        // The remove box works only on the selected, occupied tab; on any other occupied tab the
        // click selects it.
        if (i < count && i == processor.currentSlot && removeBoxTarget (i).contains (e.position))
        {
            processor.removeSlot (i);
        }
        else if (i < count)
        {
            processor.currentSlot = i;
            // A right click also opens that slot's library.
            if (e.mods.isRightButtonDown())
                showLibrary (i);
        }
        else if (i == count && count < LofterisAudioProcessor::numSlots)
        {
            // The tab just after the last occupied one adds a slot, then opens the library for
            // whichever slot is current afterwards.
            processor.addSlot();
            showLibrary (processor.currentSlot);
        }
        // Any click inside a tab, even on an unused one, refreshes and is consumed.
        refresh();
        return true;
    }
    return false;
}

//==============================================================================
bool SampleSlots::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The drag is accepted if at least one file is not MIDI; MIDI files in a mixed drag still
    // reach filesDropped.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& f) { return ! isMidiPath (f); });
}

void SampleSlots::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHover = true;
    repaint();
}

void SampleSlots::fileDragExit (const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void SampleSlots::filesDropped (const juce::StringArray& files, int x, int y)
{
    dropHover = false;

    int slot = processor.currentSlot;
    // A drop may land on any occupied tab or on the next empty one; elsewhere it goes to the
    // current slot.
    const int droppable = std::min (processor.slotCount + 1, LofterisAudioProcessor::numSlots);
    for (int j = 0; j < droppable; ++j)
        if (tabBounds (j).contains ((float) x, (float) y))
        {
            slot = j;
            break;
        }

    // Folders, pipes and devices fail in loadSampleFile like any file that does not decode.
    for (const auto& path : files)
    {
        // Files fill successive slots from the target and stop after the last slot.
        if (! juce::isPositiveAndBelow (slot, LofterisAudioProcessor::numSlots))
            break;
        // Relative paths are skipped, and a failed load does not advance, so the next file tries
        // the same slot.
        if (juce::File::isAbsolutePath (path) && processor.loadSampleFile (slot, juce::File (path)))
        {
            // Each loaded file switches the sounds lock on.
            setSoundsLock (true);
            ++slot;
        }
    }

    refresh();
    repaint();
}
