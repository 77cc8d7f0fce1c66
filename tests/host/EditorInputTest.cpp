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
