// The LFO tab at its largest (a 1920 x 1300 window, where the scope is 640 x 108 and draws 1248
// segments) in a heavy case: a synced sine, the LFO-rate lane drawn at 1/64 and the LFO-depth
// lane's own LFO on, the host playing. Targets: the scope's full paint within 2 ms at scale 1
// (the timer repaints it when its picture changes, at most 30 times a second); the whole page
// within a 60 Hz frame (16 ms), and what a refresh repaints (every tick while an LFO is
// automated) well below that.

#include "editor/LofterisAudioProcessorEditor.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int largestWidth = 1920, largestHeight = 1300;
constexpr int lfoTab = 2;

struct LargestLfoTab
{
    juce::ScopedJuceInitialiser_GUI gui;
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editor;

    LargestLfoTab()
    {
        processor.setParam ("lfoSync", 1.0f);
        processor.setParam ("lfoShape", 0.0f);
        processor.setParam ("lfoDepth", 1.0f);
        processor.setParam ("on_lfoDepth", 1.0f);
        for (int i = 0; i < LofterisAudioProcessor::laneSize; ++i)
        {
            processor.setLaneValue (laneIndex::lfoRate, i, 1.0f);  // 1/64
            processor.setLaneValue (laneIndex::lfoDepth, i, 1.0f);
        }
        processor.laneCustom[laneIndex::lfoRate].store (true);
        processor.laneCustom[laneIndex::lfoDepth].store (true);
        LaneLfo depthLfo;
        depthLfo.on = true;
        depthLfo.sync = true;
        depthLfo.rate = 5.0f / 9.0f;
        depthLfo.depth = 0.8f;
        processor.setLaneLfo (laneIndex::lfoDepth, depthLfo);
        processor.isPlaying = true;
        processor.buildBeat = 40.0;

        editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        editor->setSize (largestWidth, largestHeight);
        editor->showPage (lfoTab);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        auto image = imageFor (editor->lfoPage, 1);
        paint (editor->lfoPage, image, 1);  // the first paint loads the glyphs
    }

    LfoScope& scope() { return editor->lfoPage.scope; }

    static juce::Image imageFor (const juce::Component& c, int scale)
    {
        return { juce::Image::ARGB, c.getWidth() * scale, c.getHeight() * scale, true };
    }

    static void paint (juce::Component& c, juce::Image& image, int scale)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        c.paintEntireComponent (g, false);
    }
};

LargestLfoTab& largestLfoTab()
{
    static LargestLfoTab instance;
    return instance;
}

void lfoScopeFullPaint (benchmark::State& state)
{
    auto& tab = largestLfoTab();
    const int scale = (int) state.range (0);
    auto image = LargestLfoTab::imageFor (tab.scope(), scale);
    for (auto _ : state)
        LargestLfoTab::paint (tab.scope(), image, scale);
    state.SetLabel ((juce::String (tab.scope().getWidth()) + " x " + juce::String (tab.scope().getHeight())
                     + " at scale " + juce::String (scale))
                        .toRawUTF8());
}
BENCHMARK (lfoScopeFullPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void lfoPageFullPaint (benchmark::State& state)
{
    auto& tab = largestLfoTab();
    auto& page = tab.editor->lfoPage;
    auto image = LargestLfoTab::imageFor (page, 1);
    for (auto _ : state)
        LargestLfoTab::paint (page, image, 1);
    state.SetLabel ((juce::String (page.getWidth()) + " x " + juce::String (page.getHeight())).toRawUTF8());
}
BENCHMARK (lfoPageFullPaint)->Unit (benchmark::kMillisecond);

// What a refresh repaints (an automated lane LFO refreshes the page every tick): the LANE LFO
// panel and the MOD LFO panel's title row.
void lfoPageRefreshPaint (benchmark::State& state)
{
    auto& tab = largestLfoTab();
    auto& page = tab.editor->lfoPage;
    auto image = LargestLfoTab::imageFor (page, 1);
    juce::RectangleList<int> region (page.lanePanel);
    region.add (page.modTitleRow());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (region);
        page.paintEntireComponent (g, false);
    }
}
BENCHMARK (lfoPageRefreshPaint)->Unit (benchmark::kMillisecond);

// The check the timer runs on every tick while the page is shown: nothing changed.
void lfoScopeUnchangedTick (benchmark::State& state)
{
    auto& scope = largestLfoTab().scope();
    scope.repaintIfChanged();
    for (auto _ : state)
        benchmark::DoNotOptimize (scope.repaintIfChanged());
}
BENCHMARK (lfoScopeUnchangedTick)->Unit (benchmark::kMicrosecond);
} // namespace
