/*
 * Builds the plugin window: it creates the tab pages, the build controls, the top strip knobs, the
 * knob row and the bomber row, and wires their callbacks back into the window. It lays the
 * children out from computeEditorLayout and paints the title, the meters, the bomber panel and the
 * current knob's box itself. Most user actions end in selectLane, refreshAll or
 * refreshLockControls, which re-read processor state into the views, while showPage decides which
 * children show on each tab. Painting is split into clipped parts, so the small repaints the timer
 * sends only draw what they reach. The file also defines isLaneOn and isMasterOn.
 */
#include "editor/LofterisAudioProcessorEditor.h"

#include "content/CurveShapes.h"
#include "editor/BomberRow.h"
#include "editor/Guarded.h"
#include "editor/KnobMenu.h"
#include "editor/KnobRow.h"
#include "editor/Painters.h"
#include "editor/ParameterBinding.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LockGroups.h"
#include "processor/LofterisAudioProcessor.h"

#include <BinaryData.h>

namespace
{
// Resize limits and the opening size, which the constructor passes to setResizeLimits and setSize.
constexpr int minWidth = 1200, minHeight = 760, maxWidth = 1920, maxHeight = 1300;
constexpr int startWidth = 1280, startHeight = 800;
// The height the logo is scaled to. Its width follows the image's aspect ratio in paint.
constexpr int logoHeight = 26;
// The height of the title area that paint clips the name, the logo and the tempo to.
constexpr int titleRegionHeight = 58;
constexpr std::uint32_t topKnobArgb = 0xffd8dde6;
constexpr std::uint32_t bomberArgb = 0xff3fd1ff;
// Gain reduction in dB at which each meter's bar takes its warning colour. Below 1 dB the bar uses
// a fixed colour, and between 1 dB and this value it uses the theme's colour.
constexpr float compWarnDb = 8.0f, limitWarnDb = 3.0f;

// Narrows a paint to one part of the window while it lives; false when the clip misses the part.
// The renderer bounds a shape's work by the clip's bounding box, which for the scattered small
// repaints of a playing host (live rings, meters, the play head) can span the whole window.
class ClippedTo
{
public:
    // state is declared before hit and members initialise in declaration order, so the save state
    // is taken before the clip is reduced, and the destructor restores the clip the Graphics had
    // before.
    ClippedTo (juce::Graphics& g, juce::Rectangle<int> part) : state (g), hit (g.reduceClipRegion (part)) {}
    // The explicit bool lets an if (const ClippedTo x { ... }) skip a part whose clip comes out
    // empty, while the narrowed clip lasts for the if's body.
    explicit operator bool() const noexcept { return hit; }

private:
    juce::Graphics::ScopedSaveState state;
    bool hit;
};

// Width of each meter's text and bar. The meter sits 4 px right of its knob.
constexpr int meterTextWidth = 70;

// One text per tab, read as tabTexts[i] for the tab with the same index.
const char* const tabTexts[] = { "BUILD", "PATTERN", "LFO", "MOD", "FX", "SIDECHAIN", "SETUP" };
const char* const lockTooltip = "Keep this when presets change / RND";

// Reads a parameter's raw value. An id with no parameter reads as 0.
float rawValue (const LofterisAudioProcessor& p, const char* id)
{
    const auto* v = p.parameters.getRawParameterValue (id);
    return v != nullptr ? v->load() : 0.0f;
}

// The cast truncates toward zero, so a choice stored as 2.0 gives index 2.
int rawIndex (const LofterisAudioProcessor& p, const char* id)
{
    return (int) rawValue (p, id);
}
} // namespace

bool isMasterOn (const LofterisAudioProcessor& p)
{
    return p.masterOn.isOn();
}

// The build lane follows the master switch, and the hit-rate lane counts as on only while the
// pattern choice is the rate pattern. A lane out of range, or a lane without a switch, always
// counts as on.
bool isLaneOn (const LofterisAudioProcessor& p, int lane)
{
    if (lane == laneIndex::build)
        return isMasterOn (p);
    if (lane == laneIndex::hitRate)
        return rawIndex (p, "pattern") == choices::ratePatternIndex;
    if (lane < 0 || lane >= LofterisAudioProcessor::numLanes || ! laneHasSwitch (lane))
        return true;
    return p.laneOn[lane].isOn();
}

//==============================================================================
LofterisAudioProcessorEditor::LofterisAudioProcessorEditor (LofterisAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      midiLearnMouse (p),
      processor (p),
      refresh (juce::Time::getMillisecondCounterHiRes()),
      // Decoded by each window rather than kept in juce::ImageCache: the cache's purge timer
      // runs on for seconds after the window closes, and a host that unloads the module
      // meanwhile stops it from a thread that is no longer the module's message thread.
      logo (juce::ImageFileFormat::loadFrom (BinaryData::corveltalogo_png, (size_t) BinaryData::corveltalogo_pngSize))
{
    // paint fills every pixel in theme colour 0 (always solid): nothing behind needs painting,
    // and the window need not clear its image under a repaint.
    setOpaque (true);
    // The true argument also delivers every nested child's mouse events, so MIDI learn sees clicks
    // on any control in the window.
    addMouseListener (&midiLearnMouse, true);

    // The theme is set from the processor before any child paints. appliedTheme records which
    // theme index look was built for.
    ui::setThemeIndex (processor.themeIndex);
    appliedTheme = ui::uiThemeIndex;
    ui::applyTheme (look);
    setLookAndFeel (&look);

    addAndMakeVisible (presetBar);
    // The views are re-read only when undo or redo reports that it changed something.
    presetBar.onUndo = [this]
    {
        if (processor.undo())
            refreshAfterUndo();
    };
    presetBar.onRedo = [this]
    {
        if (processor.redo())
            refreshAfterUndo();
    };
    presetBar.onShortcuts = [this] (juce::Component& anchor) { showShortcuts (anchor); };
    presetBar.onLocksChanged = [this] { refreshLockControls(); };
    sampleSlots.onLocksChanged = [this] { refreshLockControls(); };

    // All tabs share radio group 1, so clicking one clears the others. showPage then sets every
    // tab's state itself as well.
    for (int i = 0; i < numPages; ++i)
    {
        auto& tab = tabs[(size_t) i];
        tab.setButtonText (tabTexts[i]);
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (1);
        tab.onClick = [this, i] { showPage (i); };
        addAndMakeVisible (tab);
    }
    // The hidden page keeps its tab but never shows it, and showPage sends any request for that
    // page to page 0.
    tabs[ui::hiddenPage].setVisible (false);

    for (auto* view : std::initializer_list<juce::Component*> { &sampleSlots, &laneBar, &curveEditor, &dragOutButton, &djAnimation })
        addAndMakeVisible (*view);
    // addChildComponent leaves each page invisible until showPage makes one of them visible.
    for (juce::Component* page : std::initializer_list<juce::Component*> { &lfoPage, &modPage, &patternPage, &fxPage,
                                                                           &sidechainPage, &setupPage })
        addChildComponent (*page);

    // The lane bar writes currentLane itself. Selecting that lane again clamps it and refreshes
    // every view that depends on it.
    laneBar.onChange = [this] { selectLane (processor.currentLane); };
    curveEditor.onChange = [this]
    {
        refreshAll();
        repaint();
        lfoPage.refresh();
    };
    lfoPage.onSelectLane = [this] (int lane) { selectLane (lane); };
    // A Lock on the PATTERN page changes the groups the BUILD page's toggles and the preset bar show.
    patternPage.onLocksChanged = [this] { refreshLockControls(); };
    fxPage.onThemeChanged = [this] { applyThemeChange(); };

    setUpBuildControls();
    setUpTopStrip();

    // The callback given to showKnobMenu refreshes the knob texts (the pitch text depends on the
    // bend range), then the sample slots, then the selection of that lane.
    ui::buildKnobRow (*this, processor, laneKnobs, laneSwitches,
                      { [this] (int lane) { selectLane (lane); },
                        [this] (int lane, const juce::String& paramId)
                        {
                            ui::showKnobMenu (*this, processor, lane, paramId, [this, lane]
                            {
                                ui::refreshKnobTexts (laneKnobs);
                                sampleSlots.refresh();
                                selectLane (lane);
                            });
                        } });
    ui::buildBomberRow (*this, processor, bomberKnob, bomberToggles, bomberBars, bomberToggleAttachments,
                        bomberBarAttachments, [this] (int lane) { selectLane (lane); });

    // The first tab is toggled before refreshAll and showPage, so the tabs show BUILD from the
    // start.
    tabs[0].setToggleState (true, juce::dontSendNotification);
    refreshAll();

    setWantsKeyboardFocus (true);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    // setSize runs only after every child exists, so the resized call it triggers lays all of them
    // out.
    setSize (startWidth, startHeight);
    sendLookAndFeelChange();

    // The tracker is restarted here, so it counts from just before the first tick rather than from
    // when the member was built.
    refresh = ui::RefreshTracker (juce::Time::getMillisecondCounterHiRes());
    presetBar.refreshAfterCommit (processor.recordUndoBaseline());
    showPage (0);
    timerCallback();  // every view is filled before the window first paints
    startTimer (tickMs);
}

LofterisAudioProcessorEditor::~LofterisAudioProcessorEditor()
{
    // The timer stops first, so no tick runs while the window is torn down. Dialogs and menus tied
    // to this window or its look are closed before the look is detached.
    stopTimer();
    removeMouseListener (&midiLearnMouse);
    ui::closeGuardedDialogs (this);
    ui::closeMenusInLook (look, *this);
    setLookAndFeel (nullptr);  // sends the change through the children while they still exist
}

void LofterisAudioProcessorEditor::setUpCombo (ui::LabelledCombo& c, const juce::String& label,
                                               const juce::StringArray& items, const char* paramId)
{
    ui::setUpLabelledCombo (*this, c, processor.parameters, label, items, paramId);
}

void LofterisAudioProcessorEditor::setUpBuildControls()
{
    setUpCombo (patternCombo, "Pattern", choices::hitPatternNames(), "pattern");
    setUpCombo (lengthCombo, "Length", choices::lengthNames(), "length");
    // This combo is bound to no parameter and is filled by hand below. Item ids are shape + 1
    // because a ComboBox id of 0 means nothing is selected.
    setUpCombo (lineShapeCombo, "Line Shape (selected lane)", {}, nullptr);
    const auto names = shapeNames();
    for (int shape : shapeMenuOrder())
        lineShapeCombo.combo.addItem (names[shape], shape + 1);
    lineShapeCombo.combo.setTextWhenNothingSelected ("Custom / flat");
    lineShapeCombo.combo.onChange = [this] { applyLineShape(); };
    setUpCombo (tapeStopCombo, "Tape Stop (before drop)", choices::tapeStopNames(), "tapeStop");
    setUpCombo (dropGapCombo, "Drop Gap (silence before drop)", choices::dropGapNames(), "dropGap");
    setUpCombo (endFillCombo, "End Fill (last bar)", choices::endFillNames(), "endFill");
    setUpCombo (startCombo, "Start", choices::gridOffsetNames(), "offset");
    startCombo.combo.setTooltip ("Where the build sits on your song grid: -8 .. +8 bars (same as SETUP > Grid Offset)");

    // Both Lock toggles write processor.locks directly and then call refreshLockControls, which
    // updates the preset bar, the sample slots and the pattern page too.
    for (auto* lock : { &patternLockToggle, &lengthLockToggle })
    {
        lock->setButtonText ("Lock");
        lock->setTooltip (lockTooltip);
        addAndMakeVisible (*lock);
    }
    patternLockToggle.onClick = [this]
    {
        processor.locks[lockGroup::patternAndSequence] = patternLockToggle.getToggleState();
        refreshLockControls();
    };
    lengthLockToggle.onClick = [this]
    {
        processor.locks[lockGroup::length] = lengthLockToggle.getToggleState();
        refreshLockControls();
    };

    tailToggle.setButtonText ("Tail");
    tailToggle.setTooltip ("Tail: in the drop gap only the dry sound stops - the reverb and echo tails ring on through the gap");
    tailAttachment = ui::attachButton (processor.parameters, "gapTail", tailToggle);
    addAndMakeVisible (tailToggle);
    midiOnlyToggle.setButtonText ("MIDI Only (C3)");
    midiOnlyToggle.setTooltip ("MIDI Only: your MIDI notes play the one-shots - each note starts the sound and its release "
                               "ends it, C3 = the one-shot's own pitch, other notes transpose. The pattern is off (hidden) "
                               "while it is on; the lanes and effects still run");
    midiOnlyAttachment = ui::attachButton (processor.parameters, "midiOnly", midiOnlyToggle);
    addAndMakeVisible (midiOnlyToggle);
    // The attachment clicks the toggle when the host or a preset changes "midiOnly" too.
    midiOnlyToggle.onClick = [this]
    {
        // Re-running showPage and resized applies the visibility and the layout that depend on
        // midiOnly.
        showPage (currentPage);
        resized();
        curveEditor.repaint();
    };

    midiDragButton.setTooltip ("Drag onto a MIDI track in your DAW: the pattern of this build length becomes MIDI notes "
                               "(C3). Then switch MIDI Only on and the notes play the plugin. ONE LONG HIT (pad) = one "
                               "long note");
    // The MIDI drag button is a child of the curve editor, which also keeps a pointer to it
    // through midiDragSlot.
    curveEditor.addChildComponent (midiDragButton);
    curveEditor.midiDragSlot = &midiDragButton;

    addAndMakeVisible (previewToggle);
    previewToggle.setButtonText ("Preview (no DAW)");
    previewToggle.setTooltip ("Plays the build inside the plugin without pressing play in your DAW (to try presets). "
                              "In the DAW it follows your song.");
    previewAttachment = ui::attachButton (processor.parameters, "preview", previewToggle);
    // Glide is switched from the pitch knob's menu; the toggle is bound but never shown.
    glideToggle.setButtonText ("Glide");
    glideAttachment = ui::attachButton (processor.parameters, "glide", glideToggle);
    glideToggle.setTooltip ("Pitch lane bends the sounds that are already playing (off: each hit keeps its pitch)");
}

void LofterisAudioProcessorEditor::setUpTopStrip()
{
    auto setUp = [this] (juce::Slider& knob, const char* paramId, const char* tooltip)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (topKnobArgb));
        knob.setMouseDragSensitivity (ui::knobDragPixels);
        knob.setTooltip (tooltip);
        // Turning a top knob repaints only the meters area, where that knob's value text is drawn.
        knob.onValueChange = [this] { repaint (metersArea); };
        addAndMakeVisible (knob);
        return ui::attachSlider (processor.parameters, paramId, knob);
    };
    compAttachment = setUp (compKnob, "compThresh", "Compressor threshold");
    ceilingAttachment = setUp (ceilingKnob, "ceiling", "Limiter ceiling");
}

//==============================================================================
void LofterisAudioProcessorEditor::applyLineShape()
{
    // The lane is clamped, so an out-of-range currentLane cannot index laneShape.
    const int lane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, processor.currentLane);
    const int id = lineShapeCombo.combo.getSelectedId();
    // Id 0 (nothing selected, shown as "Custom / flat") writes nothing but still refreshes the
    // views. Any other id stands for shape id - 1.
    if (id > 0)
    {
        processor.laneShape[lane] = id - 1;
        processor.applyLaneShape (lane, id - 1, false);
    }
    refreshAll();
    curveEditor.repaint();
    laneBar.repaint();
}

void LofterisAudioProcessorEditor::applyThemeChange()
{
    // appliedTheme is updated before the look is rebuilt. sendLookAndFeelChange then passes the
    // new colours to every child.
    appliedTheme = ui::uiThemeIndex;
    ui::applyTheme (look);
    refreshAll();
    sendLookAndFeelChange();
    repaint();
}

void LofterisAudioProcessorEditor::refreshLockControls()
{
    presetBar.refresh();
    // dontSendNotification keeps these setters from firing onClick, which would write the locks
    // straight back.
    patternLockToggle.setToggleState (processor.locks[lockGroup::patternAndSequence], juce::dontSendNotification);
    lengthLockToggle.setToggleState (processor.locks[lockGroup::length], juce::dontSendNotification);
    sampleSlots.refreshLock();
    patternPage.refreshLocks();
}

void LofterisAudioProcessorEditor::selectLane (int lane)
{
    // The lane is clamped to 0..numLanes-1, so -1 selects lane 0 and a lane past the end selects
    // the last one. The shape is marked for rereading before refreshAll runs.
    processor.currentLane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, lane);
    refresh.forceShapeReread();
    refreshAll();
    laneBar.repaint();
    curveEditor.refresh();
    curveEditor.repaint();
    lfoPage.refresh();
    // The whole window: the highlight box of the knob that was current (its label and margin)
    // lies outside every child.
    repaint();
}

//==============================================================================
void LofterisAudioProcessorEditor::showPage (int index)
{
    // The hidden page falls back to page 0, and any other index is clamped to the tab range: 9
    // gives the last page.
    currentPage = index == ui::hiddenPage ? 0 : juce::jlimit (0, numPages - 1, index);
    for (int i = 0; i < numPages; ++i)
        tabs[(size_t) i].setToggleState (i == currentPage, juce::dontSendNotification);

    // The indices follow tabTexts: 1 PATTERN, 2 LFO, 3 MOD, 4 FX, 6 SETUP. The SIDECHAIN page (5)
    // is never made visible.
    lfoPage.setVisible (currentPage == 2);
    patternPage.setVisible (currentPage == 1);
    fxPage.setVisible (currentPage == 4);
    setupPage.setVisible (currentPage == 6);
    modPage.setVisible (currentPage == 3);
    sidechainPage.setVisible (false);
    // Only the page being shown is refreshed.
    if (currentPage == 1)
        patternPage.refresh();
    if (currentPage == 2)
        lfoPage.refresh();

    const bool build = currentPage == 0;
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &sampleSlots, &dragOutButton, &djAnimation, &previewToggle, &patternLockToggle, &lengthLockToggle,
             &tailToggle, &midiOnlyToggle })
        c->setVisible (build);
    for (auto& c : combos)
    {
        c.combo.setVisible (build);
        c.label.setVisible (build);
    }
    // Kept out of sight on every page: MIDI notes never drive the pattern from the window.
    midiOnlyToggle.setVisible (false);
    midiDragButton.setVisible (false);

    // The lane bar, the curve editor, the bomber row and the knob row show on BUILD and LFO only.
    const bool lanes = build || currentPage == 2;
    laneBar.setVisible (lanes);
    curveEditor.setVisible (lanes);
    bomberKnob.slider.setVisible (lanes);
    bomberKnob.label.setVisible (lanes);
    for (size_t i = 0; i < laneKnobs.size(); ++i)
    {
        laneKnobs[i]->slider.setVisible (lanes);
        laneKnobs[i]->label.setVisible (lanes);
        // The null entry (the Output knob) has no switch to show.
        if (i < laneSwitches.size() && laneSwitches[i] != nullptr)
            laneSwitches[i]->setVisible (lanes);
    }
    for (int k = 0; k < numBomberTargets; ++k)
    {
        // The gate and chop targets stay hidden on every page.
        const bool shown = lanes && k != ui::bomberGateTarget && k != ui::bomberChopTarget;
        bomberToggles[(size_t) k].setVisible (shown);
        bomberBars[(size_t) k].setVisible (shown);
    }
    repaint();
}

void LofterisAudioProcessorEditor::resized()
{
    // Tells the layout which knob slots carry a switch, so its slots line up with laneKnobs by
    // index.
    std::vector<bool> hasSwitch;
    for (size_t i = 0; i < laneKnobs.size(); ++i)
        hasSwitch.push_back (i < laneSwitches.size() && laneSwitches[i] != nullptr);
    const auto l = ui::computeEditorLayout (getWidth(), getHeight(), hasSwitch);

    for (int i = 0; i < numPages; ++i)
        tabs[(size_t) i].setBounds (l.tabs[(size_t) i]);
    metersArea = l.metersArea;
    compKnob.setBounds (l.compKnob);
    ceilingKnob.setBounds (l.ceilingKnob);
    presetBar.setBounds (l.presetBar);

    for (auto* page : std::initializer_list<juce::Component*> { &patternPage, &fxPage, &sidechainPage, &setupPage, &modPage })
        page->setBounds (l.fullPage);
    lfoPage.setBounds (l.lfoPage);

    sampleSlots.setBounds (l.sampleSlots);
    dragOutButton.setBounds (l.dragOutButton);
    previewToggle.setBounds (l.previewToggle);
    midiOnlyToggle.setBounds (l.midiOnlyToggle);
    djAnimation.setBounds (l.djAnimation);
    for (size_t i = 0; i < combos.size(); ++i)
    {
        combos[i].label.setBounds (l.comboLabels[i]);
        combos[i].combo.setBounds (l.combos[i]);
    }
    patternLockToggle.setBounds (l.patternLock);
    lengthLockToggle.setBounds (l.lengthLock);
    tailToggle.setBounds (l.tailToggle);

    laneBar.setBounds (l.laneBar);
    curveEditor.setBounds (l.curveEditor);
    bomberArea = l.bomberArea;
    bomberKnob.slider.setBounds (l.bomberKnob);
    // The bomber knob's label gets empty bounds and is never seen. The panel's painted title names
    // the row instead.
    bomberKnob.label.setBounds ({});
    // Only the targets that are shown have layout slots, so k counts slots, not targets.
    for (size_t k = 0; k < l.bomberToggles.size(); ++k)
    {
        const auto target = (size_t) ui::shownBomberTargets[k];  // the arrays are indexed by target
        bomberToggles[target].setBounds (l.bomberToggles[k]);
        bomberBars[target].setBounds (l.bomberBars[k]);
    }
    // The loop stops at the shorter list, so a layout with fewer slots leaves the extra knobs at
    // their old bounds.
    for (size_t i = 0; i < laneKnobs.size() && i < l.knobRow.size(); ++i)
    {
        laneKnobs[i]->label.setBounds (l.knobRow[i].label);
        laneKnobs[i]->slider.setBounds (l.knobRow[i].knob);
        if (i < laneSwitches.size() && laneSwitches[i] != nullptr)
            laneSwitches[i]->setBounds (l.knobRow[i].laneSwitch);
    }
}

//==============================================================================
void LofterisAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    const int w = getWidth(), h = getHeight();
    // This fill covers every pixel, which the setOpaque call in the constructor relies on.
    g.fillAll (theme[0]);

    // Most repaints while the host plays are small (live rings, meters, the play head): each part
    // is drawn only where the clip reaches it. The title lies left of the preset bar, where the
    // timer repaints it when the tempo shows another text.
    if (const ClippedTo title { g, { 0, 0, juce::jmax (presetBar.getX(), 0), juce::jmin (h, titleRegionHeight) } })
    {
        // The name takes the top 34 px of the 58 px region (58 - 24). The logo row starts at y 31,
        // below it.
        g.setColour (juce::Colours::white);
        g.setFont (ui::brandFont (17.0f));
        g.drawText ("HOVREL", 18, 0, w - 36, juce::jmin (h, titleRegionHeight) - 24, juce::Justification::centredLeft, true);

        const juce::Rectangle<int> logoRow (18, 31, 160, logoHeight);
        // A logo that failed to load is skipped. The width is scaled to keep the aspect ratio at
        // 26 px high, so a 400x100 image is drawn 104 px wide. jmax(1, ...) guards against a zero
        // height.
        if (logo.isValid())
            g.drawImageWithin (logo, 18, 31, logo.getWidth() * logoHeight / juce::jmax (1, logo.getHeight()), logoHeight,
                               juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);

        g.setColour (theme[3]);
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        // The tempo is rounded to whole BPM, with " >" added while the host plays, and is drawn
        // right-aligned in the 160 px logo row.
        auto tempo = juce::String (juce::roundToInt (processor.hostBpm.load())) + " BPM";
        if (processor.isPlaying.load())
            tempo << " >";
        g.drawText (tempo, logoRow, juce::Justification::centredRight, true);
    }

    // Each meter is drawn only when the clip reaches its area right of the knob. The compressor
    // text shows no decimals and the ceiling text shows one.
    if (const ClippedTo meter { g, meterBounds (compKnob.getBounds()) })
        paintMeter (g, compKnob.getBounds(), "COMP " + juce::String (compKnob.getValue(), 0) + " dB", compHold.held, compWarnDb);
    if (const ClippedTo meter { g, meterBounds (ceilingKnob.getBounds()) })
        paintMeter (g, ceilingKnob.getBounds(), "LIMIT " + juce::String (ceilingKnob.getValue(), 1) + " dB", limitHold.held,
                    limitWarnDb);

    // The timer repaints the title and the meters when what they show changes; the bottom rows (BOMBER
    // panel, the current knob's box) are drawn only when the clip reaches them.
    const juce::Rectangle<int> bottomRows (0, bomberArea.getY() - 3, w, bomberArea.getHeight() + 6);
    // The bottom rows exist only on BUILD and LFO, and are skipped altogether when the clip misses
    // them.
    if ((currentPage == 0 || currentPage == 2) && g.clipRegionIntersects (bottomRows))
    {
        if (const ClippedTo panel { g, bomberArea.expanded (1) })
            paintBomberPanel (g);
        // paintCurrentKnobBox clips each box itself, so it runs outside the panel's clip.
        paintCurrentKnobBox (g);
    }
}

juce::Rectangle<int> LofterisAudioProcessorEditor::meterBounds (juce::Rectangle<int> knob) const
{
    // Uses the same x and width as paintMeter and the full height of metersArea, so the clip
    // covers exactly what the meter draws.
    return { knob.getRight() + 4, metersArea.getY(), meterTextWidth, metersArea.getHeight() };
}

void LofterisAudioProcessorEditor::paintMeter (juce::Graphics& g, juce::Rectangle<int> knob, const juce::String& text,
                                               float heldDb, float warnDb) const
{
    // The bar, its colour and the reading below it show one value, the one the timer repaints on.
    const float level = ui::shownReductionDb (heldDb);
    const auto& theme = ui::currentTheme();
    const auto m = metersArea;
    const int x = knob.getRight() + 4;
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    g.drawFittedText (text, x, m.getY() + 4, meterTextWidth, juce::jmin (m.getHeight() - 8, 16),
                      juce::Justification::centredLeft, 1, 0.8f);

    // The meter is cramped when less than 16 px is left for the text: the bar then sits 4 px above
    // the bottom, and rest and the bar height are both 0. With a 40 px area it is not cramped: the
    // bar sits 20 px down, 8 px high, and the reading gets the remaining 8 px.
    const bool cramped = m.getHeight() - 8 < 16;
    const int y = cramped ? m.getBottom() - 4 : m.getY() + 20;
    const int rest = cramped ? 0 : m.getHeight() - 24;
    const int b = juce::jmin (rest, 8);
    const juce::Rectangle<float> track ((float) x, (float) y, (float) meterTextWidth, (float) b);
    g.setColour (theme[2]);
    g.fillRoundedRectangle (track, 3.0f);
    // The fill is the level over the full scale, clamped to 0..1 and scaled to the width: half the
    // full scale fills 35 of 70 px.
    const float fill = juce::jmax (0.0f, juce::jmin (level / ui::reductionFullScaleDb, 1.0f)) * (float) meterTextWidth;
    // Below 1 dB the bar uses one fixed colour, below the warn value the theme's colour, and at or
    // above it a second fixed colour. The compressor warns from 8 dB and the limiter from 3 dB.
    g.setColour (level < 1.0f ? juce::Colour (0xff4cd964) : level < warnDb ? theme[3] : juce::Colour (0xffff4d4d));
    g.fillRoundedRectangle (track.withWidth (fill), 3.0f);

    g.setColour (theme[4].withAlpha ((juce::uint8) 0xcc));
    g.setFont (ui::uiFont (9.0f));
    g.drawText ("GR " + juce::String (level, 1) + " dB", x, y + b, meterTextWidth, rest - b,
                juce::Justification::centredLeft, true);
}

void LofterisAudioProcessorEditor::paintBomberPanel (juce::Graphics& g) const
{
    const auto& theme = ui::currentTheme();
    const auto area = bomberArea.toFloat();
    g.setColour (theme[1]);
    g.fillRoundedRectangle (area, 8.0f);

    // The outline is brighter and thicker while the bomber lane is current.
    const bool current = processor.currentLane == laneIndex::bomber;
    g.setColour (juce::Colour (bomberArgb).withAlpha ((juce::uint8) (current ? 229 : 89)));
    // Inset by half a pixel on each side, so the stroke stays inside the filled area.
    const juce::Rectangle<float> outline (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f,
                                          area.getHeight() - 1.0f);
    g.drawRoundedRectangle (outline, 8.0f, current ? 1.6f : 1.0f);

    // The title row is at most 22 px high. The name sits on its left and the note on its right, in
    // the same row.
    const auto title = juce::Rectangle<int> (bomberArea.getX() + 12, bomberArea.getY() + 6, bomberArea.getWidth() - 24,
                                             juce::jmin (bomberArea.getHeight() - 12, 22));
    g.setColour (juce::Colour (bomberArgb));
    g.setFont (ui::condensedFont (22.0f));
    g.drawText ("BOMBER", title, juce::Justification::centredLeft, true);
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (10.0f));
    g.drawText ("pushes the ticked targets up to their limits", title, juce::Justification::centredRight, true);
}

void LofterisAudioProcessorEditor::paintCurrentKnobBox (juce::Graphics& g) const
{
    for (const auto& k : laneKnobs)
    {
        // Only a visible knob whose lane is the current lane gets a box. Output (lane -1) never
        // does.
        if (k->lane < 0 || k->lane != processor.currentLane || ! k->slider.isVisible())
            continue;
        auto r = k->label.getBounds();
        const auto knob = k->slider.getBounds();
        // Takes the union of label and knob, or whichever of the two is not empty, then grows it
        // by 2 px on each side and 3 px at the top and bottom.
        r = r.isEmpty() ? knob : knob.isEmpty() ? r : r.getUnion (knob);
        const auto box = juce::Rectangle<int> (r.getX() - 2, r.getY() - 3, r.getWidth() + 4, r.getHeight() + 6).toFloat();
        // The clip is 1 px larger than the box so the stroke's outer edge survives. Its save state
        // is restored at the end of each loop turn.
        const ClippedTo boxOnly { g, box.expanded (1.0f).getSmallestIntegerContainer() };
        if (! boxOnly)
            continue;
        const auto colour = ui::laneColour (k->lane);
        g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (colour.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (box, 6.0f, 1.0f);
    }
}
