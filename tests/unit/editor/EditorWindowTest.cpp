#include "editor/BomberRow.h"
#include "editor/Guarded.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"
#include "tests/support/AllocationGuard.h"

#include "AssertionLog.h"
#include "EditorMouse.h"
#include "GestureRecorder.h"
#include "MessagePump.h"
#include "ScreenPaints.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using editortest::clickCentre;

namespace
{

// Restores the process-wide theme and mouse state a test changes.
struct ProcessWideState
{
    int theme = ui::uiThemeIndex;
    juce::ModifierKeys mods = juce::ModifierKeys::currentModifiers;
    ~ProcessWideState()
    {
        ui::setThemeIndex (theme);
        juce::ModifierKeys::currentModifiers = mods;
    }
};

struct EditorFixture : ::testing::Test
{
    ProcessWideState saved;
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editorHolder = std::make_unique<LofterisAudioProcessorEditor> (processor);
    LofterisAudioProcessorEditor& editor = *editorHolder;

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            editor.timerCallback();
    }

    // Ticks until the tick after an undo commit.
    void tickPastCommit()
    {
        while (editor.ticksSinceUndoCommit() != 0)
            editor.timerCallback();
    }

    // Adds a lane knob as the knob row will: bound to its parameter, on its lane.
    ui::LabelledKnob& addLaneKnob (const char* paramId, int lane)
    {
        auto k = std::make_unique<ui::LabelledKnob>();
        ui::bindKnob (editor, *k, processor.parameters, paramId, paramId, lane);
        editor.laneKnobs.push_back (std::move (k));
        editor.laneSwitches.emplace_back();
        return *editor.laneKnobs.back();
    }
};

bool isShown (const juce::Component& c) { return c.isVisible(); }

// Puts the window on screen and counts the paints of one view's area through a transparent
// child laid over it.
struct PaintProbe : juce::Component
{
    PaintProbe (juce::Component& window, juce::Component& view) : watched (view)
    {
        setInterceptsMouseClicks (false, false);
        view.addAndMakeVisible (*this);
        window.addToDesktop (0);
        window.setVisible (true);
        windowPaints.emplace (window);
    }

    void paint (juce::Graphics&) override { ++paints; }

    // Lays the probe over the view and waits until the window has been shown and painted (on a
    // busy machine the server's first exposure of a new window can come late).
    void cover()
    {
        setBounds (watched.getLocalBounds());
        EXPECT_TRUE (windowPaints->shown()) << "the window was never shown and painted";
    }

    // Lets the window paint what it has been asked to repaint and gives the paints of the view's
    // area since the last look.
    int settle()
    {
        EXPECT_TRUE (windowPaints->paintPending()) << "the window stopped painting";
        return std::exchange (paints, 0);
    }

    juce::Component& watched;
    int paints = 0;
    std::optional<screenpaint::WindowPaints> windowPaints;
};
} // namespace

TEST_F (EditorFixture, TabsSwitchPagesAndHiddenThingsStayHidden)
{
    struct PageCase
    {
        int tab;
        const juce::Component* page;
        bool lanes;
    };
    const PageCase cases[] = {
        { 1, &editor.patternPage, false }, { 2, &editor.lfoPage, true }, { 3, &editor.modPage, false },
        { 4, &editor.fxPage, false },      { 6, &editor.setupPage, false }, { 0, nullptr, true },
    };
    const juce::Component* pages[] = { &editor.lfoPage, &editor.modPage, &editor.patternPage, &editor.fxPage,
                                       &editor.sidechainPage, &editor.setupPage };
    EXPECT_FALSE (editor.tabs[5].isVisible());
    for (const auto& c : cases)
    {
        clickCentre (editor.tabs[(size_t) c.tab]);
        EXPECT_EQ (editor.getCurrentPage(), c.tab);
        for (int i = 0; i < LofterisAudioProcessorEditor::numPages; ++i)
            EXPECT_EQ (editor.tabs[(size_t) i].getToggleState(), i == c.tab) << c.tab;
        for (auto* p : pages)
            EXPECT_EQ (isShown (*p), p == c.page) << p->getName() << " on page " << c.tab;

        const bool build = c.tab == 0;
        EXPECT_EQ (isShown (editor.sampleSlots), build);
        EXPECT_EQ (isShown (editor.djAnimation), build);
        EXPECT_EQ (isShown (editor.previewToggle), build);
        EXPECT_EQ (isShown (editor.patternCombo.combo), build);
        EXPECT_EQ (isShown (editor.startCombo.label), build);
        EXPECT_EQ (isShown (editor.laneBar), c.lanes);
        EXPECT_EQ (isShown (editor.curveEditor), c.lanes);
        EXPECT_EQ (isShown (editor.bomberKnob.slider), c.lanes);
        for (int k = 0; k < LofterisAudioProcessorEditor::numBomberTargets; ++k)
            EXPECT_EQ (isShown (editor.bomberToggles[(size_t) k]),
                       c.lanes && k != ui::bomberGateTarget && k != ui::bomberChopTarget) << k;
        EXPECT_FALSE (isShown (editor.midiOnlyToggle));
        EXPECT_FALSE (isShown (editor.midiDragButton));
        EXPECT_FALSE (editor.glideToggle.getParentComponent() != nullptr);
    }

    editor.showPage (2);
    editor.showPage (5);
    EXPECT_EQ (editor.getCurrentPage(), 0);
    EXPECT_TRUE (editor.tabs[0].getToggleState());
    EXPECT_FALSE (isShown (editor.sidechainPage));

    // "midiOnly" switched from the host re-applies the page and keeps the toggle hidden.
    editor.showPage (2);
    param ("midiOnly").setValueNotifyingHost (1.0f);
    EXPECT_TRUE (editor.midiOnlyToggle.getToggleState());
    EXPECT_EQ (editor.getCurrentPage(), 2);
    EXPECT_FALSE (isShown (editor.midiOnlyToggle));
    EXPECT_FALSE (isShown (editor.midiDragButton));
    EXPECT_EQ (editor.curveEditor.midiDragSlot, &editor.midiDragButton);
    EXPECT_EQ (editor.midiDragButton.getParentComponent(), &editor.curveEditor);
}

TEST_F (EditorFixture, BuildCombosAndTogglesWriteTheirParameterAsOneGesture)
{
    struct ComboCase
    {
        ui::LabelledCombo* combo;
        const char* id;
        int items;
    };
    const ComboCase combos[] = {
        { &editor.patternCombo, "pattern", 25 },   { &editor.lengthCombo, "length", 6 },
        { &editor.tapeStopCombo, "tapeStop", 5 },  { &editor.dropGapCombo, "dropGap", 6 },
        { &editor.endFillCombo, "endFill", 7 },    { &editor.startCombo, "offset", 23 },
    };
    for (const auto& c : combos)
    {
        EXPECT_EQ (c.combo->combo.getNumItems(), c.items) << c.id;
        EXPECT_EQ (c.combo->combo.getProperties()["paramId"].toString(), c.id);
        GestureRecorder rec (param (c.id));
        const int target = c.combo->combo.getSelectedItemIndex() == 2 ? 3 : 2;
        c.combo->combo.setSelectedItemIndex (target, juce::sendNotificationSync);
        EXPECT_TRUE (rec.isOneCompleteGesture() && rec.events.size() == 3) << c.id << ": " << rec.text();
        EXPECT_EQ ((int) processor.parameters.getRawParameterValue (c.id)->load(), target) << c.id;
    }

    for (auto [toggle, id] : { std::pair { &editor.previewToggle, "preview" }, std::pair { &editor.tailToggle, "gapTail" } })
    {
        GestureRecorder rec (param (id));
        const bool was = toggle->getToggleState();
        clickCentre (*toggle);
        EXPECT_TRUE (rec.isOneCompleteGesture() && rec.events.size() == 3) << id << ": " << rec.text();
        EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load() > 0.5f, ! was) << id;
    }

    // Every bound control carries its parameter id for the MIDI learn menus.
    const std::pair<juce::Component*, const char*> marked[] = {
        { &editor.compKnob, "compThresh" }, { &editor.ceilingKnob, "ceiling" }, { &editor.previewToggle, "preview" },
        { &editor.glideToggle, "glide" },   { &editor.tailToggle, "gapTail" },  { &editor.midiOnlyToggle, "midiOnly" },
    };
    for (auto [c, id] : marked)
        EXPECT_EQ (c->getProperties()["paramId"].toString(), id);

    // The locks write the lock groups, not parameters, and the preset bar's LOCK shows each at once.
    const auto lockShown = [this]
    { return editor.presetBar.lockButton.findColour (juce::TextButton::textColourOffId) == juce::Colour (0xff000000); };
    ASSERT_FALSE (lockShown());
    clickCentre (editor.patternLockToggle);
    EXPECT_TRUE (processor.locks[1]);
    EXPECT_TRUE (lockShown());
    clickCentre (editor.patternLockToggle);
    EXPECT_FALSE (lockShown());
    clickCentre (editor.lengthLockToggle);
    EXPECT_TRUE (processor.locks[0]);
    EXPECT_TRUE (lockShown());
}

TEST_F (EditorFixture, LineShapeComboRedrawsTheCurrentLane)
{
    EXPECT_EQ (editor.lineShapeCombo.combo.getNumItems(), 28);
    editor.selectLane (4);
    const float before = processor.lanes[4][1000].load();
    editor.lineShapeCombo.combo.setSelectedId (22 + 1, juce::sendNotificationSync);  // "Fall Off"
    EXPECT_EQ (processor.laneShape[4], 22);
    EXPECT_NE (processor.lanes[4][1000].load(), before);
    EXPECT_TRUE (isLaneOn (processor, 4));

    // A hand edit leaves the combo on "Custom / flat" at the next tick.
    processor.setLaneValue (4, 10, 0.3f);
    ticks (1);
    EXPECT_EQ (editor.lineShapeCombo.combo.getSelectedId(), 0);
    EXPECT_EQ (editor.lineShapeCombo.combo.getTextWhenNothingSelected(), "Custom / flat");
}

TEST_F (EditorFixture, TimerRefreshesWhatDependsOnWhatChanged)
{
    ticks (2);
    // The curve editor's refresh clears its point selection, and the preset bar shows a lock set
    // behind the counters' back only once refreshed: what survives a tick was not refreshed.
    auto& curves = editor.curveEditor;
    const auto curveRefreshed = [&curves] { return curves.getSelection().empty(); };
    processor.locks[5] = true;
    const auto barRefreshed = [this]
    { return editor.presetBar.lockButton.findColour (juce::TextButton::textColourOffId) == juce::Colour (0xff000000) ? 1 : 0; };
    // The LFO page reloads its rate knob from the lane's LFO only when refreshed.
    editor.lfoPage.rateKnob.setValue (0.123, juce::dontSendNotification);
    int lfoRefreshes = 0;
    const auto lfoRefreshed = [&]
    {
        if (editor.lfoPage.rateKnob.getValue() != 0.123)
        {
            ++lfoRefreshes;
            editor.lfoPage.rateKnob.setValue (0.123, juce::dontSendNotification);
        }
        return lfoRefreshes;
    };
    auto counts = [&]
    {
        return std::array<int, 2> { barRefreshed(), lfoRefreshed() };
    };
    const auto idle = counts();
    curves.selectAllPoints();
    ticks (3);
    EXPECT_EQ (counts(), idle) << "nothing changed, nothing refreshed";
    EXPECT_FALSE (curveRefreshed()) << "curve editor";
    EXPECT_EQ (barRefreshed(), 0);

    processor.rebuildPresetList();
    ASSERT_TRUE (processor.loadPreset (0));
    ticks (1);
    auto after = counts();
    EXPECT_GT (after[0], idle[0]) << "preset bar";
    EXPECT_TRUE (curveRefreshed()) << "curve editor";
    EXPECT_GT (after[1], idle[1]) << "LFO page";

    auto silent = std::make_shared<lft::SampleData>();
    silent->name = "behind the counter";
    silent->audio.setSize (1, 8);
    processor.slotSamples[0] = silent;
    ticks (2);
    EXPECT_NE (editor.sampleSlots.shownSampleName(), silent->name) << "the slot counter did not move";
    processor.selectBuiltinSample (0, 4);
    ticks (1);
    EXPECT_EQ (editor.sampleSlots.shownSampleName(), processor.slotSamples[0]->name);

    // Host automation of a lane switch reaches the curve editor; of other parameters not.
    const int laneVersion = processor.laneParamsVersion.load();
    curves.selectAllPoints();
    param ("reverb").setValueNotifyingHost (0.77f);
    ticks (1);
    EXPECT_EQ (processor.laneParamsVersion.load(), laneVersion);
    EXPECT_FALSE (curveRefreshed());
    param ("on_hp").setValueNotifyingHost (param ("on_hp").getValue() > 0.5f ? 0.0f : 1.0f);
    ticks (1);
    EXPECT_EQ (processor.laneParamsVersion.load(), laneVersion + 1);
    EXPECT_TRUE (curveRefreshed());

    // Host automation of each watched family: the build line's switch, a lane LFO, a modulator.
    for (const char* id : { "masterOn", "lfo_reverb_depth", "mod2Depth" })
    {
        auto* p = processor.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        const int before = processor.laneParamsVersion.load();
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.2f : 0.8f);
        ticks (2);
        EXPECT_EQ (processor.laneParamsVersion.load(), before + 1) << id;
    }

    // The drop gap reloads the hit layout; the rate pattern (Init's) reloads it every tick, so
    // the hits follow a hit-rate lane drawn without any change counter.
    processor.setParam ("pattern", 3.0f);
    ticks (1);
    processor.setParam ("dropGap", 4.0f);
    ticks (2);
    EXPECT_DOUBLE_EQ (curves.getGapBeats(), 2.0);
    processor.setParam ("pattern", 24.0f);
    ticks (3);
    for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        processor.setLaneValue (13, i, i < 512 ? 0.0f : 1.0f);
    const auto before = curves.getHits().size();
    ticks (1);
    EXPECT_EQ (curves.getHits().size(), processor.currentHitEvents().size());
    EXPECT_NE (curves.getHits().size(), before);
}

TEST_F (EditorFixture, PatternPageRefreshesForPatternAndLengthAndRepaintsItsGridForTheRest)
{
    auto& page = editor.patternPage;
    PaintProbe probe { editor, page.hitGrid };
    const auto settle = [&] { return probe.settle(); };

    processor.setParam ("pattern", 3.0f);
    ticks (1);
    editor.showPage (1);
    probe.cover();
    ticks (ui::RefreshTracker::commitEveryTicks + 1);  // past the undo commit of the changes above
    settle();

    // A refresh re-reads the lock groups: a toggle set apart from its lock tells whether one ran.
    const auto toggleApart = [&] { page.patternLock.setToggleState (! processor.locks[1], juce::dontSendNotification); };
    const auto refreshed = [&] { return page.patternLock.getToggleState() == processor.locks[1]; };

    toggleApart();
    ticks (1);
    EXPECT_EQ (settle(), 0) << "an idle tick paints nothing";

    processor.setParam ("dropGap", 1.0f);
    ticks (1);
    EXPECT_FALSE (refreshed());
    EXPECT_GT (settle(), 0) << "the drop gap repaints the grid";

    processor.setParam ("length", 4.0f);
    ticks (1);
    EXPECT_TRUE (refreshed());
    EXPECT_TRUE (page.pageButtons[1].isVisible()) << "16 bars: two bar pages";

    // While the host plays the page is repainted every tick, without a refresh. (The window's
    // own timer runs while the loop is pumped: it stops playing before the paints are counted.)
    toggleApart();
    settle();
    processor.isPlaying = true;
    ticks (1);
    processor.isPlaying = false;
    EXPECT_GT (settle(), 0);
    EXPECT_FALSE (refreshed());
    editor.removeFromDesktop();
}

TEST_F (EditorFixture, UndoCommitsEveryTwelfthTickAndNeverWithAButtonHeld)
{
    tickPastCommit();
    const auto undoSize = [this] { return processor.undoStack.size(); };
    const size_t start = undoSize();

    processor.setParam ("reverb", 0.11f);
    ticks (11);
    EXPECT_EQ (undoSize(), start);
    ticks (1);
    EXPECT_EQ (undoSize(), start + 1);

    processor.setParam ("reverb", 0.66f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    ticks (300);
    EXPECT_EQ (undoSize(), start + 1);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    ticks (1);
    EXPECT_EQ (undoSize(), start + 2);

    // Undo from the preset bar restores the value and refreshes every view.
    auto probe = std::make_shared<lft::SampleData>();
    probe->name = "behind the counter";
    probe->audio.setSize (1, 8);
    const auto kept = processor.slotSamples[0];
    processor.slotSamples[0] = probe;
    ASSERT_NE (editor.sampleSlots.shownSampleName(), probe->name);
    editor.presetBar.onUndo();
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("reverb")->load(), 0.11f, 1e-3f);
    EXPECT_EQ (editor.sampleSlots.shownSampleName(), probe->name);
    processor.slotSamples[0] = kept;
}

// The history starts when the window opens: an edit made before the first commit (a key or
// a knob in the window's first moments) is a step back, not part of the starting point.
TEST_F (EditorFixture, AnEditBeforeTheFirstCommitCanBeUndone)
{
    ASSERT_LT (editor.ticksSinceUndoCommit(), ui::RefreshTracker::commitEveryTicks);
    const float before = processor.parameters.getRawParameterValue ("reverb")->load();
    processor.setParam ("reverb", 0.73f);
    ASSERT_NEAR (processor.parameters.getRawParameterValue ("reverb")->load(), 0.73f, 1e-3f);
    editor.presetBar.onUndo();
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("reverb")->load(), before, 1e-3f);

    // A window opened again keeps the history it finds.
    editorHolder.reset();
    processor.setParam ("reverb", 0.21f);
    ASSERT_TRUE (processor.undo());
    LofterisAudioProcessorEditor reopened (processor);
    reopened.presetBar.onRedo();
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("reverb")->load(), 0.21f, 1e-3f);
}

TEST_F (EditorFixture, LiveValuesFollowTheTransport)
{
    auto& reverb = addLaneKnob ("reverb", 4);
    auto& pan = addLaneKnob ("pan", 9);
    auto& output = addLaneKnob ("out", -1);
    processor.setLaneOn (4, true);
    processor.setLaneOn (9, false);
    processor.setLaneOn (14, true);
    processor.buildBeat = 5.0;
    processor.isPlaying = true;
    ticks (1);
    EXPECT_TRUE (reverb.slider.getProperties().contains ("live"));
    EXPECT_FALSE (reverb.slider.getProperties().contains ("liveBipolar"));
    EXPECT_FALSE (pan.slider.getProperties().contains ("live")) << "a switched-off lane shows no ring";
    EXPECT_FALSE (output.slider.getProperties().contains ("live"));
    EXPECT_TRUE (editor.bomberKnob.slider.getProperties().contains ("live"));
    EXPECT_TRUE (pan.slider.getProperties().contains ("off"));

    processor.setLaneOn (9, true);
    ticks (1);
    EXPECT_TRUE (pan.slider.getProperties().contains ("liveBipolar"));

    // A stopped transport moves the curve editor's play head no more.
    const int playheadX = editor.curveEditor.getLastPlayheadX();
    processor.isPlaying = false;
    processor.buildBeat = 9.0;
    ticks (1);
    EXPECT_FALSE (reverb.slider.getProperties().contains ("live"));
    EXPECT_FALSE (pan.slider.getProperties().contains ("live"));
    EXPECT_FALSE (editor.bomberKnob.slider.getProperties().contains ("live"));
    EXPECT_EQ (editor.curveEditor.getLastPlayheadX(), playheadX);
}

TEST_F (EditorFixture, MetersHoldTheReductionAndHandTheReadingsOnce)
{
    editor.showPage (4);
    processor.compReductionDb = 6.0f;
    processor.limiterReductionDb = 2.0f;
    ticks (1);
    EXPECT_FLOAT_EQ (processor.compReductionDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (editor.fxPage.compDisplayDb, 6.0f);
    EXPECT_FLOAT_EQ (editor.fxPage.limitDisplayDb, 2.0f);
    ticks (1);
    EXPECT_NEAR (editor.fxPage.compDisplayDb, 6.0f * 0.92f, 1e-5f);
}

TEST_F (EditorFixture, ThemeChangedInAnotherInstanceReachesThisLook)
{
    ui::setThemeIndex (0);
    LofterisAudioProcessor other;
    LofterisAudioProcessorEditor otherEditor (other);
    ui::setThemeIndex (3);
    otherEditor.fxPage.onThemeChanged();
    EXPECT_EQ (otherEditor.look.findColour (juce::Slider::rotarySliderFillColourId), ui::currentTheme()[3]);

    EXPECT_NE (editor.look.findColour (juce::Slider::rotarySliderFillColourId), ui::currentTheme()[3]);
    ticks (1);
    EXPECT_EQ (editor.look.findColour (juce::Slider::rotarySliderFillColourId), ui::currentTheme()[3]);
    const auto snapshot = editor.createComponentSnapshot ({ 0, 0, 20, 500 });
    EXPECT_EQ (snapshot.getPixelAt (8, 400), ui::currentTheme()[0]);
}

TEST_F (EditorFixture, SizeRulesAndContentScaleTwo)
{
    EXPECT_EQ (editor.getWidth(), 1280);
    EXPECT_EQ (editor.getHeight(), 800);
    EXPECT_TRUE (editor.isResizable());
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 1200);
    EXPECT_EQ (limits->getMinimumHeight(), 760);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    EXPECT_EQ (limits->getMaximumHeight(), 1300);
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/tmp/kick.wav" }));

    editor.setSize (1200, 760);
    EXPECT_EQ (editor.curveEditor.getHeight(), 280);
    editor.setSize (1280, 800);
    const auto curveBounds = editor.curveEditor.getBounds();

    // The host's scale: the same logical layout, painted at twice the pixels.
    editor.setScaleFactor (2.0f);
    EXPECT_EQ (editor.getWidth(), 1280);
    EXPECT_EQ (editor.curveEditor.getBounds(), curveBounds);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (image.getWidth(), 2560);
    EXPECT_EQ (image.getHeight(), 1600);
    EXPECT_EQ (image.getPixelAt (16, 800), ui::currentTheme()[0]);
    // The title's strokes land on device pixels that a 1x paint would not have.
    bool white = false;
    for (int x = 36; x < 200 && ! white; ++x)
        for (int y = 10; y < 60 && ! white; ++y)
            white = image.getPixelAt (x, y) == juce::Colours::white;
    EXPECT_TRUE (white);
}

TEST_F (EditorFixture, IdleTickAllocatesNothing)
{
    ticks (2);
    tickPastCommit();
    ticks (1);
    AllocationGuard guard ("an idle refresh tick");
    for (int i = 0; i < 5; ++i)
        editor.timerCallback();
}

TEST (EditorWindow, ClosingTheEditorLeavesTheProcessorWorking)
{
    LofterisAudioProcessor processor;
    for (int i = 0; i < 3; ++i)
    {
        auto editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        editor->timerCallback();
        auto dialog = std::make_unique<juce::Component>();
        juce::Component::SafePointer<juce::Component> watch (dialog.get());
        ui::holdGuardedDialog (&editor->curveEditor, std::move (dialog));
        editor.reset();
        EXPECT_EQ (watch.getComponent(), nullptr) << "a dialog never outlives its editor";
    }
    EXPECT_EQ (isLaneOn (processor, 11), true);
    EXPECT_EQ (isLaneOn (processor, 13), (int) processor.parameters.getRawParameterValue ("pattern")->load() == 24);
    processor.setParam ("masterOn", 1.0f);
    EXPECT_TRUE (isMasterOn (processor));
    EXPECT_TRUE (isLaneOn (processor, 0));
    processor.setParam ("masterOn", 0.0f);
    EXPECT_FALSE (isLaneOn (processor, 0));
}

// Each window the editor opens for the preset bar, still open as the host closes the editor:
// it goes with the editor at once, before the host may release the instance (and the
// framework with it), and nothing asserts.
TEST (EditorWindow, OpenDialogsGoWithTheEditor)
{
    struct DialogCase
    {
        const char* name;
        std::function<void (LofterisAudioProcessor&, PresetBar&)> open;
    };
    const auto answer = [] (const juce::String& button)
    {
        ASSERT_TRUE (testpump::pumpUntil ([] { return testpump::topAlert() != nullptr; }));
        auto* b = testpump::buttonNamed (*testpump::topAlert(), button);
        ASSERT_NE (b, nullptr) << button;
        b->triggerClick();
    };
    const DialogCase cases[] = {
        { "Save preset", [] (LofterisAudioProcessor&, PresetBar& bar) { bar.savePreset ({}); } },
        { "Nothing was saved", [&] (LofterisAudioProcessor&, PresetBar& bar)
          {
              bar.savePreset ({});
              ASSERT_TRUE (testpump::pumpUntil ([] { return testpump::topAlert() != nullptr; }));
              testpump::topAlert()->getTextEditor ("name")->setText ("   ", false);
              answer ("Save");
              ASSERT_TRUE (testpump::pumpUntil ([] { auto* a = testpump::topAlert(); return a != nullptr && a->getName() != "Save preset"; }));
          } },
        { "Save your changes?", [] (LofterisAudioProcessor& p, PresetBar& bar)
          {
              p.setParam ("glitch", p.parameters.getRawParameterValue ("glitch")->load() > 0.5f ? 0.1f : 0.9f);
              bar.step (1);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LofterisAudioProcessor processor;
        auto editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        editortest::AssertionLog log;
        c.open (processor, editor->presetBar);
        ASSERT_TRUE (testpump::pumpUntil ([] { return testpump::topAlert() != nullptr; }));
        juce::Component::SafePointer<juce::AlertWindow> dialog (testpump::topAlert());
        EXPECT_EQ (dialog->getName(), c.name);

        editor.reset();
        EXPECT_EQ (dialog.getComponent(), nullptr) << "the window outlived the editor";
        testpump::closeAlerts();
        // A deleted dialog's callback comes later, from the queue: it has run once that drained.
        ASSERT_TRUE (testpump::untilQueueDrained()) << "the message queue never drained";
        EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
    }
}

TEST_F (EditorFixture, PatternPageLocksRefreshTheBuildPageToggles)
{
    editor.showPage (1);
    const std::pair<juce::ToggleButton*, juce::ToggleButton*> pairs[] = {
        { &editor.patternPage.patternLock, &editor.patternLockToggle },
        { &editor.patternPage.lengthLock, &editor.lengthLockToggle },
    };
    for (auto [pageLock, buildLock] : pairs)
    {
        editortest::press (*pageLock);
        EXPECT_TRUE (buildLock->getToggleState()) << pageLock->getName();
        editortest::press (*pageLock);
        EXPECT_FALSE (buildLock->getToggleState()) << pageLock->getName();
    }
    EXPECT_FALSE (processor.locks[0] || processor.locks[1]);
}

TEST_F (EditorFixture, PatternPageRateLaneRepaintsWhenItsLaneLfoMovesAndNotOtherwise)
{
    auto& page = editor.patternPage;
    PaintProbe probe { editor, page.rateLane };
    editor.showPage (1);
    probe.cover();
    ticks (ui::RefreshTracker::commitEveryTicks + 1);  // past the undo commit of the changes above
    probe.settle();

    ticks (3);
    EXPECT_EQ (probe.settle(), 0) << "idle ticks paint nothing";

    // The host moves the hit-rate lane's LFO depth: the lane shows another rate.
    param ("lfo_hitRate_depth").setValueNotifyingHost (0.9f);
    ticks (1);
    EXPECT_GT (probe.settle(), 0);

    // Playing: the lane's play head strip only, and nothing when the head stays in its column.
    processor.isPlaying = true;
    processor.buildBeat = 3.0;
    ticks (1);
    EXPECT_GT (probe.settle(), 0);
    ticks (1);
    EXPECT_EQ (probe.settle(), 0) << "the head stays in its column";
    processor.isPlaying = false;
    ticks (1);
    EXPECT_GT (probe.settle(), 0) << "the stop takes the play head away";
    editor.removeFromDesktop();
}
