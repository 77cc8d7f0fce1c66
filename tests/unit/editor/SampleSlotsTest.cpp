/*
 * Drives the sample-slot panel against a real processor, with its menu and file-chooser hooks
 * swapped for recorders so no popup or dialog ever opens and each test can answer them later.
 * Tests set up layers through the fixture, then click, drag or drop through the panelkit helpers
 * and check the processor's refs, layer count, current slot, locks and parameters, plus the
 * panel's geometry, cursor and paint. Parameters are reached by slot and short name: slot 0 uses
 * the "smp" prefix, other slots "s<slot>", as the binding test shows.
 */
#include "PanelTestKit.h"
#include "../engine/AudioFileFixtures.h"

#include "editor/Look.h"
#include "editor/build/SampleSlots.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/SettingsFile.h"
#include "tests/support/BlockingPipe.h"

#include <gtest/gtest.h>

using panelkit::drag;
using panelkit::GestureRecorder;

namespace
{
// Mouse press and release in the middle of the button, as a user's click reaches it.
void pressAndRelease (juce::Button& b) { panelkit::click (b, b.getLocalBounds().getCentre().toFloat()); }

// A one-shot of `frames` frames at 48 kHz: a constant level with one spike, so the peaks
// have something to normalise against.
std::shared_ptr<const lft::SampleData> sampleOf (int frames, const juce::String& name = "Kick")
{
    // Both channels sit at 0.25 and channel 1 alone gets the spike, so the loudest column comes
    // from that one frame (frame 2400 of 4800, frame 25 of 50).
    auto sample = std::make_shared<lft::SampleData>();
    sample->name = name;
    sample->sampleRate = 48000.0;
    sample->audio.setSize (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            sample->audio.setSample (ch, i, 0.25f);
    sample->audio.setSample (1, frames / 2, -1.0f);
    return sample;
}

// Keeps the last menu and chooser callbacks so a test can reply as the user would, after checking
// what was requested.
struct SlotsFixture : ::testing::Test
{
    LofterisAudioProcessor processor;
    ui::Look look;
    std::unique_ptr<SampleSlots> panel;
    fixtures::ScratchFolder scratch;

    // Counts calls to openMenu; tests compare it before and after a click to tell whether the
    // library menu was asked for.
    int menusOpened = 0;
    juce::PopupMenu lastMenu;
    // Replaced on every openMenu call, so it always answers the most recent menu; calling it
    // before any menu opens would call an empty function.
    std::function<void (int)> answerMenu;
    std::vector<SampleSlots::ChooserRequest> choosers;
    std::function<void (const juce::File&)> answerChooser;

    // The panel is built here rather than as a plain member so the look can be attached and both
    // hooks installed before any test touches it.
    SlotsFixture()
    {
        panel = std::make_unique<SampleSlots> (processor);
        panel->setLookAndFeel (&look);
        panel->setSize (600, 260);
        panel->openMenu = [this] (juce::PopupMenu m, std::function<void (int)> h)
        {
            ++menusOpened;
            lastMenu = std::move (m);
            answerMenu = std::move (h);
        };
        panel->openChooser = [this] (const SampleSlots::ChooserRequest& r, std::function<void (const juce::File&)> done)
        {
            choosers.push_back (r);
            answerChooser = std::move (done);
        };
    }
    // Detaches the look while the panel still exists, before the members are destroyed.
    ~SlotsFixture() override { panel->setLookAndFeel (nullptr); }

    // EXPECT rather than ASSERT: a failed write is reported but the file is still returned, so the
    // test goes on and fails at its own checks.
    juce::File wav (const juce::String& name, double seconds = 0.2)
    {
        const auto file = scratch[name];
        EXPECT_TRUE (fixtures::writeWav (file, 44100.0, 1, seconds, fixtures::tone ({ 0.5f })));
        return file;
    }

    // Fills the first `count` slots with 4800-frame samples named S0, S1 and so on, empties the
    // rest, selects slot 0 and refreshes so the panel shows the new layers.
    void useSlots (int count)
    {
        for (int s = 0; s < LofterisAudioProcessor::numSlots; ++s)
            processor.setSlotSample (s, s < count ? sampleOf (4800, "S" + juce::String (s)) : nullptr, {});
        processor.slotCount = count;
        processor.currentSlot = 0;
        panel->refresh();
    }

    // slotParamId turns slot and name into the parameter ID, e.g. slot 2 and "Start" into
    // "s2Start".
    void setParam (int slot, const char* name, float value) { processor.setParam (slotParamId (slot, name), value); }
    float param (int slot, const char* name) const
    {
        // Reads the stored value directly, not through the panel, so checks see what the processor
        // holds.
        return processor.parameters.getRawParameterValue (slotParamId (slot, name))->load();
    }

    juce::Point<float> tabCentre (int i) const { return panel->tabBounds (i).getCentre(); }
    bool isLoaded (int slot) const { return processor.slotSamples[(size_t) slot] != nullptr; }
};
} // namespace

TEST_F (SlotsFixture, GeometryAndLayoutFollowTheSize)
{
    // 600 x 260: tabs of (600 - 16 - 48) / 5 px, the wave 20 px narrower than the panel and 110 px lower.
    EXPECT_EQ (panel->tabBounds (2), juce::Rectangle<float> (8.0f + 2.0f * 107.2f, 6.0f, 107.2f, 22.0f));
    // Slot 0's remove box lies 17 px in from its tab's right edge at x = 115.2, i.e. starting at
    // 98.2, 12 by 16 px.
    EXPECT_EQ (panel->removeBoxBounds (0), juce::Rectangle<float> (8.0f + 107.2f - 17.0f, 9.0f, 12.0f, 16.0f));
    EXPECT_EQ (panel->waveBounds(), juce::Rectangle<float> (10.0f, 32.0f, 580.0f, 150.0f));
    // The three slider rows sit 72, 49 and 26 px above the bottom, 23 px apart.
    EXPECT_EQ (panel->startSlider.getY(), 260 - 72);
    EXPECT_EQ (panel->levelSlider.getY(), 260 - 49);
    EXPECT_EQ (panel->attSlider.getY(), 260 - 26);
    // The pad button hangs 8 px in from the right, at y 188, six pixels below the wave's bottom at
    // 182.
    EXPECT_EQ (panel->padButton.getBounds(), juce::Rectangle<int> (600 - 8 - 38, 188, 38, 20));
    EXPECT_EQ (panel->nextButton.getRight(), 592);
    // The mode combo ends at 592 like the next button, and sits on the bottom row with the attack
    // slider at y 234.
    EXPECT_EQ (panel->modeCombo.getBounds(), juce::Rectangle<int> (512, 234, 80, 20));
    EXPECT_EQ (panel->lockToggle.getBounds(), juce::Rectangle<int> (550, 6, 26, 22));

    // A panel too small for its parts squeezes them to nothing instead of going negative.
    panel->setSize (30, 10);
    // Width 30 minus the 20 px of side margins leaves 10; the height 10 - 110 is clamped to 0.
    EXPECT_EQ (panel->waveBounds().getWidth(), 10.0f);
    EXPECT_EQ (panel->waveBounds().getHeight(), 0.0f);
    // (30 - 16 - 48) / 5 would be negative, so the tab width is clamped to zero.
    EXPECT_EQ (panel->tabBounds (4).getWidth(), 0.0f);
    EXPECT_GE (panel->startSlider.getWidth(), 0);
}

TEST_F (SlotsFixture, ValueTextsAndBindingFollowTheCurrentSlot)
{
    // Decay 9.99 reads as off; times below a second show whole milliseconds, above it seconds with
    // two decimals; pitch carries a sign except at zero.
    const struct { juce::Slider& slider; double value; const char* text; } cases[] = {
        { panel->decSlider, 9.99, "Decay Off" },   { panel->decSlider, 0.25, "Dec 250 ms" },
        { panel->attSlider, 0.5, "Att 500 ms" },   { panel->relSlider, 1.5, "Rel 1.50 s" },
        { panel->pitchSlider, 3.0, "Pitch +3 st" }, { panel->pitchSlider, -12.0, "Pitch -12 st" },
        { panel->pitchSlider, 0.0, "Pitch 0 st" },  { panel->startSlider, 0.5, "Start 50%" },
        { panel->lengthSlider, 0.25, "Length 25%" }, { panel->levelSlider, 0.8, "Level 80%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.slider.getTextFromValue (c.value), c.text);

    // Slot 0 is bound to the unprefixed IDs, "smpStart" and "reverse".
    EXPECT_EQ (panel->startSlider.getProperties()["paramId"].toString(), "smpStart");
    EXPECT_EQ (panel->revButton.getProperties()["paramId"].toString(), "reverse");
    // Only refresh rebinds the controls to the newly current slot's parameters.
    processor.currentSlot = 2;
    panel->refresh();
    EXPECT_EQ (panel->startSlider.getProperties()["paramId"].toString(), "s2Start");
    EXPECT_EQ (panel->modeCombo.getProperties()["paramId"].toString(), "s2Mode");
    setParam (2, "Level", 0.3f);
    EXPECT_NEAR (panel->levelSlider.getValue(), 0.3, 1e-3);
    // Rebinding keeps the texts.
    EXPECT_EQ (panel->attSlider.getTextFromValue (1.0), "Att 1.00 s");
}

TEST_F (SlotsFixture, PeaksAreOneHundredTwentyNormalisedColumnsWhateverTheLength)
{
    // 50 and 119 frames are fewer than the 120 columns, 120 is one frame each, and 4801 does not
    // divide evenly.
    for (const int frames : { 50, 119, 120, 4801 })
    {
        processor.setSlotSample (0, sampleOf (frames), {});
        panel->refresh();
        ASSERT_EQ (panel->peaks().size(), 120u) << frames;
        float largest = 0.0f;
        for (const float p : panel->peaks())
        {
            EXPECT_GE (p, 0.25f - 1e-6f) << frames;  // every column holds at least one frame
            largest = std::max (largest, p);
        }
        // The -1.0 spike is the largest magnitude, so its column lands at exactly 1.0 while the
        // others keep their 0.25 frames.
        EXPECT_FLOAT_EQ (largest, 1.0f) << frames;
        EXPECT_EQ (panel->shownSampleName(), "Kick");
    }

    processor.setSlotSample (0, nullptr, {});
    panel->refresh();
    EXPECT_TRUE (panel->peaks().empty());
    EXPECT_EQ (panel->handleAt (panel->waveBounds().getCentre()), -1);  // an empty slot has no handles
}

TEST_F (SlotsFixture, TabClicksSelectRemoveAndAddLayers)
{
    // With three layers, tabs 0 to 2 are layers and tab 3 is "+".
    useSlots (3);
    panelkit::click (*panel, tabCentre (1));
    EXPECT_EQ (processor.currentSlot, 1);
    EXPECT_EQ (menusOpened, 0);

    // The remove box of an unselected tab only selects it; on the selected tab it removes the layer.
    panelkit::click (*panel, panel->removeBoxBounds (2).getCentre());
    EXPECT_EQ (processor.currentSlot, 2);
    EXPECT_EQ (processor.slotCount, 3);
    panelkit::click (*panel, panel->removeBoxBounds (2).getCentre().translated (2.5f, 0.0f));  // inside the grown target
    EXPECT_EQ (processor.slotCount, 2);
    EXPECT_FALSE (isLoaded (2));

    // A right click on a layer selects it and opens the library for it.
    panelkit::click (*panel, tabCentre (0), panelkit::rightButton);
    EXPECT_EQ (processor.currentSlot, 0);
    ASSERT_EQ (menusOpened, 1);

    // "+" adds a layer and opens the library for it, with either button.
    const int before = processor.slotsVersion.load();
    // After the removal only two layers remain, so tab 2 is now "+".
    panelkit::click (*panel, tabCentre (2), panelkit::rightButton);
    EXPECT_EQ (processor.slotCount, 3);
    EXPECT_EQ (processor.currentSlot, 2);
    EXPECT_GT (processor.slotsVersion.load(), before);
    EXPECT_EQ (menusOpened, 2);
    // Menu IDs from 100 up are built-in sounds, index ID - 100, so 100 picks built-in 0.
    answerMenu (100);
    EXPECT_EQ (processor.slotRefs[2], "builtin:0");

    // Tabs past "+" do nothing; with five layers no click adds one.
    panelkit::click (*panel, tabCentre (4));
    EXPECT_EQ (processor.slotCount, 3);
    useSlots (5);
    // Each click selects its tab, so the last leaves slot 4 current; none is "+" with all five in
    // use.
    for (int i = 0; i < 5; ++i)
        panelkit::click (*panel, tabCentre (i));
    EXPECT_EQ (processor.slotCount, 5);
    EXPECT_EQ (processor.currentSlot, 4);

    // A click on the wave area opens the library, with or without a sample.
    const int opened = menusOpened;
    // 40 px below the wave's centre, away from the fade handles on the top edge.
    panelkit::click (*panel, panel->waveBounds().getCentre().translated (0.0f, 40.0f));
    processor.setSlotSample (4, nullptr, {});
    panel->refresh();
    panelkit::click (*panel, panel->waveBounds().getCentre(), panelkit::rightButton);
    EXPECT_EQ (menusOpened, opened + 2);
}

TEST_F (SlotsFixture, DroppedFilesFillSlotsFromTheTabUnderThePoint)
{
    const auto a = wav ("a.wav"), b = wav ("b.wav"), c = wav ("c.wav");
    const juce::StringArray three { a.getFullPathName(), b.getFullPathName(), c.getFullPathName() };

    // Three files on the last tab: only the first fits.
    useSlots (4);
    // With four layers, tab 4 is "+", so the drop starts at slot 4, the last one, and b and c have
    // nowhere to go.
    const auto last = tabCentre (4).toInt();
    panel->filesDropped (three, last.x, last.y);
    EXPECT_EQ (processor.slotRefs[4], "file:" + a.getFullPathName());
    EXPECT_EQ (processor.slotCount, 5);
    EXPECT_EQ (processor.slotRefs[3], "");
    EXPECT_TRUE (processor.locks[2]);
    // A drop fills slots without changing the current one.
    EXPECT_EQ (processor.currentSlot, 0);

    // Two files on "+" with two layers in use fill slots 2 and 3.
    useSlots (2);
    processor.locks[2] = false;
    const auto plus = tabCentre (2).toInt();
    panel->filesDropped ({ a.getFullPathName(), b.getFullPathName() }, plus.x, plus.y);
    EXPECT_EQ (processor.slotRefs[2], "file:" + a.getFullPathName());
    EXPECT_EQ (processor.slotRefs[3], "file:" + b.getFullPathName());
    EXPECT_EQ (processor.slotCount, 4);
    EXPECT_TRUE (processor.locks[2]);

    // Off the tabs the drop goes to the current slot; a file that does not load leaves its slot
    // to the next one and does not lock the sounds.
    useSlots (1);
    processor.locks[2] = false;
    const auto text = scratch["notes.txt"];
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    const auto middle = panel->waveBounds().getCentre().toInt();
    panel->filesDropped ({ text.getFullPathName() }, middle.x, middle.y);
    EXPECT_FALSE (processor.locks[2]);
    EXPECT_EQ (processor.slotRefs[0], "");
    // The text file fails first, so c takes slot 0, the slot it would have used, and slot 1 stays
    // empty.
    panel->filesDropped ({ text.getFullPathName(), c.getFullPathName() }, middle.x, middle.y);
    EXPECT_EQ (processor.slotRefs[0], "file:" + c.getFullPathName());
    EXPECT_EQ (processor.slotRefs[1], "");
    EXPECT_TRUE (processor.locks[2]);
    EXPECT_EQ (panel->shownSampleName(), processor.slotSamples[0]->name);
}

TEST_F (SlotsFixture, FoldersAndPipesAreSkippedWithoutBlocking)
{
    useSlots (1);
    const auto folder = scratch["a folder.wav"];
    ASSERT_TRUE (folder.createDirectory());
    // The pipe carries a .wav name, like the folder above, so only opening or checking the entry
    // could reject it; finishesWithin reports false if the action is still blocked when the time
    // runs out.
    BlockingPipe pipe (scratch["pipe.wav"]);
    ASSERT_TRUE (pipe.made);
    const auto good = wav ("good.wav");

    const auto at = panel->waveBounds().getCentre().toInt();
    const bool finished = pipe.finishesWithin (std::chrono::seconds (5), [&]
    {
        panel->fileDragEnter ({}, at.x, at.y);
        // A folder, the pipe and a character device come before the one regular WAV; all three
        // must be passed over without loading.
        panel->filesDropped ({ folder.getFullPathName(), scratch["pipe.wav"].getFullPathName(), "/dev/zero",
                               good.getFullPathName() }, at.x, at.y);
    });
    EXPECT_TRUE (finished) << "the drop opened the pipe";
    EXPECT_EQ (processor.slotRefs[0], "file:" + good.getFullPathName());
    // Skipped entries take no slot, so the good file still lands in slot 0 and the count stays at
    // 1.
    EXPECT_EQ (processor.slotCount, 1);
    // The drop ends the hover that fileDragEnter began.
    EXPECT_FALSE (panel->isDropHovering());

    // The chooser's result goes through the same check.
    panel->chooseFile (0, {});
    ASSERT_TRUE (answerChooser != nullptr);
    // The pipe is rejected, so slot 0 keeps the good file from the drop.
    EXPECT_TRUE (pipe.finishesWithin (std::chrono::seconds (5), [&] { answerChooser (scratch["pipe.wav"]); }));
    EXPECT_EQ (processor.slotRefs[0], "file:" + good.getFullPathName());
}

TEST_F (SlotsFixture, OnlyMidiFilesAreLeftToOtherTargets)
{
    // Only lists made wholly of MIDI files are declined; the check ignores case and looks at the
    // last extension alone, so a.midi.wav is wanted.
    const struct { juce::StringArray files; bool wanted; } cases[] = {
        { { "/x/a.mid" }, false },
        { { "/x/a.MIDI", "/x/b.Mid" }, false },
        { { "/x/a.mid", "/x/b.wav" }, true },
        { { "/x/a.pdf" }, true },
        { { "/x/a.midi.wav" }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (panel->isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (" ");

    // The mixed drop loads the WAV; the MIDI file fails like any file that does not decode.
    const auto midi = scratch["clip.mid"];
    ASSERT_TRUE (midi.replaceWithText ("MThd"));
    const auto sound = wav ("sound.wav");
    // (300, 100) is inside the wave area, so the drop goes to current slot 0.
    panel->filesDropped ({ midi.getFullPathName(), sound.getFullPathName() }, 300, 100);
    EXPECT_EQ (processor.slotRefs[0], "file:" + sound.getFullPathName());
}

TEST_F (SlotsFixture, MarkerDragsStopAtTheirLimits)
{
    processor.setSlotSample (0, sampleOf (48000), {});
    panel->refresh();
    const auto wave = panel->waveBounds();
    // 60 px below the wave's top edge, where the fade handles sit at y 32, so only the markers are
    // hit.
    const float y = wave.getY() + 60.0f;
    const auto xAt = [&] (float fraction) { return wave.getX() + wave.getWidth() * fraction; };
    // Length is a fraction of what follows the start: start 0.2 and length 0.5 give end 0.2 + 0.5
    // * 0.8 = 0.6.
    const auto end = [&] { return param (0, "Start") + param (0, "Length") * (1.0f - param (0, "Start")); };

    struct MarkerCase
    {
        float start, length;
        bool reversed;
        float grab, release;  // wave fractions on screen
        float wantStart, wantEnd;
    };
    // Reversed, the markers mirror: with start 0.2 and end 0.6 the end marker shows at 0.4 and the
    // start at 0.8; moving the start to 0.7 on screen gives start 0.3 with the end still at 0.6.
    const MarkerCase cases[] = {
        { 0.0f, 0.5f, false, 0.0f, 0.9f, 0.48f, 0.5f },   // start past the end stops 0.02 before it
        { 0.0f, 1.0f, false, 0.0f, 1.0f, 0.95f, 1.0f },   // and never beyond 0.95
        { 0.3f, 0.5f, false, 0.65f, 0.0f, 0.3f, 0.32f },  // end before the start stops 0.02 after it
        { 0.2f, 0.5f, false, 0.6f, 0.8f, 0.2f, 0.8f },    // end moved freely
        { 0.2f, 0.5f, true, 0.4f, 0.1f, 0.2f, 0.9f },     // reversed: the left marker is the end point
        { 0.2f, 0.5f, true, 0.8f, 0.7f, 0.3f, 0.6f },     // reversed: the right marker is the start
    };
    for (const auto& c : cases)
    {
        setParam (0, "Start", c.start);
        setParam (0, "Length", c.length);
        setParam (0, "Rev", c.reversed ? 1.0f : 0.0f);
        const auto from = juce::Point<float> (xAt (c.grab), y);
        ASSERT_GE (panel->handleAt (from), 0) << c.grab;
        drag (*panel, from, { xAt (c.release), y });
        EXPECT_NEAR (param (0, "Start"), c.wantStart, 0.003f) << c.grab << " -> " << c.release;
        EXPECT_NEAR (end(), c.wantEnd, 0.003f) << c.grab << " -> " << c.release;
        // Releasing the mouse lets go of the handle.
        EXPECT_EQ (panel->heldHandle(), -1);
    }
}

TEST_F (SlotsFixture, FadeDragsReachTheirEdgeValuesAsOneGesturePerParameter)
{
    processor.setSlotSample (0, sampleOf (48000), {});  // one second
    // Att 0 puts the fade-in handle on the left edge; Rel 0.005 puts the fade-out handle on the
    // right edge, as the drag past the edge below confirms.
    setParam (0, "Att", 0.0f);
    setParam (0, "Rel", 0.005f);
    panel->refresh();
    const auto wave = panel->waveBounds();
    const auto xAt = [&] (float fraction) { return wave.getX() + wave.getWidth() * fraction; };

    // The fade-in handle sits at the left edge, the fade-out handle at the right.
    EXPECT_EQ (panel->handlePosition (0), juce::Point<float> (xAt (0.0f), 32.0f));
    EXPECT_EQ (panel->handlePosition (1), juce::Point<float> (xAt (1.0f), 32.0f));
    // Handle numbers: 0 start marker, 1 end marker, 2 fade in, 3 fade out.
    EXPECT_EQ (panel->handleAt ({ xAt (0.0f) + 3.0f, 34.0f }), 2);
    EXPECT_EQ (panel->handleAt ({ xAt (1.0f) - 3.0f, 40.0f }), 3);

    {
        // Each recorder lives in its own block, so it sees only the gestures of its own drags.
        GestureRecorder host (*processor.parameters.getParameter ("s0Att"));
        drag (*panel, { xAt (0.0f), 32.0f }, { xAt (0.25f), 36.0f });
        EXPECT_NEAR (param (0, "Att"), 0.25f, 0.003f);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.text();
        // A release at 0.005 of the width falls within 1 % of the edge and snaps to zero.
        drag (*panel, panel->handlePosition (0), { xAt (0.005f), 36.0f });
        EXPECT_EQ (param (0, "Att"), 0.0f);  // within 1 % of the edge: no fade
    }
    {
        GestureRecorder host (*processor.parameters.getParameter ("s0Rel"));
        drag (*panel, panel->handlePosition (1), { xAt (0.5f), 32.0f });
        EXPECT_NEAR (param (0, "Rel"), 0.5f, 0.003f);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.text();
        // Past the right edge the release returns to 0.005 and the handle stays on the edge
        // instead of outside the wave.
        drag (*panel, panel->handlePosition (1), { xAt (1.0f) + 30.0f, 32.0f });
        EXPECT_NEAR (param (0, "Rel"), 0.005f, 1e-4f);
        EXPECT_EQ (panel->handlePosition (1).x, xAt (1.0f));
    }

    // A start-marker drag opens one gesture for Start and one for Length.
    setParam (0, "Length", 0.5f);
    GestureRecorder start (*processor.parameters.getParameter ("smpStart"));
    GestureRecorder length (*processor.parameters.getParameter ("smpLength"));
    // The end stays at 0.5 while the start moves, so Length changes too: start 0.2 needs length
    // (0.5 - 0.2) / 0.8 = 0.375.
    drag (*panel, { xAt (0.0f), 120.0f }, { xAt (0.2f), 120.0f }, 6);
    EXPECT_TRUE (start.isOneCompleteGesture()) << start.text();
    EXPECT_TRUE (length.isOneCompleteGesture()) << length.text();
}

TEST_F (SlotsFixture, PadLockAndStepButtons)
{
    useSlots (2);
    processor.currentSlot = 1;
    panel->refresh();
    {
        // The pad button acts on slot 1's Loop parameter, as one complete host gesture.
        GestureRecorder host (*processor.parameters.getParameter ("s1Loop"));
        pressAndRelease (panel->padButton);
        EXPECT_TRUE (host.isOneCompleteGesture()) << host.text();
    }
    EXPECT_EQ (param (1, "Loop"), 1.0f);
    EXPECT_TRUE (panel->loopButton.getToggleState());
    // Switching Loop on also sets custom hits with a single hit event.
    EXPECT_TRUE (processor.hasCustomHits());
    EXPECT_EQ (processor.currentHitEvents().size(), 1u);

    processor.locks[2] = false;
    pressAndRelease (panel->lockToggle);
    EXPECT_TRUE (processor.locks[2]);
    processor.locks[2] = false;
    // refresh copies the lock flag back into the toggle.
    panel->refresh();
    EXPECT_FALSE (panel->lockToggle.getToggleState());

    processor.selectBuiltinSample (1, 5);
    // Next and prev step through the built-in list: 5, then 6, then twice back to 4.
    pressAndRelease (panel->nextButton);
    EXPECT_EQ (processor.slotRefs[1], "builtin:6");
    pressAndRelease (panel->prevButton);
    pressAndRelease (panel->prevButton);
    EXPECT_EQ (processor.slotRefs[1], "builtin:4");

    pressAndRelease (panel->libraryButton);
    EXPECT_EQ (menusOpened, 1);
}

TEST_F (SlotsFixture, PaintsEveryStateWithoutTrouble)
{
    juce::Image image (juce::Image::ARGB, 600, 260, true);
    // One, three and five layers cover tab rows with and without a "+" tab.
    for (const int count : { 1, 3, 5 })
    {
        useSlots (count);
        for (const float rev : { 0.0f, 1.0f })
        {
            setParam (0, "Rev", rev);
            setParam (0, "Loop", rev);
            setParam (0, "Att", 0.02f);
            setParam (0, "Rel", 0.05f);
            juce::Graphics g (image);
            panel->paintEntireComponent (g, false);
        }
    }
    // The drop highlight outlines the panel in the accent colour instead of the outline colour.
    const auto edgeDistance = [&]
    {
        juce::Image edge (juce::Image::ARGB, 600, 260, true);
        juce::Graphics g (edge);
        panel->paintEntireComponent (g, false);
        // Pixel (300, 1) lies on the top outline; theme entry 3 is the accent.
        const auto px = edge.getPixelAt (300, 1), accent = ui::currentTheme()[3];
        return std::abs (px.getRed() - accent.getRed()) + std::abs (px.getGreen() - accent.getGreen())
               + std::abs (px.getBlue() - accent.getBlue());
    };
    const int plain = edgeDistance();
    panel->fileDragEnter ({ "/x/a.wav" }, 1, 1);
    EXPECT_TRUE (panel->isDropHovering());
    // While hovering, the outline must be less than half as far from the accent as before.
    EXPECT_LT (edgeDistance(), plain / 2);
    panel->fileDragExit ({});
    EXPECT_FALSE (panel->isDropHovering());
}

TEST_F (SlotsFixture, CursorAndTooltipFollowTheHandleUnderTheMouse)
{
    processor.setSlotSample (0, sampleOf (48000), {});
    setParam (0, "Start", 0.0f);
    setParam (0, "Length", 0.5f);
    setParam (0, "Att", 0.1f);
    setParam (0, "Rel", 0.1f);
    panel->refresh();
    const auto wave = panel->waveBounds();
    // With start 0 and length 0.5 the end marker sits at the wave's middle.
    const float right = wave.getX() + wave.getWidth() * 0.5f;

    const struct { juce::Point<float> at; int handle; juce::MouseCursor::StandardCursorType cursor; const char* tip; } cases[] = {
        { panel->handlePosition (0), 2, juce::MouseCursor::PointingHandCursor, "Fade in (Attack): drag right" },
        { panel->handlePosition (1).translated (0.0f, 9.0f), 3, juce::MouseCursor::PointingHandCursor, "Fade out (Release): drag left" },
        { { wave.getX() + 4.0f, 120.0f }, 0, juce::MouseCursor::LeftRightResizeCursor, "" },
        { { right - 5.0f, 150.0f }, 1, juce::MouseCursor::LeftRightResizeCursor, "" },
        { { right + 60.0f, 120.0f }, -1, juce::MouseCursor::NormalCursor, "" },
        { { right, wave.getBottom() - 2.0f }, -1, juce::MouseCursor::NormalCursor, "" },  // the text strip
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (panel->handleAt (c.at), c.handle) << c.at.toString();
        panel->mouseMove (panelkit::mouseAt (*panel, c.at, c.at, {}, false));
        EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (c.cursor)) << c.at.toString();
        EXPECT_EQ (panel->getTooltip(), c.tip) << c.at.toString();
    }
}
