// The big hit-pattern editor's view painted at 1456 x 806 in its heaviest case: 32 bars on the
// 1/32 grid (1025 grid lines) with 1024 hits, at zoom 1 and zoom 8 (the roll 11296 px wide, a
// window of it shown). Targets: a full paint within a 60 Hz frame (16 ms); the play head's tick,
// 30 times a second while the build plays, repaints its old and new columns only, within 2 ms.

#include "editor/Look.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int viewWidth = 1456, viewHeight = 806;
constexpr int lengthIndexOf32BarsForBench = 5;
constexpr int thirtySecondGridId = 6;

struct HeaviestBigView
{
    juce::ScopedJuceInitialiser_GUI gui;
    ui::Look look;
    LofterisAudioProcessor processor;
    ChopBigView view { processor };
    juce::Image image { juce::Image::ARGB, viewWidth, viewHeight, true };

    HeaviestBigView()
    {
        view.setLookAndFeel (&look);
        view.stopTimer();
        processor.setParam ("length", (float) lengthIndexOf32BarsForBench);
        std::vector<lft::Hit> hits;
        for (int k = 0; k < 1024; ++k)
            hits.push_back ({ k * 0.125, 0.0, 1.0f, k % 4 == 0 ? 0.0 : 0.0625 });
        processor.setHitEvents (hits);
        processor.buildBeat = 40.0;
        view.setSize (viewWidth, viewHeight);
        view.gridBox.setSelectedId (thirtySecondGridId, juce::sendNotificationSync);
        paint ({ 0, 0, viewWidth, viewHeight });  // the first paint loads the glyphs
    }

    ~HeaviestBigView() { view.setLookAndFeel (nullptr); }

    void setZoom (int zoom)
    {
        while (view.zoom > 1.0f)
            view.zoomOutButton.onClick();
        while (view.zoom < (float) zoom)
            view.zoomInButton.onClick();
        // Scrolled into the middle of the build, where the bar numbers are two digits.
        view.viewport.setViewPosition (view.roll.getWidth() / 2, 0);
    }

    void paint (juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        view.paintEntireComponent (g, false);
    }
};

HeaviestBigView& heaviestBigView()
{
    static HeaviestBigView instance;
    return instance;
}

void bigViewFullPaint (benchmark::State& state)
{
    auto& h = heaviestBigView();
    h.setZoom ((int) state.range (0));
    for (auto _ : state)
        h.paint ({ 0, 0, viewWidth, viewHeight });
}
BENCHMARK (bigViewFullPaint)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond);


// One tick of a playing build: the play head moves on by a few pixels; its old and new columns
// are painted, as the view's repaint asks, in the view's coordinates.
void bigViewPlayheadTick (benchmark::State& state)
{
    auto& h = heaviestBigView();
    h.setZoom ((int) state.range (0));
    const auto rollOrigin = h.view.viewport.getPosition() - h.view.viewport.getViewPosition();
    const int rollTop = (int) GateRoll::gridTop;
    const int areaHeight = h.view.roll.getHeight() - 26;
    int x = h.view.viewport.getViewPositionX() + 100;
    for (auto _ : state)
    {
        juce::RectangleList<int> columns ({ rollOrigin.x + x, rollOrigin.y + rollTop, 1, areaHeight });
        columns.add ({ rollOrigin.x + x + 3, rollOrigin.y + rollTop, 1, areaHeight });
        juce::Graphics g (h.image);
        g.reduceClipRegion (columns);
        h.view.paintEntireComponent (g, false);
        x = x >= h.view.viewport.getViewPositionX() + 1300 ? h.view.viewport.getViewPositionX() + 100 : x + 3;
    }
}
BENCHMARK (bigViewPlayheadTick)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond);
} // namespace
