/*
 * Runs the LFO tab, which has two panels. In the LANE LFO panel, the controls are not attached to
 * parameters: storeLaneLfo gathers them into one LaneLfo and writes it for the current lane, and
 * refresh pulls the stored value back with the refreshing flag set, so their callbacks do not
 * write it again. In the MOD LFO panel, the knobs, combos and sync button are bound to parameters
 * and repaint the scope. A knob drag holds one gesture in knobGestures from drag start to drag
 * end, while other edits run through asGesture. Rate texts show and read either synced divisions
 * or hertz, depending on the sync state at the time.
 */
#include "editor/pages/lfo/LfoPage.h"

#include "editor/Fonts.h"
#include "editor/Painters.h"
#include "editor/ParameterBinding.h"
#include "editor/Theme.h"
#include "editor/pages/lfo/LfoKnobTexts.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "engine/RateTexts.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// The fill colour until refresh recolours the lane knobs with the current lane's colour.
constexpr std::uint32_t laneKnobArgb = 0xffa78bfa;
constexpr int knobTextWidth = 64, knobTextHeight = 15;
// Passed to applyLfoPreset in place of a lane index, to target the MOD LFO.
constexpr int mainLfo = -1;
// Synced lane rates are stored as division index / 9, so index 3 is stored as about 0.333.
constexpr int syncedSteps = 9;

// Returns false when the lfoSync parameter is missing; otherwise a raw value above 0.5 counts as
// synced.
bool mainLfoSynced (const LofterisAudioProcessor& p)
{
    const auto* sync = p.parameters.getRawParameterValue ("lfoSync");
    return sync != nullptr && sync->load() > 0.5f;
}

// Snaps a 0..1 knob value to the division it falls in and returns that division's step.
float syncedRate (float v)
{
    return (float) choices::syncedRateIndex (v) / (float) syncedSteps;
}

// Installs a text reader on a knob; text it cannot read leaves the knob where it is.
template <typename Reader>
void readTypedText (juce::Slider& knob, Reader reader)
{
    // The reader is copied into the lambda and is called each time text is typed.
    knob.valueFromTextFunction = [&knob, reader] (const juce::String& typed)
    { return reader (typed).value_or (knob.getValue()); };
}
} // namespace

// refresh runs last, so the lane controls start at the current lane's stored LFO, and the
// refreshing flag stops the callbacks just installed from writing it back.
LfoPage::LfoPage (LofterisAudioProcessor& p) : scope (p), processor (p)
{
    buildLaneControls();
    buildModControls();
    refresh();
}

LfoPage::~LfoPage() = default;

//==============================================================================
void LfoPage::buildLaneControls()
{
    addAndMakeVisible (laneTiles);
    laneTiles.onPick = [this] (int n)
    {
        // Applies the preset to the current lane as one gesture, then refresh reloads the controls
        // from what the processor now stores.
        asGesture ([this, n] { processor.applyLfoPreset (processor.currentLane, n); });
        refresh();
    };

    laneBox.addItemList (choices::laneNames(), 1);
    laneBox.setTooltip ("Which lane this LFO sits on (or click a lane chip below)");
    laneBox.onChange = [this]
    {
        // Skipped while refresh sets the box, so showing the current lane does not ask the editor
        // to select it again.
        if (! refreshing && onSelectLane)
            onSelectLane (laneBox.getSelectedItemIndex());
    };

    shapeBox.addItemList (choices::lfoShapeNames(), 1);
    shapeBox.onChange = [this] { asGesture ([this] { storeLaneLfo(); }); };

    for (auto* knob : { &rateKnob, &rateToKnob, &depthKnob, &curveKnob })
        setUpLaneKnob (*knob);

    curveKnob.setRange (-1.0, 1.0);
    // Alt-double-click resets the curve to 0, which the text shows as "straight".
    curveKnob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    curveKnob.textFromValueFunction = [] (double v) { return lfotext::curveText (v); };
    readTypedText (curveKnob, [] (const juce::String& t) { return lfotext::readCurve (t); });
    curveKnob.setTooltip ("How the From > To glide moves: straight, late (stays slow, rushes at the end) or early");

    for (auto* knob : { &rateKnob, &rateToKnob })
    {
        // The text follows the lane sync toggle at the time it is drawn, which is why a sync click
        // calls refreshRateTexts. The value is clamped to 0..1 first.
        knob->textFromValueFunction = [this] (double v)
        { return laneLfoRateText (juce::jlimit (0.0f, 1.0f, (float) v), syncButton.getToggleState()); };
        readTypedText (*knob, [this] (const juce::String& t)
                       {
                           // The text is read against the host tempo at typing time, with
                           // laneFreeRate spanning 0.05 to 40 Hz.
                           return lfotext::readRate (t, syncButton.getToggleState(), lfotext::laneFreeRate,
                                                     processor.hostBpm.load());
                       });
    }

    rampButton.setTooltip ("From > To: the LFO speeds up (or slows down) over the build - Rate at the start, To at the end");
    // Ramp changes which knobs show and how wide the knob block is, so the layout and captions are
    // redone after storing.
    rampButton.onClick = [this]
    {
        asGesture ([this] { storeLaneLfo(); });
        resized();
        repaint();
    };

    depthKnob.textFromValueFunction = [] (double v) { return lfotext::depthText (v); };
    readTypedText (depthKnob, [] (const juce::String& t) { return lfotext::readPercent (t); });

    onButton.onClick = [this] { asGesture ([this] { storeLaneLfo(); }); };
    // With sync on, storeLaneLfo stores the rates snapped to divisions; the texts then switch
    // form.
    syncButton.onClick = [this]
    {
        asGesture ([this] { storeLaneLfo(); });
        refreshRateTexts();
    };

    copyButton.setTooltip ("Copy this lane's LFO");
    // Copying changes no lane, so it runs without a gesture; refresh then updates Paste's enabled
    // state.
    copyButton.onClick = [this]
    {
        processor.copyLaneLfo (processor.currentLane);
        refresh();
    };
    pasteButton.setTooltip ("Paste the copied LFO onto this lane");
    pasteButton.onClick = [this]
    {
        asGesture ([this] { processor.pasteLaneLfo (processor.currentLane); });
        refresh();
    };
    bakeButton.setTooltip ("Draw the LFO into the lane's line (then the LFO switches off and you can edit the result)");
    // refresh afterwards shows whatever bakeLfoToLane left stored for the lane.
    bakeButton.onClick = [this]
    {
        asGesture ([this] { processor.bakeLfoToLane (processor.currentLane); });
        refresh();
    };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &laneBox, &shapeBox, &onButton, &rampButton, &syncButton, &copyButton, &pasteButton, &bakeButton })
        addAndMakeVisible (*c);
}

// The four lane knobs share this setup. The caller widens curveKnob's range to -1..1 afterwards.
void LfoPage::setUpLaneKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobTextWidth, knobTextHeight);
    knob.setRange (0.0, 1.0);
    knob.setMouseDragSensitivity (ui::knobDragPixels);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (laneKnobArgb));
    // Every value change, whether from a drag or not, goes through storeFromKnob.
    knob.onValueChange = [this] { storeFromKnob(); };
    // A press, a double-click reset and a typed value each run from drag start to drag end.
    knob.onDragStart = [this, &knob]
    {
        // The reset before emplace closes any gesture left open before a new one begins.
        knobGestures.reset();
        knobGestures.emplace (processor);
        draggedKnob = &knob;
        // Touching a knob turns on a lane LFO that is off, and stores that at once inside the new
        // gesture.
        if (! onButton.getToggleState())
        {
            onButton.setToggleState (true, juce::dontSendNotification);
            storeLaneLfo();
        }
    };
    knob.onDragEnd = [this]
    {
        draggedKnob = nullptr;
        knobGestures.reset();
    };
    addAndMakeVisible (knob);
}

// During a drag, the open gesture covers the store; a change with no drag open gets a gesture of
// its own.
void LfoPage::storeFromKnob()
{
    if (knobGestures.has_value())
        storeLaneLfo();
    else
        asGesture ([this] { storeLaneLfo(); });
}

//==============================================================================
void LfoPage::buildModControls()
{
    addAndMakeVisible (modTiles);
    modTiles.showAll = true;
    modTiles.onPick = [this] (int n)
    {
        // mainLfo (-1) sends the preset to the MOD LFO rather than to a lane.
        asGesture ([this, n] { processor.applyLfoPreset (mainLfo, n); });
        refresh();
        scope.repaint();
    };

    // Each MOD knob is tied to the lane that can draw its parameter: depth to lfoDepth, and both
    // rates to lfoRate. selectLane and refreshLaneKnobs read these.
    ui::bindKnob (*this, modDepthKnob, processor.parameters, "lfoDepth", "Depth", laneIndex::lfoDepth);
    ui::bindKnob (*this, modRateFromKnob, processor.parameters, "lfoFrom", "Rate From", laneIndex::lfoRate);
    ui::bindKnob (*this, modRateToKnob, processor.parameters, "lfoTo", "Rate To", laneIndex::lfoRate);
    ui::percentText (modDepthKnob.slider, 1.0f, "%");
    for (auto* k : { &modRateFromKnob, &modRateToKnob })
    {
        auto& knob = k->slider;
        // The text form follows the lfoSync parameter when the text is made; modSyncButton's click
        // redraws both texts.
        knob.textFromValueFunction = [this] (double v) { return lfoRateText ((float) v, mainLfoSynced (processor)); };
        readTypedText (knob, [this] (const juce::String& t)
                       {
                           return lfotext::readRate (t, mainLfoSynced (processor), lfotext::mainFreeRate,
                                                     processor.hostBpm.load());
                       });
        knob.updateText();
        knob.onValueChange = [this] { scope.repaint(); };
    }
    modDepthKnob.slider.onValueChange = [this] { scope.repaint(); };
    for (auto* k : { &modDepthKnob, &modRateFromKnob, &modRateToKnob })
        k->slider.onDragStart = [this, k] { selectLane (k->lane); };

    scope.follow = true;
    addAndMakeVisible (scope);

    setUpModCombo (modShapeBox, "Shape", choices::lfoShapeNames(), "lfoShape");
    setUpModCombo (modTargetBox, "Target", choices::lfoTargetNames(), "lfoTarget");

    addAndMakeVisible (modSyncButton);
    modSyncAttachment = ui::attachButton (processor.parameters, "lfoSync", modSyncButton);
    modSyncButton.onClick = [this]
    {
        for (auto* k : { &modRateFromKnob, &modRateToKnob })
            k->slider.updateText();
        scope.repaint();
    };

    depthLaneButton.setTooltip ("Draw where the MOD LFO is on / off and how deep");
    depthLaneButton.onClick = [this] { selectLane (laneIndex::lfoDepth); };
    rateLaneButton.setTooltip ("Draw the MOD LFO rate over the build - synced divisions or free Hz up to 2 kHz (stretch)");
    rateLaneButton.onClick = [this] { selectLane (laneIndex::lfoRate); };
    addAndMakeVisible (depthLaneButton);
    addAndMakeVisible (rateLaneButton);
}

// The labels are styled, but layOutModPanel gives them empty bounds, so only the combos show.
void LfoPage::setUpModCombo (ui::LabelledCombo& c, const juce::String& label, const juce::StringArray& items,
                             const char* paramId)
{
    c.combo.addItemList (items, 1);
    ui::styleLabel (c.label, label);
    c.label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (c.combo);
    addAndMakeVisible (c.label);
    c.attachment = ui::attachCombo (processor.parameters, paramId, c.combo);
    // The scope shows the shape and the target; the attachment reports host changes here too.
    c.combo.onChange = [this] { scope.repaint(); };
}

// Does nothing when the editor has not set onSelectLane.
void LfoPage::selectLane (int lane) const
{
    if (onSelectLane)
        onSelectLane (lane);
}

//==============================================================================
void LfoPage::storeLaneLfo()
{
    // A no-op while refresh is placing the controls; otherwise the half-updated values would be
    // written back to the lane.
    if (refreshing)
        return;

    LaneLfo lfo;
    lfo.on = onButton.getToggleState();
    lfo.sync = syncButton.getToggleState();
    // A missing shape selection (-1) is stored as shape 0.
    lfo.shape = juce::jmax (0, shapeBox.getSelectedItemIndex());
    lfo.rate = (float) rateKnob.getValue();
    lfo.depth = (float) depthKnob.getValue();
    lfo.ramp = rampButton.getToggleState();
    lfo.rateTo = (float) rateToKnob.getValue();
    lfo.curve = (float) curveKnob.getValue();
    // Synced rates are stored snapped: a knob at 0.5 stores its division's step, not 0.5, while
    // the knob itself keeps its unsnapped position.
    if (lfo.sync)
    {
        lfo.rate = syncedRate (lfo.rate);
        lfo.rateTo = syncedRate (lfo.rateTo);
    }
    processor.setLaneLfo (processor.currentLane, lfo, true);

    // Visibility follows ramp here too, since ramp may just have been toggled.
    rateToKnob.setVisible (lfo.ramp);
    curveKnob.setVisible (lfo.ramp);
    refreshRateTexts();
}

void LfoPage::refreshRateTexts()
{
    rateKnob.updateText();
    rateToKnob.updateText();
}

void LfoPage::placeKnob (juce::Slider& knob, float stored)
{
    // The knob being dragged is skipped, so a refresh during a drag does not pull it away from the
    // mouse. There is no notification, so no store follows.
    if (&knob != draggedKnob)
        knob.setValue (stored, juce::dontSendNotification);
}

void LfoPage::placeRateKnob (juce::Slider& knob, float stored, bool synced)
{
    // When synced and the knob already sits in the stored division, it is left alone. Otherwise
    // each refresh would move it to the stored step (index / 9) and make it jump within its
    // division.
    const bool showsStoredDivision = synced
                                     && choices::syncedRateIndex ((float) knob.getValue())
                                            == choices::syncedRateIndex (stored);
    if (! showsStoredDivision)
        placeKnob (knob, stored);
}

void LfoPage::refresh()
{
    // Everything up to the flag clear is set without notification or is blocked by the refreshing
    // flag.
    refreshing = true;
    const int lane = processor.currentLane;
    const auto lfo = processor.getLaneLfo (lane);
    const auto c = ui::laneColour (lane);

    laneBox.setSelectedItemIndex (lane, juce::dontSendNotification);
    onButton.setToggleState (lfo.on, juce::dontSendNotification);
    syncButton.setToggleState (lfo.sync, juce::dontSendNotification);
    shapeBox.setSelectedItemIndex (lfo.shape, juce::dontSendNotification);
    placeRateKnob (rateKnob, lfo.rate, lfo.sync);
    rampButton.setToggleState (lfo.ramp, juce::dontSendNotification);
    placeRateKnob (rateToKnob, lfo.rateTo, lfo.sync);
    placeKnob (depthKnob, lfo.depth);
    placeKnob (curveKnob, lfo.curve);
    rateToKnob.setVisible (lfo.ramp);
    curveKnob.setVisible (lfo.ramp);
    // All four lane knobs take the lane's colour, and their texts are redrawn because the sync
    // state may have changed.
    for (auto* knob : { &rateKnob, &rateToKnob, &depthKnob, &curveKnob })
    {
        knob->setColour (juce::Slider::rotarySliderFillColourId, c);
        knob->updateText();
    }

    pasteButton.setEnabled (processor.hasLaneLfoClipboard());
    // The MOD rate texts are redrawn as well, since their form depends on lfoSync.
    for (auto* k : { &modRateFromKnob, &modRateToKnob })
        k->slider.updateText();

    refreshing = false;
    // resized follows because the ramp state sets the lane panel's layout.
    resized();
    // All a refresh changes lies in the LANE LFO panel and the MOD LFO panel's title row (the
    // subtitle); the MOD controls and the scope repaint themselves when what they show changes.
    repaint (lanePanel);
    repaint (modTitleRow());
}

juce::Rectangle<int> LfoPage::modTitleRow() const
{
    // The top panelTitleRowHeight pixels of modPanel, or all of it when the panel is shorter.
    return modPanel.withHeight (juce::jmin (modPanel.getHeight(), panelTitleRowHeight));
}

void LfoPage::refreshLaneKnobs (int currentLane)
{
    for (auto* k : { &modDepthKnob, &modRateFromKnob, &modRateToKnob })
        k->refreshLane (currentLane, k->lane == 0 || processor.laneCustom[juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, k->lane)].load());
}

//==============================================================================
namespace
{
// A panel less its margins and its title row.
juce::Rectangle<int> lfoPanelContent (juce::Rectangle<int> panel)
{
    // Insets 10 px on each side, starts below the title row, and takes 12 + 22 px off the height:
    // a 300 px panel gives content 266 px high.
    return { panel.getX() + 10, panel.getY() + LfoPage::panelTitleRowHeight, juce::jmax (panel.getWidth() - 20, 0),
             juce::jmax (juce::jmax (panel.getHeight() - 12, 0) - 22, 0) };
}

void dropTop (juce::Rectangle<int>& r, int n) { r.removeFromTop (juce::jmin (n, r.getHeight())); }
} // namespace

void LfoPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // The lane panel gets 47% of the width less 10 px. At w = 1010, it is 470 wide, the gap is 10,
    // and the MOD panel is 530 wide from x = 480.
    const int left = juce::jmax (0, juce::jmin (w, (int) ((double) (w - 10) * 0.47)));
    lanePanel = { 0, 0, left, h };
    const int gap = juce::jmin (w - left, 10);
    modPanel = { left + gap, 0, w - left - gap, h };

    const int bw = juce::jmin (130, juce::jmax (left - 24, 0));
    // Right-aligned in the lane panel's title row, at most 130 px wide.
    laneBox.setBounds (left - 12 - bw, 5, bw, juce::jmin (20, juce::jmax (h - 10, 0)));

    layOutLanePanel (lfoPanelContent (lanePanel));
    layOutModPanel (lfoPanelContent (modPanel));
}

void LfoPage::layOutLanePanel (juce::Rectangle<int> c)
{
    laneTiles.setBounds (c.removeFromTop (tileStripHeight));
    dropTop (c, 6);
    auto column = c.removeFromLeft (92);
    const auto row1 = column.removeFromTop (rowHeight);
    onButton.setBounds (row1);
    syncButton.setBounds (column.removeFromTop (rowHeight));
    rampButton.setBounds (column.removeFromTop (rowHeight));

    const bool ramp = rampButton.getToggleState();
    // With ramp on, the block is 248 px for four 62 px knobs; with ramp off, it is 150 px for two
    // 75 px knobs. Depth takes whatever remains.
    auto block = c.removeFromRight (juce::jmin (c.getWidth(), ramp ? 248 : 150));
    dropTop (block, 12);
    const int kw = ramp ? 62 : 75;
    rateKnob.setBounds (block.removeFromLeft (kw));
    if (ramp)
    {
        rateToKnob.setBounds (block.removeFromLeft (kw));
        curveKnob.setBounds (block.removeFromLeft (kw));
    }
    depthKnob.setBounds (block);

    const auto m = c.withTrimmedRight (juce::jmin (6, c.getWidth()));
    // The shape box lines up with the On row. The three buttons split the width in thirds, and
    // Bake takes any remainder.
    shapeBox.setBounds (m.getX() + 2, row1.getY(), juce::jmax (m.getWidth() - 4, 0), row1.getHeight());
    const int y = row1.getBottom() + 8;
    const int t = m.getWidth() / 3;
    copyButton.setBounds (m.getX() + 2, y, juce::jmax (t - 4, 0), rowHeight);
    pasteButton.setBounds (m.getX() + t + 2, y, juce::jmax (t - 4, 0), rowHeight);
    bakeButton.setBounds (m.getX() + 2 * t + 2, y, juce::jmax (m.getWidth() - 2 * t - 4, 0), rowHeight);
}

void LfoPage::layOutModPanel (juce::Rectangle<int> c)
{
    modTiles.setBounds (c.removeFromTop (tileStripHeight));
    dropTop (c, 4);
    auto knobs = c.removeFromLeft (juce::jmin (180, c.getWidth()));
    // Three knobs in at most 180 px; the last takes any remainder of the division.
    const int third = knobs.getWidth() / 3;
    modDepthKnob.setBounds (knobs.removeFromLeft (third));
    modRateFromKnob.setBounds (knobs.removeFromLeft (third));
    modRateToKnob.setBounds (knobs);

    auto side = c.removeFromRight (juce::jmin (150, c.getWidth()));
    c.removeFromRight (juce::jmin (6, c.getWidth()));
    scope.setBounds (c);

    const int sw = side.getWidth(), half = sw / 2;
    auto row = side.removeFromTop (rowHeight);
    modShapeBox.combo.setBounds (row.getX() + 1, row.getY(), juce::jmax (half - 2, 0), row.getHeight());
    modTargetBox.combo.setBounds (row.getX() + half + 1, row.getY(), juce::jmax (sw - half - 2, 0), row.getHeight());
    // Empty bounds keep the combo labels out of view.
    modShapeBox.label.setBounds ({});
    modTargetBox.label.setBounds ({});
    dropTop (side, 4);
    modSyncButton.setBounds (side.removeFromTop (22));
    dropTop (side, 4);
    row = side.removeFromTop (rowHeight);
    depthLaneButton.setBounds (row.getX() + 1, row.getY(), juce::jmax (half - 2, 0), row.getHeight());
    rateLaneButton.setBounds (row.getX() + half + 1, row.getY(), juce::jmax (sw - half - 2, 0), row.getHeight());
}

//==============================================================================
juce::String LfoPage::rateCaption() const
{
    return rampButton.getToggleState() ? "From" : "Rate";
}

juce::String LfoPage::modSubtitle() const
{
    // Depends on laneCustom for the rate lane, which is why refresh repaints the title row.
    return processor.laneCustom[laneIndex::lfoRate].load() ? "rate lane drawn (From / To unused)"
                                                           : "tremolo / filter / pan";
}

void LfoPage::paint (juce::Graphics& g)
{
    ui::drawPanelHeader (g, lanePanel, "LANE LFO", ui::laneColour (processor.currentLane), {});
    ui::drawPanelHeader (g, modPanel, "MOD LFO", juce::Colours::white, modSubtitle());

    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (11.0f, juce::Font::bold));
    paintCaption (g, rateKnob, rateCaption());
    // The To and Curve captions are drawn only while their knobs are shown, which is while ramp is
    // on.
    if (rateToKnob.isVisible())
        paintCaption (g, rateToKnob, "To");
    if (curveKnob.isVisible())
        paintCaption (g, curveKnob, "Curve");
    paintCaption (g, depthKnob, "Depth");
}

void LfoPage::paintCaption (juce::Graphics& g, const juce::Slider& knob, const juce::String& text) const
{
    // Draws in a 14 px row whose top is 13 px above the knob, over the knob's full width.
    g.drawText (text, knob.getX(), knob.getY() - 13, knob.getWidth(), 14, juce::Justification::centred, true);
}
