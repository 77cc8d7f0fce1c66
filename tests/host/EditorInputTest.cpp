#include "editor/EditorLayout.h"
#include "tests/host/HostedParameter.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

#include <gtest/gtest.h>

// The editor driven by real input: XTest events go through the X server to the host's window
// and the plug-in view embedded in it, as a user's mouse does.
namespace
{
constexpr double inputTestRate = 48000.0;
constexpr int inputTestBlock = 256;

} // namespace

TEST (EditorInput, ClickOnToggleReachesTheHostAsParameterChange)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), inputTestRate, inputTestBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (inputTestRate, inputTestBlock);

    auto* tail = parameterWithId (*plugin, "gapTail");
    ASSERT_NE (tail, nullptr);
    const bool wasOn = tail->getValue() >= 0.5f;
    {
        hostkit::EditorWindow window (*plugin, 1.0f);
        ASSERT_TRUE (window.isOpen());
        const auto size = window.hostSize();
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";

        const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
        const auto target = window.viewScreenPosition() + layout.tailToggle.getCentre();
        ASSERT_TRUE (hostkit::xtest::click (target.x, target.y));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return (tail->getValue() >= 0.5f) != wasOn; }))
            << "the click at " << target.toString() << " did not switch \"gapTail\"";
    }
    plugin->releaseResources();
}

// A failed save's alert still open as the host closes the editor and releases the instance: the
// alert goes with the editor, and the framework, shut down with the last instance, finds no
// window of ours left to assert on.
TEST (EditorInput, AFailedSaveAlertGoesWithTheEditor)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    // A file where the presets folder belongs, so that every save fails.
    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Music/Trevanti/Presets");
    presets.deleteRecursively();
    ASSERT_TRUE (presets.getParentDirectory().createDirectory());
    ASSERT_TRUE (presets.replaceWithText ("not a folder"));
    const auto shown = [] (const char* title) { return hostkit::topLevelWindowTitles().contains (title); };

    hostkit::StderrCapture capture;
    {
        juce::String error;
        auto plugin = hostkit::load (hostkit::builtBundle(), inputTestRate, inputTestBlock, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (inputTestRate, inputTestBlock);
        {
            hostkit::EditorWindow window (*plugin, 1.0f);
            ASSERT_TRUE (window.isOpen());
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";

            // SAVE is the lower half of the preset bar's left column.
            const auto size = window.hostSize();
            const auto bar = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {}).presetBar;
            const auto save = window.viewScreenPosition() + juce::Point<int> (bar.getX() + 32, bar.getY() + bar.getHeight() * 3 / 4);
            ASSERT_TRUE (hostkit::xtest::click (save.x, save.y));
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return shown ("Save preset"); }, 10000)) << "no name dialog";
            ASSERT_TRUE (hostkit::xtest::tapKey ("Return"));
            ASSERT_TRUE (hostkit::pumpUntil ([&] { return shown ("Nothing was saved"); }, 10000)) << "no alert";
        }
        EXPECT_FALSE (shown ("Nothing was saved")) << "the alert outlived the editor";
        plugin->releaseResources();
    }
    presets.deleteFile();

    const auto assertions = hostkit::loggedAssertions (capture.finish());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
