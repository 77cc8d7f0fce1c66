// Importing a long MIDI file of repeated note-ons that never end: the note pairing must stay
// linear in the number of notes.

#include "processor/LofterisAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int noteOns = 320000;
// 128 ticks take two bytes of delta time, so the file is 1.3 MB; at this resolution they are
// 1/240 beat, so the notes of a 32-bar build give far more than the 8192 hits kept.
constexpr int ticksPerBeat = 30720;
constexpr int spacingTicks = 128;

juce::File repeatedNoteOnsFile()
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < noteOns; ++i)
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp ((double) i * spacingTicks));

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);
    midi.addTrack (track);

    auto file = juce::File::createTempFile (".mid");
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

void importRepeatedNoteOns (benchmark::State& state)
{
    const auto file = repeatedNoteOnsFile();
    auto processor = std::make_unique<LofterisAudioProcessor>();
    processor->setParam ("length", 5.0f);  // 32 bars: the most hits a loop can give

    bool imported = false;
    for (auto _ : state)
        imported = processor->importMidiFile (file);

    state.SetLabel (imported ? "imported" : "refused");
    state.counters["fileBytes"] = (double) file.getSize();
    state.counters["hits"] = (double) processor->currentHitEvents().size();
    file.deleteFile();
}
BENCHMARK (importRepeatedNoteOns)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
