// The curve editor's paint at the window's default size (1248 × 320) in its heaviest case: a
// dense lane LFO on the LFO Depth lane with the main LFO overlay, 32 bars of chop cells, more than
// 96 control points and the play head running. Targets: a full paint within a 60 Hz frame
// (16 ms), the play-head strip that the editor's timer repaints 30 times a second within 2 ms.

#include "bench/HeaviestBuild.h"
#include "editor/build/CurveEditor.h"
#include "engine/LaneEvaluation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int width = 1248, height = 320;
constexpr int lengthIndexOf32Bars = 5;

struct HeaviestCurveEditor
{
    juce::ScopedJuceInitialiser_GUI gui;
    LofterisAudioProcessor processor;
    CurveEditor editor { processor };
    juce::Image image { juce::Image::ARGB, width, height, true };

    HeaviestCurveEditor()
    {
        makeHeaviestBuild (processor);
        processor.setParam ("length", (float) lengthIndexOf32Bars);
        processor.currentLane = laneIndex::lfoDepth;

        // More than 96 points: the points shrink and the bend handles go.
        std::vector<LofterisAudioProcessor::CurvePoint> points;
        for (int i = 0; i <= 120; ++i)
            points.push_back ({ (float) i / 120.0f, 0.5f + 0.4f * std::sin ((float) i * 0.7f), 0.3f });
        processor.setLanePoints (laneIndex::lfoDepth, points);

        LaneLfo dense = processor.getLaneLfo (laneIndex::lfoDepth);
        dense.on = true;
        dense.sync = true;
        dense.rate = 1.0f;  // 1/64: far narrower than a pixel column at 32 bars
        dense.depth = 0.8f;
        processor.setLaneLfo (laneIndex::lfoDepth, dense);
        processor.setParam ("lfoDepth", 0.9f);
        processor.setParam ("lfoSync", 1.0f);
        processor.setParam ("lfoFrom", 1.0f);
        processor.setParam ("lfoTo", 1.0f);

        processor.randomizeChops (22);
        processor.setParam ("tapeStop", 3.0f);
        processor.isPlaying = true;
        processor.buildBeat = 40.0;

        editor.setSize (width, height);
        EngineParams params;
        processor.snapshotParams (params);
        editor.setPatternLayout (params.pattern, params.bars, params.gapBeats);
        editor.refresh();
        paint ({ 0, 0, width, height });  // the first paint loads the glyphs
    }

    void paint (juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        editor.paintEntireComponent (g, false);
    }
};

HeaviestCurveEditor& heaviest()
{
    static HeaviestCurveEditor instance;
    return instance;
}

void curveEditorFullPaint (benchmark::State& state)
{
    auto& h = heaviest();
    for (auto _ : state)
        h.paint ({ 0, 0, width, height });
}
BENCHMARK (curveEditorFullPaint)->Unit (benchmark::kMillisecond);

// The strip from 12 px left of the old play head to 12 px right of the new one, one tick on.
void curveEditorPlayheadStrip (benchmark::State& state)
{
    auto& h = heaviest();
    int x = 400;
    for (auto _ : state)
    {
        h.paint ({ x - 12, 0, 26, height });
        x = x >= 1200 ? 400 : x + 2;
    }
}
BENCHMARK (curveEditorPlayheadStrip)->Unit (benchmark::kMillisecond);
} // namespace
