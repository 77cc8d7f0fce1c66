// Every play head as the editor's timer moves it and a window paints it. The host's beat moves
// on between a tick and the paint that follows, as it does while the window waits for its next
// frame. The window keeps its picture and paints only what was asked for since its last paint;
// after every tick that picture is the one a whole paint gives, with one head line in it.
#include "../EditorMouse.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double tickSeconds = 0.033;  // the editor's timer
constexpr int buildPage = 0, patternPage = 1;

// Where one head runs in the window's picture: a line counts as a head where most of its
// pixels in one of the bands are near white. The hit grid's head crosses one row, the others
// their whole height.
struct Head
{
    const char* name;
    std::vector<juce::Rectangle<int>> bands;
    bool staysWhenStopped = false;  // the big window's roll shows where the build last played
};

// One view in its window, as the editor's timer, the window manager and the user drive it.
struct HeadRig
{
    virtual ~HeadRig() = default;
    // What the window shows: it keeps its picture (buffered) and paints what was asked for.
    virtual juce::Component& window() = 0;
    // The part of the window the view fills.
    virtual juce::Rectangle<int> viewArea() = 0;
    virtual std::vector<Head> heads() = 0;
    virtual void tick() = 0;
    // The view put away and brought back: another page and back, or the window unmapped and
    // mapped again. The timer ticks on in between.
    virtual void hide() = 0;
    virtual void show() = 0;
};

template <typename Area>
juce::Rectangle<int> inWindow (juce::Component& window, juce::Component& view, Area area)
{
    return window.getLocalArea (&view, area.toNearestInt());
}

// The plug-in's editor on one page (BUILD or PATTERN), at one window size.
struct EditorRig : HeadRig
{
    EditorRig (LofterisAudioProcessor& p, int pageIndex, juce::Point<int> size) : editor (p), page (pageIndex)
    {
        editor.setSize (size.x, size.y);
        editor.showPage (page);
    }

    juce::Component& window() override { return editor; }
    juce::Rectangle<int> viewArea() override
    {
        return page == buildPage ? editor.curveEditor.getBounds() : editor.patternPage.getBounds();
    }
    void tick() override { editor.timerCallback(); }
    void hide() override { editor.showPage (page == buildPage ? patternPage : buildPage); }
    void show() override { editor.showPage (page); }

    std::vector<Head> heads() override
    {
        if (page == buildPage)
        {
            auto& curves = editor.curveEditor;
            const juce::Rectangle<float> run (CurveEditor::plotLeft, CurveEditor::plotTop, curves.plotWidth(),
                                              curves.hitRowBounds().getBottom() - CurveEditor::plotTop);
            return { { "curve editor", { inWindow (editor, curves, run) } } };
        }
        auto& grid = editor.patternPage.hitGrid;
        const auto area = grid.gridArea();
        const float rowH = area.getHeight() / (float) HitGrid::barsPerPage;
        std::vector<juce::Rectangle<int>> rows;
        for (int r = 0; r < HitGrid::barsPerPage; ++r)
            rows.push_back (inWindow (editor, grid, area.withY (area.getY() + (float) r * rowH).withHeight (rowH).reduced (0.0f, 1.0f)));
        auto& lane = editor.patternPage.rateLane;
        const auto laneRun = lane.laneArea().withTop (10.0f);
        return { { "hit grid", rows }, { "rate lane", { inWindow (editor, lane, laneRun) } } };
    }

    LofterisAudioProcessorEditor editor;
    const int page;
};

// The big hit-pattern window's view at its opening size; its own timer's tick, run by hand.
struct BigWindowRig : HeadRig
{
    explicit BigWindowRig (LofterisAudioProcessor& p) : view (p)
    {
        view.stopTimer();
        view.setSize (1456, 806);
    }

    juce::Component& window() override { return view; }
    juce::Rectangle<int> viewArea() override { return view.viewport.getBounds(); }
    void tick() override { view.timerCallback(); }
    void hide() override {}
    void show() override { view.repaint(); }  // mapped again, the window is exposed whole

    std::vector<Head> heads() override
    {
        auto& roll = view.roll;
        const juce::Rectangle<float> run (0.0f, GateRoll::gridTop, (float) roll.getWidth(),
                                          (float) roll.getHeight() - 4.0f - GateRoll::gridTop);
        return { { "gate roll", { inWindow (view, roll, run) }, true } };
    }

    ChopBigView view;
};

// The channels of a pixel of an image in the framework's 32-bit format, as stored.
const juce::uint8* pixelAt (const juce::Image::BitmapData& data, int x, int y)
{
    return data.getLinePointer (y) + x * data.pixelStride;
}

// Counts head lines: neighbouring columns whose pixels are near white over most of a band make
// one line (a head at a fraction of a pixel covers two or three).
int headLines (const juce::Image& picture, juce::Point<int> origin, const Head& head)
{
    constexpr int brightLevel = 0xa0;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    int lines = 0;
    for (auto band : head.bands)
    {
        band -= origin;
        std::vector<int> bright ((size_t) band.getWidth());
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
            {
                const auto* p = pixelAt (data, x, y);  // opaque: the colour channels are as shown
                bright[(size_t) (x - band.getX())] += std::min ({ p[0], p[1], p[2] }) >= brightLevel ? 1 : 0;
            }
        bool inLine = false;
        for (const int n : bright)
        {
            const bool isHead = n * 10 >= band.getHeight() * 6;
            lines += isHead && ! inLine ? 1 : 0;
            inLine = isHead;
        }
    }
    return lines;
}

struct ViewCase
{
    const char* name;
    int bars;
    int lengthIndex;
    std::function<std::unique_ptr<HeadRig> (LofterisAudioProcessor&)> make;
};

std::ostream& operator<< (std::ostream& out, const ViewCase& c) { return out << c.name << ", " << c.bars << " bars"; }

std::unique_ptr<HeadRig> patternPageAt (LofterisAudioProcessor& p, juce::Point<int> size)
{
    return std::make_unique<EditorRig> (p, patternPage, size);
}

std::unique_ptr<HeadRig> buildPageAt (LofterisAudioProcessor& p, juce::Point<int> size)
{
    return std::make_unique<EditorRig> (p, buildPage, size);
}

const juce::Point<int> smallWindow { 1280, 800 }, largeWindow { 1920, 1300 };
constexpr int oneBar = 0, eightBars = 3;  // entries of the "length" choice

const ViewCase viewCases[] = {
    { "PATTERN page 1280 x 800", 1, oneBar, [] (auto& p) { return patternPageAt (p, smallWindow); } },
    { "PATTERN page 1280 x 800", 8, eightBars, [] (auto& p) { return patternPageAt (p, smallWindow); } },
    { "PATTERN page 1920 x 1300", 1, oneBar, [] (auto& p) { return patternPageAt (p, largeWindow); } },
    { "PATTERN page 1920 x 1300", 8, eightBars, [] (auto& p) { return patternPageAt (p, largeWindow); } },
    { "BUILD page 1280 x 800", 1, oneBar, [] (auto& p) { return buildPageAt (p, smallWindow); } },
    { "BUILD page 1280 x 800", 8, eightBars, [] (auto& p) { return buildPageAt (p, smallWindow); } },
    { "BUILD page 1920 x 1300", 1, oneBar, [] (auto& p) { return buildPageAt (p, largeWindow); } },
    { "BUILD page 1920 x 1300", 8, eightBars, [] (auto& p) { return buildPageAt (p, largeWindow); } },
    { "big window", 1, oneBar, [] (auto& p) { return std::make_unique<BigWindowRig> (p); } },
    { "big window", 8, eightBars, [] (auto& p) { return std::make_unique<BigWindowRig> (p); } },
};

struct PlayHeads : ::testing::TestWithParam<ViewCase>
{
    LofterisAudioProcessor processor;
    std::unique_ptr<HeadRig> rig;
    juce::Component holder;  // the window's frame: paints the view from its kept picture
    double beat = 0.3, bpm = 128.0;

    void SetUp() override
    {
        processor.setParam ("length", (float) GetParam().lengthIndex);
        // The hit-rate lane draws its head only while the rate pattern is in force; the others
        // draw theirs with any pattern.
        processor.setParam ("pattern", (float) choices::ratePatternIndex);
        processor.hostBpm = bpm;
        processor.buildBeat = beat;
        processor.isPlaying = true;
        rig = GetParam().make (processor);
        auto& w = rig->window();
        holder.setSize (w.getWidth(), w.getHeight());
        holder.addAndMakeVisible (w);
        w.setBufferedToImage (true);
    }

    // The window's picture of the view, painted over its last one where it was asked to.
    juce::Image shown() { return holder.createComponentSnapshot (rig->viewArea()); }

    // The view in a whole paint of the window at this moment. (Painted in the window's own
    // coordinates, as the kept picture is: a paint through an origin moved to the view rasterises
    // a few anti-aliased edges a shade apart.)
    juce::Image whole()
    {
        auto& w = rig->window();
        juce::Image image (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
        {
            juce::Graphics g (image);
            g.reduceClipRegion (rig->viewArea());
            w.paintEntireComponent (g, false);
        }
        return image.getClippedImage (rig->viewArea()).createCopy();
    }

    // One tick of the editor's timer at the host's tempo, then the beat moves on by `lagTicks`
    // of a tick before the window paints.
    void tickThenPaintLate (double lagTicks)
    {
        beat += bpm / 60.0 * tickSeconds;
        processor.buildBeat = beat;
        rig->tick();
        beat += lagTicks * bpm / 60.0 * tickSeconds;
        processor.buildBeat = beat;
    }

    // The window's picture against a whole paint, and its head lines; false on the first miss.
    bool looksWhole (const juce::String& when)
    {
        SCOPED_TRACE ((when + " at beat " + juce::String (beat, 3) + ", " + juce::String (bpm) + " BPM").toStdString());
        const auto picture = shown();
        const auto apart = editortest::pixelsApart (picture, whole());
        EXPECT_EQ (apart, 0) << "the picture is not the whole paint's";
        bool sound = apart == 0;
        const bool playing = processor.isPlaying.load();
        for (const auto& head : rig->heads())
        {
            const int lines = headLines (picture, rig->viewArea().getPosition(), head);
            const int expected = playing || head.staysWhenStopped ? 1 : 0;
            EXPECT_EQ (lines, expected) << head.name << " head lines";
            sound = sound && lines == expected;
        }
        return sound;
    }
};
} // namespace

// Over a pass of the build and past its loop: small steps, the rows of the hit grid in turn, a
// whole repaint (an edit, the window exposed) with the head moved since the tick, tempo changes
// from 128 to 60 and 200 BPM, the view put away for a while and shown again, a stop and a start,
// and a stop while the view is put away.
TEST_P (PlayHeads, EveryTickPaintsOneHeadWhereTheWholePaintHasIt)
{
    const double buildBeats = GetParam().bars * 4.0;
    const double lags[] = { 0.0, 0.5, 1.0 };  // how late the paint comes, in ticks
    rig->tick();
    rig->window().repaint();
    ASSERT_TRUE (looksWhole ("the first paint"));

    const double start = beat;
    for (int k = 0; beat - start < buildBeats + 1.0; ++k)
    {
        const double travelled = (beat - start) / buildBeats;
        bpm = travelled < 0.3 ? 128.0 : travelled < 0.4 ? 60.0 : 200.0;
        processor.hostBpm = bpm;

        if (k == 4)
        {
            tickThenPaintLate (1.0);
            rig->window().repaint();
            ASSERT_TRUE (looksWhole ("a whole repaint"));
            continue;
        }
        if (k == 12)
        {
            rig->hide();
            for (int hidden = 0; hidden < 6; ++hidden)
                tickThenPaintLate (0.0);
            rig->show();
            beat += 0.5 * bpm / 60.0 * tickSeconds;
            processor.buildBeat = beat;
            ASSERT_TRUE (looksWhole ("shown again"));
        }
        tickThenPaintLate (lags[k % 3]);
        ASSERT_TRUE (looksWhole ("tick " + juce::String (k)));
    }

    processor.isPlaying = false;
    rig->tick();
    ASSERT_TRUE (looksWhole ("stopped"));
    processor.isPlaying = true;
    tickThenPaintLate (1.0);
    ASSERT_TRUE (looksWhole ("started again"));

    rig->hide();
    tickThenPaintLate (0.0);
    processor.isPlaying = false;
    rig->tick();
    rig->show();
    ASSERT_TRUE (looksWhole ("stopped while put away"));
}

INSTANTIATE_TEST_SUITE_P (Views, PlayHeads, ::testing::ValuesIn (viewCases),
                          [] (const ::testing::TestParamInfo<ViewCase>& c)
                          {
                              auto name = juce::String (c.param.name).retainCharacters (
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
                              return (name + "_" + juce::String (c.param.bars) + "Bars").toStdString();
                          });
