#include "../../EditorMouse.h"
#include "BigEditorTestKit.h"

#include "editor/Theme.h"
#include "editor/pages/pattern/GateRoll.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

// The gate roll's picture, probed at chosen pixels over an opaque black ground.
namespace
{
using bigeditortest::lengthIndexOf32Bars;
using bigeditortest::lengthIndexOf8Bars;
using bigeditortest::render;
constexpr int probeY = 100;

float brightness (juce::Colour c) { return (float) (c.getRed() + c.getGreen() + c.getBlue()); }

struct GateRollPaint : ::testing::Test
{
    LofterisAudioProcessor processor;
    GateRoll roll { processor };
};
} // namespace

// Lines sit at k x grid and count as bar or beat lines within a hair on either side, so a
// triplet grid, whose multiples land just below a bar, still draws and numbers every bar.
TEST_F (GateRollPaint, TripletGridsDrawAndNumberEveryBarAndBeat)
{
    struct Case
    {
        const char* what;
        int lengthIndex, bars;
        double grid;
        int width;
    };
    const Case cases[] = {
        { "8 bars at 1/8T", lengthIndexOf8Bars, 8, 1.0 / 3.0, 1536 },
        { "32 bars at 1/8T", lengthIndexOf32Bars, 32, 1.0 / 3.0, 1536 },
        { "32 bars at 1/16T", lengthIndexOf32Bars, 32, 1.0 / 6.0, 1536 },
        { "32 bars at 1/16", lengthIndexOf32Bars, 32, 0.25, 1536 },
    };
    for (const auto& c : cases)
    {
        processor.setParam ("length", (float) c.lengthIndex);
        processor.clearHits();
        processor.buildBeat = 2.9;  // the play head off every probed line
        roll.grid = c.grid;
        roll.setSize (c.width, 200);
        roll.repaintPlayhead();  // the tick moves it there
        const auto image = render (roll);

        const double pxPerBeat = (double) c.width / (c.bars * 4.0);
        const auto ground = image.getPixelAt (1, probeY);  // between the first two lines
        const auto barLine = ground.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        const auto beatLine = ground.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
        const auto labelGround = image.getPixelAt (1, 19);

        int bars = 0, beats = 0, labels = 0;
        for (int beat = 0; beat < c.bars * 4; ++beat)
        {
            const int x = (int) (beat * pxPerBeat);
            const auto pixel = image.getPixelAt (x, probeY);
            if (beat % 4 != 0)
            {
                beats += editortest::near (pixel, beatLine, 2) ? 1 : 0;
                continue;
            }
            bars += editortest::near (pixel, barLine, 2) ? 1 : 0;
            float ink = 0.0f;
            for (int lx = x + 3; lx < x + 20; ++lx)
                for (int ly = 2; ly < 15; ++ly)
                    ink = std::max (ink, std::abs (brightness (image.getPixelAt (lx, ly)) - brightness (labelGround)));
            labels += ink > 60.0f ? 1 : 0;
        }
        EXPECT_EQ (bars, c.bars) << c.what;
        EXPECT_EQ (labels, c.bars) << c.what;
        EXPECT_EQ (beats, c.bars * 3) << c.what;
        editortest::writeSnapshot (image, juce::String ("gate-roll-") + juce::String (c.what).replace (" ", "-").replace ("/", "_"));
    }
}

// The play head's tick repaints its old and new columns only: painted over the old picture
// with that clip, the picture equals a whole new paint (to a few steps of a channel: the
// renderer rounds a clipped blend or anti-aliased edge slightly differently).
TEST_F (GateRollPaint, PlayheadColumnsGiveTheSamePictureAsAFullPaint)
{
    processor.setParam ("length", (float) lengthIndexOf32Bars);
    std::vector<lft::Hit> hits;
    for (int k = 0; k < 1024; ++k)
        hits.push_back ({ k * 0.125, 0.0, 1.0f, k % 3 == 0 ? 0.0 : 0.0625 });
    processor.setHitEvents (hits);
    roll.grid = 0.125;
    roll.setSize (1412, 712);

    for (const auto& [from, to] : { std::pair { 40.0, 40.3 }, std::pair { 127.9, 0.2 }, std::pair { 3.0, 90.0 } })
    {
        processor.buildBeat = from;
        roll.repaintPlayhead();
        auto image = render (roll);
        const auto column = [&] (double beat) { return juce::Rectangle<int> ((int) (beat / 128.0 * 1412.0), 22, 1, 712 - 26); };
        juce::RectangleList<int> columns (column (from));
        columns.add (column (to));

        processor.buildBeat = to;
        roll.repaintPlayhead();
        image = render (roll, image, &columns);
        const auto fresh = render (roll);
        int differing = 0;
        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
                differing += editortest::near (image.getPixelAt (x, y), fresh.getPixelAt (x, y)) ? 0 : 1;
        EXPECT_EQ (differing, 0) << from << " -> " << to;
    }
}

TEST_F (GateRollPaint, HeldHitsAreBrighterAndStopAtTheNextHit)
{
    processor.setParam ("length", (float) lengthIndexOf8Bars);
    // 40 px a beat: a held hit at 4 reaching under the next one at 5, an unheld one at 8.
    processor.setHitEvents ({ { 4.0, 0.0, 1.0f, 2.0 }, { 5.0, 0.0, 1.0f, 0.5 }, { 8.0, 0.0, 1.0f, 0.0 } });
    processor.buildBeat = 30.0;
    roll.setSize (1280, 200);
    const auto image = render (roll);
    const auto held = image.getPixelAt (180, 40), unheld = image.getPixelAt (330, 40);
    EXPECT_TRUE (editortest::near (held, juce::Colour (0xff60a5fa), 24)) << held.toDisplayString (true);
    EXPECT_GT (brightness (held), brightness (unheld) + 20.0f);
    EXPECT_TRUE (editortest::near (image.getPixelAt (197, 40), held, 30)) << "the held bar reaches the next hit";
    EXPECT_TRUE (editortest::near (image.getPixelAt (225, 40), image.getPixelAt (225, 195), 2))
        << "the second hit's bar ends at 5.5 beats although the first one's hold runs on";
}
