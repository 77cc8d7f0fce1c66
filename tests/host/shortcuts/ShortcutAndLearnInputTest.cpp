#include "editor/EditorLayout.h"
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
// The undo commit runs every twelfth 33 ms tick; this waits past one.
constexpr int pastOneUndoCommitMs = 800;

std::unique_ptr<juce::XmlElement> ownStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock chunk;
    plugin.getStateInformation (chunk);
    const auto head = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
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
    hostkit::pumpMessages (30);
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
        hostkit::pumpMessages (300);
        const auto size = window.hostSize();
        std::vector<bool> hasSwitch (outputKnobIndex + 1, true);
        hasSwitch.back() = false;
        const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), hasSwitch);
        const auto origin = window.viewScreenPosition();

        // A click on the window's bare top-left corner gives it the keyboard focus.
        ASSERT_TRUE (hostkit::xtest::click (origin.x + 4, origin.y + 4));
        hostkit::pumpMessages (200);

        ASSERT_TRUE (hostkit::xtest::tapKey ("m"));
        EXPECT_TRUE (hostkit::pumpUntil (dryWetFlipped, 3000)) << "M did not reach the editor";
        hostkit::pumpMessages (pastOneUndoCommitMs);
        ASSERT_TRUE (hostkit::xtest::tapKey ("z", hostkit::xtest::control));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return ! dryWetFlipped(); }, 3000)) << "Ctrl+Z did not undo the switch";
        // X turns Ctrl + letter into a control character and Ctrl + Shift + letter into one
        // whose key JUCE reports in capitals; both must still be the editor's letters.
        ASSERT_TRUE (hostkit::xtest::tapKey ("z", hostkit::xtest::control | hostkit::xtest::shift));
        EXPECT_TRUE (hostkit::pumpUntil (dryWetFlipped, 3000)) << "Ctrl+Shift+Z did not redo";

        // The keypad's 0 (with Num Lock on) switches the current lane, the Dry/Wet line here.
        ASSERT_TRUE (hostkit::xtest::tapKey ("Num_Lock"));
        ASSERT_TRUE (hostkit::xtest::tapKey ("KP_0"));
        ASSERT_TRUE (hostkit::xtest::tapKey ("Num_Lock"));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return ! dryWetFlipped(); }, 3000)) << "keypad 0 did not switch the lane";

        // Ctrl+S opens the save dialog, a window of its own; Escape closes it unanswered.
        const int windowsBefore = hostkit::countTopLevelWindows();
        ASSERT_TRUE (hostkit::xtest::tapKey ("s", hostkit::xtest::control));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() > windowsBefore; }, 3000))
            << "Ctrl+S opened no dialog";
        hostkit::pumpMessages (200);
        ASSERT_TRUE (hostkit::xtest::tapKey ("Escape"));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == windowsBefore; }, 3000))
            << "Escape left the dialog open";

        // The learn menu opens at the Output knob: Down to its first item, Return to choose it.
        const auto knob = origin + layout.knobRow[(size_t) outputKnobIndex].knob.getCentre();
        ASSERT_TRUE (hostkit::xtest::click (knob.x, knob.y, 3));
        hostkit::pumpMessages (300);
        ASSERT_TRUE (hostkit::xtest::tapKey ("Down"));
        hostkit::pumpMessages (100);
        ASSERT_TRUE (hostkit::xtest::tapKey ("Return"));
        hostkit::pumpMessages (300);
    }

    sendControllerFromHost (*plugin, learnedController, 100);
    const auto state = ownStateOf (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("midiMap"), "20:out");
    plugin->releaseResources();
    plugin.reset();

    const auto assertions = hostkit::loggedAssertions (logged.finish());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
