/*
 * Opens the built plug-in's editor in a host window and drives it with real X input: a click on
 * the pattern tab, then one on a hit-grid cell, after which the instance's saved state is polled
 * until a hit at that beat appears. The cell's screen point is worked out from the editor's own
 * layout functions. With the editor still open a render must stay finite, and no assertion may
 * reach stderr.
 */
#include "HostChunk.h"
#include "editor/EditorLayout.h"
#include "editor/pages/pattern/HitGrid.h"
#include "editor/pages/pattern/PatternLayout.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/Render.h"
#include "tools/hostkit/XTestInput.h"

#include <gtest/gtest.h>

namespace
{
constexpr double patternInputRate = 48000.0;
constexpr int patternInputBlock = 256;
constexpr int patternTab = 1;

// The beats of the hits the instance's state holds: "pattern;bars;beat[:hold],beat...".
std::vector<double> hitBeatsInState (juce::AudioPluginInstance& plugin)
{
    std::vector<double> beats;
    const auto state = HostChunk (chunkOf (plugin)).state();
    if (state == nullptr || ! state->hasAttribute ("hits"))
        return beats;
    // Only the third ';' field holds hits; for "p;1;0:0.5,1.5" the records are "0:0.5" and "1.5",
    // giving beats 0 and 1.5, with the ":hold" part dropped.
    const auto fields = juce::StringArray::fromTokens (state->getStringAttribute ("hits"), ";", "");
    if (fields.size() < 3)
        return beats;
    for (const auto& record : juce::StringArray::fromTokens (fields[2], ",", ""))
        beats.push_back (record.upToFirstOccurrenceOf (":", false, false).getDoubleValue());
    return beats;
}

bool holdsHitAt (const std::vector<double>& beats, double beat)
{
    // Beats are parsed back from text, so they match within a tolerance rather than exactly.
    return std::any_of (beats.begin(), beats.end(), [beat] (double b) { return std::abs (b - beat) < 1.0e-6; });
}

// The screen point of the middle of the hit-grid cell at `beat` of the first bar, from the
// window's and the page's layout.
juce::Point<int> hitCellOnScreen (juce::Point<int> viewOnScreen, juce::Rectangle<int> viewSize, double beat)
{
    const auto layout = ui::computeEditorLayout (viewSize.getWidth(), viewSize.getHeight(), {});
    const auto page = layout.fullPage;
    const auto grid = patternPanelContent (patternPanelsFor (page.getWidth(), page.getHeight()).hits) + page.getPosition();
    const double areaWidth = grid.getWidth() - (HitGrid::left + HitGrid::rightInset);
    const double rowHeight = (grid.getHeight() - (HitGrid::top + HitGrid::bottomInset)) / HitGrid::barsPerPage;
    // Half a sixteenth (0.125 beat) past the hit's beat aims at the cell's middle; a bar's four
    // beats span areaWidth, so beat 1.5 lands 1.625 / 4 = 0.40625 of the way across, in the first
    // row's vertical middle.
    const double cellMiddle = beat + 0.125;
    return viewOnScreen
         + juce::Point<int> (grid.getX() + juce::roundToInt (HitGrid::left + cellMiddle / 4.0 * areaWidth),
                             grid.getY() + juce::roundToInt (HitGrid::top + rowHeight / 2.0));
}
} // namespace

TEST (EditorInput, ClickOnAHitGridCellAddsThatHitToTheState)
{
    ASSERT_TRUE (hostkit::xtest::available()) << "no XTest on this display";
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), patternInputRate, patternInputBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (patternInputRate, patternInputBlock);
    hostkit::StderrCapture capture;

    constexpr double clickedBeat = 1.5;  // the seventh sixteenth of bar 1: empty in the first preset
    // The beat must start empty, so that the poll below can only succeed through the click.
    ASSERT_FALSE (holdsHitAt (hitBeatsInState (*plugin), clickedBeat));
    {
        hostkit::EditorWindow window (*plugin, 1.0f);
        ASSERT_TRUE (window.isOpen());
        const auto size = window.hostSize();
        ASSERT_TRUE (hostkit::pumpUntil ([&] { return window.viewShown(); })) << "the editor's view never showed";

        // The view takes the clicks in the order they are sent: the tab's first.
        const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
        const auto tab = window.viewScreenPosition() + layout.tabs[patternTab].getCentre();
        // The tab click must come first, so that the hit grid is on screen when the cell is
        // clicked.
        ASSERT_TRUE (hostkit::xtest::click (tab.x, tab.y));

        const auto cell = hitCellOnScreen (window.viewScreenPosition(), size, clickedBeat);
        ASSERT_TRUE (hostkit::xtest::click (cell.x, cell.y));
        EXPECT_TRUE (hostkit::pumpUntil ([&] { return holdsHitAt (hitBeatsInState (*plugin), clickedBeat); }))
            << "the click at " << cell.toString() << " added no hit at beat " << clickedBeat;

        // The instance keeps rendering with the page open and the new pattern in force.
        const auto audio = hostkit::render (*plugin, nullptr, patternInputRate, patternInputBlock, patternInputBlock * 8);
        EXPECT_TRUE (hostkit::allFinite (audio));
    }
    plugin->releaseResources();
    const auto logged = hostkit::loggedAssertions (capture.finish());
    EXPECT_TRUE (logged.isEmpty()) << logged.joinIntoString ("\n");
}
