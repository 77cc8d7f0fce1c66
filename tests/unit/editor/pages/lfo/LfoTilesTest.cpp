// The LFO preset strip: tile geometry, paging, picking, and which presets each strip shows.
#include "content/LfoPresets.h"
#include "editor/pages/lfo/LfoTiles.h"

#include "../../EditorMouse.h"

#include <gtest/gtest.h>

namespace
{
constexpr int tilesStripHeight = 44;
// Index into the 18 entries of lfoPresets(); the tests check that only a strip with showAll set
// lists it among its visible shapes.
constexpr int stretchPreset = 17;  // "Stretch 2 kHz", the one preset that draws the rate lane

// The presets a click at x (strip coordinates) reports, in order.
std::vector<int> picksAt (LfoTiles& strip, std::initializer_list<float> xs, float y = 20.0f)
{
    // Each onPick call appends its preset index, so a click that lands on no tile adds nothing and
    // a click on a tile adds exactly one entry.
    std::vector<int> picks;
    strip.onPick = [&picks] (int n) { picks.push_back (n); };
    for (float x : xs)
        editortest::click (strip, { x, y });
    // The callback captures the local vector by reference, so it is cleared before the vector goes
    // out of scope; later clicks on the strip then push nowhere.
    strip.onPick = nullptr;
    return picks;
}

// Counts the pixels within a tolerance of 8 of the amber colour that the stretch preset's wave is
// drawn in; a snapshot without that wave should give 0.
int amberPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (editortest::near (image.getPixelAt (x, y), juce::Colour (0xfffbbf24), 8))
                ++count;
    return count;
}
} // namespace

// The tile area runs from x = 20 to width - 20. It is split evenly among tilesPerPage tiles. At
// 600 px that is 560 / 10 = 56, and at 400 px it is 360 / 6 = 60. At 30 px the area is -10, so the
// single tile's width goes negative.
TEST (LfoTiles, GeometryAndPagingFollowTheWidth)
{
    struct WidthCase
    {
        int width;
        int perPage;
        float tileWidth;
    };
    const WidthCase cases[] = { { 95, 1, 55.0f }, { 600, 10, 56.0f }, { 30, 1, -10.0f }, { 400, 6, 60.0f } };
    for (const auto& c : cases)
    {
        LfoTiles strip;
        strip.setSize (c.width, tilesStripHeight);
        EXPECT_EQ (strip.tilesPerPage(), c.perPage) << c.width;
        EXPECT_FLOAT_EQ (strip.tileWidth(), c.tileWidth) << c.width;
        // Both paging buttons are always 18 px wide and full height, pinned to the strip's left
        // and right edges whatever the width.
        EXPECT_EQ (strip.prevButton.getBounds(), juce::Rectangle<int> (0, 0, 18, tilesStripHeight));
        EXPECT_EQ (strip.nextButton.getBounds(), juce::Rectangle<int> (c.width - 18, 0, 18, tilesStripHeight));
    }

    // A lane strip 600 px wide: 17 presets, pages of ten.
    LfoTiles strip;
    strip.setSize (600, tilesStripHeight);
    ASSERT_EQ (strip.visibleShapes().size(), 17u);
    // With 17 presets and 10 per page, next moves first to 7 = 17 - 10 and stays there on a second
    // press. Prev returns to 0 rather than going to 7 - 10.
    for (const auto& [button, expectedFirst] : { std::pair { &strip.nextButton, 7 }, std::pair { &strip.nextButton, 7 },
                                                 std::pair { &strip.prevButton, 0 } })
    {
        editortest::press (*button);
        EXPECT_EQ (strip.first, expectedFirst) << button->getButtonText();
    }
    editortest::press (strip.nextButton);
    // On the last page x = 20 is the first tile, preset 7. x = 579.9 is just inside the tenth
    // tile, which ends at 20 + 560 = 580, so it picks preset 16.
    EXPECT_EQ (picksAt (strip, { 20.0f, 579.9f }), (std::vector<int> { 7, 16 })) << "the last page: presets 8..17";

    // A resize does not clamp the page.
    strip.setSize (95, tilesStripHeight);
    EXPECT_EQ (strip.first, 7);
    // At 95 px a single tile spans x 20 to 75, so x = 50 reports the page's first preset, still 7.
    EXPECT_EQ (picksAt (strip, { 50.0f }), (std::vector<int> { 7 }));
}

TEST (LfoTiles, ClicksPickTilesAndMarginsPickNothing)
{
    LfoTiles strip;
    strip.setSize (95, tilesStripHeight);
    // The one tile covers 20 <= x < 75, so both ends inside it pick preset 0.
    EXPECT_EQ (picksAt (strip, { 20.0f, 74.9f }), (std::vector<int> { 0, 0 })) << "one tile, 55 px wide";
    EXPECT_TRUE (picksAt (strip, { 19.9f, 75.0f, 90.0f }).empty()) << "the buttons' margins";

    strip.setSize (600, tilesStripHeight);
    // y = 44 equals the strip height and is already outside it; y = -1 is above it.
    EXPECT_TRUE (picksAt (strip, { 100.0f }, tilesStripHeight).empty()) << "below the strip";
    EXPECT_TRUE (picksAt (strip, { 100.0f }, -1.0f).empty()) << "above the strip";
    // 20 + 56 * 3 + 1 = 189 is one pixel into the fourth tile, which spans 188 to 244; x = 218 in
    // the next check also falls inside it.
    EXPECT_EQ (picksAt (strip, { 20.0f + 56.0f * 3 + 1 }), (std::vector<int> { 3 }));
    EXPECT_EQ (strip.picked, 3);
    EXPECT_EQ (picksAt (strip, { 20.0f + 56.0f * 3 + 30 }), (std::vector<int> { 3 })) << "again when highlighted";

    // Any button counts.
    std::vector<int> picks;
    strip.onPick = [&picks] (int n) { picks.push_back (n); };
    // A right click at x = 310 is inside the sixth tile (300 to 356), so it still picks preset 5.
    editortest::click (strip, { 20.0f + 56.0f * 5 + 10, 10.0f }, editortest::right);
    EXPECT_EQ (picks, (std::vector<int> { 5 }));
    EXPECT_EQ (strip.picked, 5);
}

TEST (LfoTiles, OnlyTheModStripShowsTheStretchPresetInAmber)
{
    const auto& presets = lfoPresets();
    ASSERT_EQ (presets.size(), 18u);
    EXPECT_STREQ (presets[stretchPreset].name, "Stretch 2 kHz");
    EXPECT_TRUE (presets[stretchPreset].stretchRate);

    for (const bool showAll : { false, true })
    {
        SCOPED_TRACE (showAll ? "MOD strip" : "lane strip");
        LfoTiles strip;
        strip.showAll = showAll;
        strip.setSize (600, tilesStripHeight);
        // visibleShapes holds preset indexes into lfoPresets(), and the check below requires them
        // in ascending order.
        const auto shown = strip.visibleShapes();
        EXPECT_EQ (shown.size(), showAll ? 18u : 17u);
        EXPECT_EQ (std::find (shown.begin(), shown.end(), stretchPreset) != shown.end(), showAll);
        EXPECT_TRUE (std::is_sorted (shown.begin(), shown.end()));

        editortest::press (strip.nextButton);
        // One press of next on an 18-preset strip moves first to 18 - 10 = 8, and on a 17-preset
        // strip to 7.
        EXPECT_EQ (strip.first, showAll ? 8 : 7);
        const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f);
        if (showAll)
            EXPECT_GT (amberPixels (image), 40) << "its wave in amber";
        else
            EXPECT_EQ (amberPixels (image), 0);

        // x = 579 is in the page's tenth tile, so it picks first + 9: preset 8 + 9 = 17 on the MOD
        // strip, or 7 + 9 = 16 on the lane strip.
        const auto picks = picksAt (strip, { 579.0f });
        EXPECT_EQ (picks, (std::vector<int> { showAll ? stretchPreset : 16 }));
    }
}

TEST (LfoTiles, TheHighlightFollowsTheLastClickOnly)
{
    LfoTiles strip;
    strip.setSize (600, tilesStripHeight);
    // Samples a pixel 4 px to the right of the tile's left edge and 6 px above the strip's bottom,
    // inside the tile's fill.
    const auto fillAt = [&strip] (int tile)
    { return strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f).getPixelAt (20 + 56 * tile + 4, 38); };
    const auto plain = fillAt (2);
    picksAt (strip, { 20.0f + 56.0f * 2 + 10 });
    EXPECT_NE (fillAt (2), plain) << "the picked tile is tinted";
    picksAt (strip, { 20.0f + 56.0f * 4 + 10 });
    // Picking tile 4 removes the tint from tile 2, so only the most recent pick is highlighted.
    EXPECT_EQ (fillAt (2), plain);
}
