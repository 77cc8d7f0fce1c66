// The melody roll painted at the size of the big window's strip (1432 x 700) in its heaviest
// case: an 8-bar melody (129 sixteenth lines) of 1024 notes spread over the whole pitch range
// (49 rows), while the build plays; and the 16-step face with every step on a hit. Target: a
// full paint within a 60 Hz frame (16 ms).

#include "editor/Look.h"
#include "editor/pages/pattern/SeqEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int seqBenchWidth = 1432, seqBenchHeight = 700;

struct HeaviestRoll
{
    juce::ScopedJuceInitialiser_GUI gui;
    ui::Look look;
    LofterisAudioProcessor processor;
    SeqEditor roll { processor };
    juce::Image image { juce::Image::ARGB, seqBenchWidth, seqBenchHeight, true };

    HeaviestRoll()
    {
        roll.setLookAndFeel (&look);
        roll.setSize (seqBenchWidth, seqBenchHeight);
        processor.setParam ("seqOn", 1.0f);
        lft::NotePattern melody;
        melody.bars = 8;
        for (int k = 0; k < 1024; ++k)
            melody.notes.push_back ({ k * (32.0 / 1024.0), 0.0625, (k * 7) % 49 - 24 });
        processor.setNoteEvents (melody);
        std::vector<lft::Hit> hits;
        for (int k = 0; k < 64; ++k)
            hits.push_back ({ k * 0.25, 0.0, 1.0f, 0.0 });
        processor.setHitEvents (hits);
        for (int i = 0; i < SeqEditor::numSteps; ++i)
            processor.seqSteps[i].store (i * 3 - 24);
        processor.isPlaying = true;
        processor.buildBeat = 13.3;
        paint();  // the first paint loads the glyphs
    }

    ~HeaviestRoll() { roll.setLookAndFeel (nullptr); }

    void paint()
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }
};

HeaviestRoll& heaviestRoll()
{
    static HeaviestRoll instance;
    return instance;
}

// Argument: the face, 0 steps, 1 melody.
void seqEditorFullPaint (benchmark::State& state)
{
    auto& h = heaviestRoll();
    h.processor.setParam ("seqMode", (float) state.range (0));
    for (auto _ : state)
        h.paint();
}
BENCHMARK (seqEditorFullPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// The owner's repaint of a 24 px strip around the play head, in the melody face.
void seqEditorStripPaint (benchmark::State& state)
{
    auto& h = heaviestRoll();
    h.processor.setParam ("seqMode", 1.0f);
    for (auto _ : state)
    {
        juce::Graphics g (h.image);
        g.reduceClipRegion ({ 600, 0, 24, seqBenchHeight });
        h.roll.paintEntireComponent (g, false);
    }
}
BENCHMARK (seqEditorStripPaint)->Unit (benchmark::kMillisecond);
} // namespace
