#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ShortMidiMessage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
enum TriggerMode { syncedTrigger = 0, midiTrigger = 1, audioTrigger = 2 };

constexpr double jumpToleranceBeats = 0.02;

int truncated (const ParamRef& ref) noexcept { return (int) ref.value(); }

double gridOffset (const ParamRef& offset) noexcept
{
    constexpr int last = (int) std::size (choices::gridOffsetBeats) - 1;
    return choices::gridOffsetBeats[std::clamp (truncated (offset), 0, last)];
}

constexpr size_t laneCopyStep = 8;

// One lane's values out of the store. Relaxed loads are plain loads that the compiler neither
// merges nor unrolls, so each step spells out eight of them to keep the loop's own counting small.
template <size_t... k>
void copyLaneStep (const std::atomic<float>* from, float* to, std::index_sequence<k...>) noexcept
{
    ((to[k] = from[k].load (std::memory_order_relaxed)), ...);
}

// Values first .. first + count - 1 of one lane; both are multiples of laneCopyStep.
void copyLaneFromStore (const std::atomic<float>* from, float* to, int first, int count) noexcept
{
    static_assert (LaneCurves::laneSize % laneCopyStep == 0);
    for (size_t i = (size_t) first; i < (size_t) (first + count); i += laneCopyStep)
        copyLaneStep (from + i, to + i, std::make_index_sequence<laneCopyStep> {});
}
} // namespace

void LofterisAudioProcessor::bindCallbackParameters()
{
    callbackParams.trigMode.bind (parameters, "trigMode");
    callbackParams.trigThresh.bind (parameters, "trigThresh");
    callbackParams.tempo.bind (parameters, "tempo");
    callbackParams.offset.bind (parameters, "offset");
    callbackParams.preview.bind (parameters, "preview");
    callbackParams.pattern.bind (parameters, "pattern");
    callbackParams.buildOn.bind (parameters, "buildOn");
}

void LofterisAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Audio thread: no allocation, no waiting.
    juce::ScopedNoDenormals noDenormals;

    // A host that calls before prepareToPlay gets silence: the engine's delay lines and
    // filters have no memory yet. A block without channels has nowhere to render to. (A block
    // of no samples runs as any other: the transport and its MIDI events are followed, and
    // every segment it renders is empty.)
    if (! preparedForPlay.load (std::memory_order_acquire) || buffer.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }

    BlockContext block;
    block.numSamples = buffer.getNumSamples();
    block.triggerMode = truncated (callbackParams.trigMode);

    detectTransients (buffer, block);
    buffer.clear();

    const auto position = HostPosition::read (getPlayHead(), callbackParams.tempo.value());
    block.tempo = position.tempo;
    block.playing = position.playing;
    block.hostBeat = position.beat;
    block.beatsPerSample = block.tempo / 60.0 / engine.sampleRate; // the rate the engine was prepared for
    hostBpm.store (block.tempo);

    followTransport (block);
    block.gridOffset = gridOffset (callbackParams.offset);
    followPreview (block);

    refreshBlockParams();
    refreshEngineLanes (block.numSamples);

    const bool buildOn = callbackParams.buildOn.isOn();
    if (buildOn && ! lastBuildOn && ! block.playing)
        freeBeat = 0.0;
    lastBuildOn = buildOn;

    const juce::SpinLock::ScopedTryLockType lock (engineLock);
    if (! lock.isLocked())
    {
        countReleasedNotes (midi, block);
        return;
    }

    applyPendingTransportReactions();

    // The buffer is as wide as the widest bus. With a mono output and a stereo sidechain it
    // has two channels, of which the host hears only the first: the engine must then render
    // its mono path into that one channel, or a pan to the right would silence the output.
    if (const int outputs = getTotalNumOutputChannels(); outputs > 0 && outputs < buffer.getNumChannels())
    {
        juce::AudioBuffer<float> output (buffer.getArrayOfWritePointers(), outputs, block.numSamples); // no allocation
        renderBlock (output, midi, block);
        return;
    }
    renderBlock (buffer, midi, block);
}

void LofterisAudioProcessor::detectTransients (const juce::AudioBuffer<float>& buffer, BlockContext& block) noexcept
{
    transientDetector.points.clear();

    const int inputs = getTotalNumInputChannels();
    if (block.triggerMode != audioTrigger || inputs < 1)
        return;

    const int channels = std::min ({ inputs, 2, buffer.getNumChannels() });
    transientDetector.process (buffer, channels, block.numSamples, callbackParams.trigThresh.value());
}

void LofterisAudioProcessor::followTransport (const BlockContext& block) noexcept
{
    if (block.playing)
    {
        const bool starting = ! wasPlaying;
        const bool jumped = wasPlaying && std::abs (block.hostBeat - expectedBeat) > jumpToleranceBeats;

        if (starting)
            triggered = false;
        if ((starting || jumped) && block.triggerMode == syncedTrigger)
            resyncWaiting = true;
    }
    else if (wasPlaying)
    {
        stopWaiting = true;
        triggered = false;
    }

    wasPlaying = block.playing;
    expectedBeat = block.hostBeat + block.numSamples * block.beatsPerSample;
}

void LofterisAudioProcessor::followPreview (BlockContext& block) noexcept
{
    const bool preview = callbackParams.preview.isOn();
    const int pattern = truncated (callbackParams.pattern);

    if (preview && (! lastPreview || (! block.playing && pattern != lastPattern)))
        freeBeat = 0.0;

    block.preview = preview;
    lastPreview = preview;
    lastPattern = pattern;
}

// The count is read before the values: a write that lands while they are read moves it again,
// and the next block reads them again.
void LofterisAudioProcessor::refreshBlockParams() noexcept
{
    const auto writes = parameterWrites.count();
    if (blockParamsTaken && writes == blockParamsWrites)
        return;

    blockParamsWrites = writes;
    blockParamsTaken = true;
    snapshotParams (blockParams);
}

// Copying all fifteen lanes every block would cost more than rendering a short block, so only
// the lanes that were written since the last copy are copied again. A sweep copies the rest in
// turn, in a share that grows with the block (a whole turn takes 7680 samples, or 240 blocks
// when blocks are shorter than 32 samples).
void LofterisAudioProcessor::refreshEngineLanes (int numSamples) noexcept
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        engineLanes.custom[lane] = lane == 0 || laneCustom[lane].load();
        engineLanes.enabled[lane] = laneOn[lane].isOn();

        const auto edits = laneEdits[lane].load (std::memory_order_acquire);
        if (engineLanesCopied && edits == copiedLaneEdits[lane])
            continue;

        copiedLaneEdits[lane] = edits;
        copyLaneFromStore (lanes[lane], engineLanes.values[lane], 0, laneSize);
    }
    engineLanes.masterOn = masterOn.isOn();
    engineLanesCopied = true;

    sweepEngineLanes (numSamples);
}

void LofterisAudioProcessor::sweepEngineLanes (int numSamples) noexcept
{
    constexpr int valuesPerSample = 2, fewestValues = 64;
    constexpr int step = (int) laneCopyStep;
    int share = std::clamp (numSamples * valuesPerSample, fewestValues, (int) laneSize);
    share = (share + step - 1) / step * step;

    while (share > 0)
    {
        const int lane = laneSweepPosition / laneSize, index = laneSweepPosition % laneSize;
        const int count = std::min (share, laneSize - index);
        copyLaneFromStore (lanes[lane], engineLanes.values[lane], index, count);
        share -= count;
        laneSweepPosition = (laneSweepPosition + count) % (numLanes * laneSize);
    }
}

// The transport's stop and restart reach the engine only while the lock is held; when a
// block could not take it, they wait for the next one that does.
void LofterisAudioProcessor::applyPendingTransportReactions() noexcept
{
    if (std::exchange (stopWaiting, false))
        engine.stopVoices();
    if (std::exchange (resyncWaiting, false))
        engine.resyncPending = true;
}

// A block whose events are dropped still lets go of the notes it releases, so that a build
// held by a note never outlives the note.
void LofterisAudioProcessor::countReleasedNotes (const juce::MidiBuffer& midi, const BlockContext& block) noexcept
{
    const bool capturing = block.playing && isCapturing();

    for (const auto metadata : midi)
    {
        const ShortMidiMessage message (metadata);
        if (message.isAllNotesReset())
            heldNotes = 0;
        else if (message.isNoteOff() && ! capturing)
            heldNotes = std::max (heldNotes - 1, 0);
    }
}

void LofterisAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, BlockContext& block) noexcept
{
    if (block.playing)
        for (const int point : transientDetector.points)
        {
            renderSegment (buffer, block, point);
            triggerBeat = block.hostBeat + point * block.beatsPerSample;
            triggered = true;
        }

    for (const auto metadata : midi)
        handleMidiEvent (buffer, block, ShortMidiMessage (metadata), std::clamp (metadata.samplePosition, 0, block.numSamples));

    renderSegment (buffer, block, block.numSamples);
    midi.clear();

    endCaptureIfDue (block.playing, block.hostBeat + block.numSamples * block.beatsPerSample);

    energyMeter.store (engine.buildValue);
    limiterReductionDb.store (std::max (limiterReductionDb.load(), engine.takeLimiterReduction()));
    compReductionDb.store (std::max (compReductionDb.load(), engine.takeCompReduction()));
}

void LofterisAudioProcessor::handleMidiEvent (juce::AudioBuffer<float>& buffer, BlockContext& block,
                                              const ShortMidiMessage& message, int position) noexcept
{
    if (message.isController() && ! message.isAllNotesReset())
    {
        handleController (message.data1, message.data2);
        return;
    }

    const bool noteOn = message.isNoteOn();
    const bool noteOff = message.isNoteOff();

    if ((noteOn || noteOff) && block.playing && isCapturing())
    {
        captureNote (block.hostBeat + position * block.beatsPerSample, message.data1, noteOn);
        return;
    }

    if (noteOn)
    {
        renderSegment (buffer, block, position);
        ++heldNotes;
        if (block.playing && block.triggerMode == midiTrigger)
        {
            triggerBeat = block.hostBeat + position * block.beatsPerSample;
            triggered = true;
        }
        if (! block.playing)
            freeBeat = 0.0;
    }
    else if (noteOff)
    {
        renderSegment (buffer, block, position);
        heldNotes = std::max (heldNotes - 1, 0);
    }
    else if (message.isAllNotesReset())
    {
        renderSegment (buffer, block, position);
        heldNotes = 0;
    }
}

void LofterisAudioProcessor::renderSegment (juce::AudioBuffer<float>& buffer, BlockContext& block, int end) noexcept
{
    const int start = block.renderedUpTo;
    if (end <= start)
        return;

    const int count = end - start;
    double beat = freeBeat;
    double segmentHostBeat = freeBeat;
    bool plays = false;

    if (block.playing)
    {
        const double hostBeatHere = block.hostBeat + start * block.beatsPerSample;

        if (block.triggerMode == syncedTrigger)
        {
            segmentHostBeat = hostBeatHere;
            beat = hostBeatHere - block.gridOffset;
            plays = true;
        }
        else
        {
            if (triggered && hostBeatHere < triggerBeat)
                triggered = false; // the host went back before the trigger

            plays = triggered;
            beat = triggered ? hostBeatHere - triggerBeat : 0.0;
            segmentHostBeat = triggered ? beat : hostBeatHere;
        }
    }
    else if (block.preview || heldNotes > 0)
    {
        plays = true;
        freeBeat += count * block.beatsPerSample;
    }

    engine.process (buffer, start, count, beat, block.tempo, plays, blockParams, engineLanes);

    buildBeat.store (beat);
    hostBeat.store (segmentHostBeat);
    isPlaying.store (plays);
    block.renderedUpTo = end;
}
