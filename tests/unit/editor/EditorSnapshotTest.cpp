#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include "pages/PageTestKit.h"

#include <gtest/gtest.h>

// The window painted in each theme and at scale 2, written as PNG files into the test output
// folder for a person to look at, and probed at a few points whose colour the design fixes.
namespace
{
// Points of the window at its opening size (1280 x 800), in logical pixels.
const juce::Point<int> backgroundPoint { 8, 400 };
// Where the title's letters are: above the logo, right of the window's left margin.
const juce::Rectangle<int> titleBox { 18, 2, 120, 28 };

juce::File testOutputSnapshotFolder()
{
    return juce::File (HOVREL_TEST_OUTPUT).getChildFile ("editor-snapshots");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Within `tolerance` on each colour channel, and the same alpha.
bool nearWithSameAlpha (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}

// Counts the pixels of the box (logical coordinates) that are white.
int whitePixels (const juce::Image& image, juce::Rectangle<int> box, int scale)
{
    int count = 0;
    for (int y = box.getY() * scale; y < box.getBottom() * scale; ++y)
        for (int x = box.getX() * scale; x < box.getRight() * scale; ++x)
            if (nearWithSameAlpha (image.getPixelAt (x, y), juce::Colours::white, 6))
                ++count;
    return count;
}

struct Snapshot
{
    juce::Image image;
    int scale;

    juce::Colour at (juce::Point<int> logical) const
    {
        // The middle of the logical pixel's block.
        return image.getPixelAt (logical.x * scale + scale / 2, logical.y * scale + scale / 2);
    }
};

// Paints the window of a fresh processor in `theme`, writes it and probes it; gives the number
// of white pixels in the title.
int snapshotAndProbe (int theme, int scale)
{
    LofterisAudioProcessor processor;
    processor.themeIndex = theme;
    LofterisAudioProcessorEditor editor (processor);
    const auto& colours = ui::currentTheme();
    const juce::String name = colours.name + juce::String (scale == 1 ? "" : "-scale" + juce::String (scale));

    const Snapshot shot { editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale), scale };
    EXPECT_EQ (shot.image.getWidth(), editor.getWidth() * scale) << name;
    EXPECT_EQ (shot.image.getHeight(), editor.getHeight() * scale) << name;
    const auto file = testOutputSnapshotFolder().getChildFile ("editor-" + name + ".png");
    EXPECT_TRUE (writePng (shot.image, file)) << file.getFullPathName();

    EXPECT_EQ (shot.at (backgroundPoint), colours[0]) << name << ": window background";

    const auto& buildTab = editor.tabs[0];
    EXPECT_EQ (buildTab.getButtonText(), "BUILD");
    EXPECT_TRUE (buildTab.getToggleState());
    // LookAndFeel_V4 fills a button that is on in its on colour (the accent) at 0.9 saturation
    // when it has no keyboard focus; the probe sits above the tab's text.
    const juce::Point<int> tabPoint { buildTab.getBounds().getCentreX(), buildTab.getY() + 4 };
    const auto tabExpected = colours[3].withMultipliedSaturation (0.9f);
    EXPECT_TRUE (nearWithSameAlpha (shot.at (tabPoint), tabExpected, 2))
        << name << ": BUILD tab " << shot.at (tabPoint).toDisplayString (true) << ", expected " << tabExpected.toDisplayString (true);

    // Inside the BOMBER panel, left of its knob and under its title.
    const juce::Point<int> bomberPanelPoint { editor.bomberArea.getX() + 5, editor.bomberArea.getCentreY() };
    EXPECT_EQ (shot.at (bomberPanelPoint), colours[1]) << name << ": BOMBER panel";
    const int white = whitePixels (shot.image, titleBox, scale);
    EXPECT_GT (white, 10 * scale * scale) << name << ": no white title";
    return white;
}
} // namespace

TEST (EditorSnapshot, EveryThemePaintsItsColoursWhereTheDesignPutsThem)
{
    const pagekit::ThemeKeeper keepTheme;
    for (int theme = 0; theme < ui::numThemes; ++theme)
        snapshotAndProbe (theme, 1);
}

// At content scale 2 the window keeps its logical layout and paints at twice the resolution.
// An enlarged scale-1 picture has at most four times the white pixels of the title (exactly
// four when each pixel is copied, fewer when smoothed); drawn at scale 2 the letters' thin
// strokes keep more of their width fully white, so the count grows by more than four.
TEST (EditorSnapshot, ScaleTwoPaintsTheSameLayoutAtDoubleResolution)
{
    const pagekit::ThemeKeeper keepTheme;
    const int whiteAt1 = snapshotAndProbe (0, 1);
    const int whiteAt2 = snapshotAndProbe (0, 2);
    EXPECT_GT (whiteAt2, 4 * whiteAt1);
}
