// The editor's 33 ms refresh tick: at rest (nothing changed, transport stopped, not the undo
// commit), while the host plays (live values on every knob of the row), and the undo commit.
// The window stays off screen: the repaints a tick asks for are painted later, outside it.

#include "editor/LofterisAudioProcessorEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
struct OpenEditor
{
    juce::ScopedJuceInitialiser_GUI gui;
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editor;

    OpenEditor()
    {
        editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        // Every lane knob of the row shows a live ring.
        for (const auto& k : editor->laneKnobs)
            if (k->lane > 0)
                processor.setLaneOn (k->lane, true);
        processor.setLaneOn (14, true);
        processor.setParam ("pattern", 3.0f);  // not the rate pattern, which reloads every tick
        for (int i = 0; i < 30; ++i)
            editor->timerCallback();
    }

    ~OpenEditor()
    {
        editor.reset();
    }

    // Ticks until the next tick is the first after a commit.
    void skipToFreshCycle()
    {
        while (editor->ticksSinceUndoCommit() != 0)
            editor->timerCallback();
    }
};

OpenEditor& openEditor()
{
    static OpenEditor e;
    return e;
}

// Ticks that are not the commit tick, which commitTick measures on its own.
template <typename BeforeTick>
void ticksBetweenCommits (benchmark::State& state, OpenEditor& e, BeforeTick beforeTick)
{
    e.skipToFreshCycle();
    int n = 0;
    for (auto _ : state)
    {
        beforeTick();
        e.editor->timerCallback();
        if (++n == ui::RefreshTracker::commitEveryTicks - 2)
        {
            state.PauseTiming();
            e.skipToFreshCycle();
            n = 0;
            state.ResumeTiming();
        }
    }
}

void idleTick (benchmark::State& state)
{
    auto& e = openEditor();
    e.processor.isPlaying = false;
    ticksBetweenCommits (state, e, [] {});
}
BENCHMARK (idleTick)->Unit (benchmark::kMicrosecond);

void playingTick (benchmark::State& state)
{
    auto& e = openEditor();
    e.processor.isPlaying = true;
    double beat = 0.0;
    ticksBetweenCommits (state, e, [&] { e.processor.buildBeat = (beat += 0.07); });
    e.processor.isPlaying = false;
    e.editor->timerCallback();
}
BENCHMARK (playingTick)->Unit (benchmark::kMicrosecond);

// The commit tick after an edit (the state text changed and the snapshot moves onto the undo
// history), and without one (the model read into a fingerprint, no state text written).
void commitTick (benchmark::State& state)
{
    auto& e = openEditor();
    const bool edited = state.range (0) != 0;
    float reverb = 0.2f;
    for (auto _ : state)
    {
        state.PauseTiming();
        e.skipToFreshCycle();
        for (int i = 0; i < ui::RefreshTracker::commitEveryTicks - 1; ++i)
            e.editor->timerCallback();
        if (edited)
        {
            reverb = reverb > 0.8f ? 0.2f : reverb + 0.01f;
            e.processor.setParam ("reverb", reverb);
        }
        state.ResumeTiming();
        e.editor->timerCallback();
    }
}
BENCHMARK (commitTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
