// The PATTERN page's paint at its size in the default window (1248 × 716) in its heaviest case:
// 32 bars, the rate pattern at 1/64 (about 1850 hits on the grid and the lane), LFOs on the
// build lane and the hit-rate lane, the play heads running. Targets: a full paint within a
// 60 Hz frame (16 ms); what the editor's timer does for this page at a playing tick within 2 ms.

#include "bench/HeaviestBuild.h"
#include "editor/pages/pattern/PatternPage.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int pageWidth = 1248, pageHeight = 716;
constexpr int lengthIndexOf32BarsOnPage = 5;

struct HeaviestPatternPage
{
    juce::ScopedJuceInitialiser_GUI gui;
    LofterisAudioProcessor processor;
    PatternPage page { processor };
    juce::Image image { juce::Image::ARGB, pageWidth, pageHeight, true };

    HeaviestPatternPage()
    {
        makeHeaviestBuild (processor);
        processor.setParam ("length", (float) lengthIndexOf32BarsOnPage);
        processor.setParam ("hitSync", 1.0f);
        processor.setLaneOn (laneIndex::hitRate, true);
        processor.enableLane (laneIndex::hitRate);
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
            processor.setLaneValue (laneIndex::hitRate, i, 1.0f);  // 1/64
        for (int lane : { (int) laneIndex::build, (int) laneIndex::hitRate })
        {
            LaneLfo lfo = processor.getLaneLfo (lane);
            lfo.on = true;
            lfo.rate = 1.0f;
            lfo.depth = 0.3f;
            processor.setLaneLfo (lane, lfo);
        }
        processor.isPlaying = true;
        processor.buildBeat = 40.0;

        page.setSize (pageWidth, pageHeight);
        page.refresh();
        paint ({ 0, 0, pageWidth, pageHeight });  // the first paint loads the glyphs
    }

    void paint (juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        page.paintEntireComponent (g, false);
    }
};

HeaviestPatternPage& heaviestPage()
{
    static HeaviestPatternPage instance;
    return instance;
}

void patternPageFullPaint (benchmark::State& state)
{
    auto& h = heaviestPage();
    state.counters["hits"] = (double) h.processor.currentHitEvents().size();
    for (auto _ : state)
        h.paint ({ 0, 0, pageWidth, pageHeight });
}
BENCHMARK (patternPageFullPaint)->Unit (benchmark::kMillisecond);

// The page's share of one playing tick, and the paint of what it marks: the rate pattern's
// hits are read again (the timer reloads them every tick, as the rate lane has no counter),
// the play heads move on by a tick at 126 BPM (about 0.07 beat) and their old and new strips
// are painted; the grid and the lane, whose pictures did not change, are not.
void patternPagePlayingTick (benchmark::State& state)
{
    auto& h = heaviestPage();
    double beat = 40.0;
    for (auto _ : state)
    {
        beat = beat > 120.0 ? 40.0 : beat + 0.07;
        h.processor.buildBeat = beat;
        h.page.hitGrid.repaintIfHitsChanged();
        for (const auto& r : h.page.playheadRepaintAreas())
            h.paint (r);
        h.page.rateLane.repaintIfInputsChanged();
    }
}
BENCHMARK (patternPagePlayingTick)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// The parts of a full paint, for where the time goes.
void patternPageHitEvents (benchmark::State& state)
{
    auto& h = heaviestPage();
    for (auto _ : state)
        benchmark::DoNotOptimize (h.processor.currentHitEvents());
}
BENCHMARK (patternPageHitEvents)->Unit (benchmark::kMillisecond);

void patternPageHitGridPaint (benchmark::State& state)
{
    auto& h = heaviestPage();
    for (auto _ : state)
        h.paint (h.page.hitGrid.getBounds());
}
BENCHMARK (patternPageHitGridPaint)->Unit (benchmark::kMillisecond);

void patternPageRateLanePaint (benchmark::State& state)
{
    auto& h = heaviestPage();
    for (auto _ : state)
        h.paint (h.page.rateLane.getBounds());
}
BENCHMARK (patternPageRateLanePaint)->Unit (benchmark::kMillisecond);
} // namespace
