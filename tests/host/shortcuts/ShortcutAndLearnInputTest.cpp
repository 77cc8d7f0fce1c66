#include "editor/EditorLayout.h"
#include "tests/host/HostChunk.h"
#include "tests/host/HostedParameter.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

#include <gtest/gtest.h>

// Keys and a right-click on the editor as a user types and clicks them: XTest events through
// the X server to the host's window and the plug-in view inside it. Keys reach the view only
// while its window holds the keyboard focus, which a click in it gives.
namespace
{
constexpr double shortcutHostRate = 48000.0;
constexpr int shortcutHostBlock = 256;
constexpr int outputKnobIndex = 8;  // the last knob of the row; it has no lane switch
constexpr int learnedController = 20;
// Paces two clicks at one place past the double-click time, so that they stay two clicks.
constexpr int pastDoubleClickMs = 700;
// The curve editor's plot inside it: left and top offsets, the width and height that its
// labels, margins and rows below take.
constexpr int plotLeftInCurveEditor = 88, plotTopInCurveEditor = 28, plotSideMargins = 102, plotRowsHeight = 126;

// Every lane's values as the state holds them.
juce::StringArray laneTextsOf (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;
    if (const auto state = HostChunk (chunkOf (plugin)).state())
        for (int i = 0; i < state->getNumAttributes(); ++i)
            if (state->getAttributeName (i).startsWith ("lane_"))
                texts.add (state->getAttributeValue (i));
    return texts;
}

void sendControllerFromHost (juce::AudioPluginInstance& plugin, int controller, int value)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     shortcutHostBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 10);
    plugin.processBlock (buffer, midi);
    midi.clear();
    plugin.processBlock (buffer, midi);
}
} // namespace

TEST (ShortcutInput, KeysAndTheLearnMenuThroughTheHostWindow)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    hostkit::StderrCapture logged;
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), shortcutHostRate, shortcutHostBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (shortcutHostRate, shortcutHostBlock);

    auto* masterOn = parameterWithId (*plugin, "masterOn");
    ASSERT_NE (masterOn, nullptr);
    const bool dryWetAtStart = masterOn->getValue() >= 0.5f;
    const auto dryWetFlipped = [&] { return (masterOn->getValue() >= 0.5f) != dryWetAtStart; };
    {
        hostkit::EditorWindow window (*plugin, 1.0f);
        ASSERT_TRUE (window.isOpen());
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";
        const auto size = window.hostSize();
        std::vector<bool> hasSwitch (outputKnobIndex + 1, true);
        hasSwitch.back() = false;
        const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), hasSwitch);
        const auto origin = window.viewScreenPosition();

        // A click on the window's bare top-left corner gives it the keyboard focus.
        const auto corner = origin + juce::Point<int> (4, 4);
        ASSERT_TRUE (hostkit::xtest::click (corner.x, corner.y));
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return hostkit::keyboardFocusAt (corner); }))
            << "the click gave the view no keyboard focus";

        // Undo goes back to the state the window opened with, however soon the edit comes.
        ASSERT_TRUE (hostkit::xtest::tapKey ("m"));
        EXPECT_TRUE (hostkit::pumpUntil (dryWetFlipped)) << "M did not reach the editor";
        ASSERT_TRUE (hostkit::xtest::tapKey ("z", hostkit::xtest::control));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return ! dryWetFlipped(); })) << "Ctrl+Z did not undo the switch";
        // X turns Ctrl + letter into a control character and Ctrl + Shift + letter into one
        // whose key JUCE reports in capitals; both must still be the editor's letters.
        ASSERT_TRUE (hostkit::xtest::tapKey ("z", hostkit::xtest::control | hostkit::xtest::shift));
        EXPECT_TRUE (hostkit::pumpUntil (dryWetFlipped)) << "Ctrl+Shift+Z did not redo";

        // The keypad's 0 (with Num Lock on) switches the current lane, the Dry/Wet line here.
        ASSERT_TRUE (hostkit::xtest::tapKey ("Num_Lock"));
        ASSERT_TRUE (hostkit::xtest::tapKey ("KP_0"));
        ASSERT_TRUE (hostkit::xtest::tapKey ("Num_Lock"));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return ! dryWetFlipped(); })) << "keypad 0 did not switch the lane";

        // Ctrl + 2..8 arrive as control characters too. A click that adds a point to the line
        // puts it on the grid line nearest the mouse: the coarsest grid (Ctrl+2, five times) and
        // no snapping at all (Ctrl+4) each put the same click's point somewhere else. The keys
        // and clicks reach the view in the order they are sent.
        const auto startState = chunkOf (*plugin);
        const auto startLanes = laneTextsOf (*plugin);
        const auto plot = layout.curveEditor;
        const auto onPlot = origin + plot.getPosition()
                          + juce::Point<int> (plotLeftInCurveEditor + juce::roundToInt (0.43f * (float) (plot.getWidth() - plotSideMargins)),
                                              plotTopInCurveEditor + (plot.getHeight() - plotRowsHeight) * 3 / 10);
        const auto linesAfterClick = [&]
        {
            plugin->setStateInformation (startState.getData(), (int) startState.getSize());
            EXPECT_TRUE (hostkit::xtest::click (onPlot.x, onPlot.y));
            EXPECT_TRUE (hostkit::pumpUntil ([&] { return laneTextsOf (*plugin) != startLanes; }))
                << "the click at " << onPlot.toString() << " added no point";
            const auto lanes = laneTextsOf (*plugin);
            hostkit::pumpMessages (pastDoubleClickMs);
            return lanes;
        };
        const auto onDefaultGrid = linesAfterClick();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE (hostkit::xtest::tapKey ("2", hostkit::xtest::control));
        const auto onCoarsestGrid = linesAfterClick();
        ASSERT_TRUE (hostkit::xtest::tapKey ("4", hostkit::xtest::control));
        const auto unsnapped = linesAfterClick();
        EXPECT_NE (onDefaultGrid, startLanes) << "the click at " << onPlot.toString() << " added no point";
        EXPECT_NE (onCoarsestGrid, onDefaultGrid) << "Ctrl+2 did not make the grid coarser";
        EXPECT_NE (unsnapped, onCoarsestGrid) << "Ctrl+4 did not turn the snapping off";
        plugin->setStateInformation (startState.getData(), (int) startState.getSize());

        // Ctrl+S opens the save dialog, a window of its own that takes the keyboard focus;
        // Escape closes it unanswered.
        const int windowsBefore = hostkit::countTopLevelWindows();
        ASSERT_TRUE (hostkit::xtest::tapKey ("s", hostkit::xtest::control));
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() > windowsBefore; }))
            << "Ctrl+S opened no dialog";
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return ! hostkit::keyboardFocusAt (corner); }))
            << "the dialog did not take the keyboard focus";
        ASSERT_TRUE (hostkit::xtest::tapKey ("Escape"));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == windowsBefore; }))
            << "Escape left the dialog open";

        // The learn menu opens at the Output knob: Down to its first item, Return to choose it.
        // The menu's window goes once its choice has been handled.
        const auto knob = origin + layout.knobRow[(size_t) outputKnobIndex].knob.getCentre();
        ASSERT_TRUE (hostkit::xtest::click (knob.x, knob.y, 3));
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() > windowsBefore; }))
            << "the right-click at " << knob.toString() << " opened no menu";
        ASSERT_TRUE (hostkit::xtest::tapKey ("Down"));
        ASSERT_TRUE (hostkit::xtest::tapKey ("Return"));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == windowsBefore; }))
            << "Return left the learn menu open";
    }

    sendControllerFromHost (*plugin, learnedController, 100);
    const auto state = HostChunk (chunkOf (*plugin)).state();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("midiMap"), "20:out");
    plugin->releaseResources();
    plugin.reset();

    const auto assertions = hostkit::loggedAssertions (logged.finish());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
