/*
 * Builds the processor: its buses, parameter tree, zeroed atomic stores, parameter handles, the
 * first factory preset's lanes, the first melody, the preset list and slot 0's first built-in
 * sound, then answers the host's fixed queries. The constructor attaches the write counter before
 * binding handles that use it as a fallback, binds the snapshot sources after the handles, marks
 * the state clean after the sound is chosen, and binds controller moves last. prepareToPlay
 * prepares the engine and detector, reports the engine's look-ahead as latency, and then publishes
 * that the processor is prepared.
 */
#include "processor/LofterisAudioProcessor.h"

#include "content/FactoryMelodies.h"
#include "content/FactoryPresetConversion.h"
#include "content/FactoryPresets.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "engine/LaneEvaluation.h"
#include "engine/ChoiceLists.h"
#include "processor/ParameterTable.h"

namespace
{
// Each name becomes the last part of a lane LFO id, "lfo_<lane key>_<field>"; index 1 is the sync
// field.
constexpr const char* laneLfoFields[LofterisAudioProcessor::numLaneLfoFields] = {
    "on", "sync", "ramp", "shape", "rate", "depth", "to", "curve"
};
constexpr int laneLfoSyncField = 1;
// This lane gets no LFO parameters bound; its handles stay unbound.
constexpr int glitchLane = 12;
} // namespace

LofterisAudioProcessor::LofterisAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Lofteris", createLayout())
{
    // Arrays of std::atomic are not given a value by their declaration, so every entry is stored
    // explicitly.
    for (auto& lane : lanes)
        for (auto& value : lane)
            value.store (0.0f);
    for (auto& flag : laneCustom)
        flag.store (false);
    for (auto& step : seqSteps)
        step.store (0);
    for (auto& shape : sidechainShapes)
        for (auto& value : shape)
            value.store (0.0f);
    // -1 marks a controller number with no learned parameter.
    for (auto& cc : ccMap)
        cc.store (-1);

    // WAV, AIFF, FLAC, Ogg Vorbis and, with JUCE_USE_MP3AUDIOFORMAT, JUCE's MP3 reader.
    formatManager.registerBasicFormats();

    parameterWrites.attach (*this, parameters);
    bindParameterHandles();
    bindCallbackParameters();
    snapshotSources.bind (parameters);
    // Runs after the handles are bound, since it sets laneOn and masterOn through them.
    takeInitialLanes();

    notes = std::make_shared<const lft::NotePattern> (melodyPattern (0));
    engine.setNotes (notes);

    rebuildPresetList();
    // Set after the list is rebuilt, so index 1 refers to an entry of the new list.
    currentPreset = 1;

    selectBuiltinSample (0, 0);
    // Marked clean only after the first sound is chosen, so the starting state counts as
    // unchanged.
    markClean();

    controllerMoves.bind (*this, parameters, parameterWrites);
}

LofterisAudioProcessor::~LofterisAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout LofterisAudioProcessor::createLayout()
{
    return makeParameterLayout();
}

void LofterisAudioProcessor::bindParameterHandles()
{
    masterOn.bind (parameters, "masterOn");

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto key = choices::laneKey (lane);

        if (laneHasSwitch (lane))
            laneOn[lane].bind (parameters, "on_" + key);

        // Only lanes other than the glitch lane bind their eight LFO fields.
        if (lane != glitchLane)
            for (int field = 0; field < numLaneLfoFields; ++field)
                laneLfoRefs[lane][field].bind (parameters, "lfo_" + key + "_" + laneLfoFields[field]);

        // The lane LFO handles are sources of the engine's snapshot, bound or not.
        for (auto& ref : laneLfoRefs[lane])
            ref.fallbackWrites = &parameterWrites;
    }

    // With no parameter behind it, the glitch lane's sync field reads 1 from its fallback.
    laneLfoRefs[glitchLane][laneLfoSyncField].fallback.store (1.0f);
}

// The lanes, lane switches and sidechain shapes of the first factory preset; no other
// parameter of that preset is applied.
void LofterisAudioProcessor::takeInitialLanes()
{
    // Only the lane part of the first preset is produced here, into engineLanes, then copied to
    // the atomic store below.
    presetLaneCurves (factoryPresets().front(), engineLanes);

    for (int lane = 0; lane < numLanes; ++lane)
    {
        laneCustom[lane].store (engineLanes.custom[lane]);
        laneOn[lane].set (engineLanes.enabled[lane] ? 1.0f : 0.0f);
        for (int i = 0; i < laneSize; ++i)
            lanes[lane][i].store (engineLanes.values[lane][i]);
        // Each lane is announced so the audio callback copies it on its next block.
        laneValuesChanged (lane);
    }

    masterOn.set (engineLanes.masterOn ? 1.0f : 0.0f);

    for (int shape = 0; shape < LaneCurves::numSidechainShapes; ++shape)
        for (int i = 0; i < LaneCurves::sidechainShapeSize; ++i)
            sidechainShapes[shape][i].store (engineLanes.sidechainShapes[shape][i]);
}

void LofterisAudioProcessor::setParam (const juce::String& id, float value)
{
    if (auto* param = parameters.getParameter (id))
        setParameterPlain (*param, value);
}

//==============================================================================
const juce::String LofterisAudioProcessor::getName() const { return "Hovrel"; }

void LofterisAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedSampleRate = sampleRate;
    engine.prepare (sampleRate, samplesPerBlock);
    transientDetector.prepare (sampleRate, samplesPerBlock);

    // Latency is reported to the host only when the look-ahead length differs from what it already
    // holds.
    if (engine.lookAheadLength() != getLatencySamples())
        setLatencySamples (engine.lookAheadLength());

    // Stored with release ordering after the engine and detector are prepared.
    preparedForPlay.store (true, std::memory_order_release);
}

void LofterisAudioProcessor::releaseResources() {}

// Four seconds of output after input stops, reported to the host.
double LofterisAudioProcessor::getTailLengthSeconds() const { return 4.0; }
bool LofterisAudioProcessor::acceptsMidi() const { return true; }
bool LofterisAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* LofterisAudioProcessor::createEditor()
{
    // The editor is handed to the host, which owns and deletes it.
    return new LofterisAudioProcessorEditor (*this);
}

bool LofterisAudioProcessor::hasEditor() const { return true; }
int LofterisAudioProcessor::getNumPrograms() { return 1; }
int LofterisAudioProcessor::getCurrentProgram() { return 0; }
void LofterisAudioProcessor::setCurrentProgram (int) {}

// VST3 validators refuse an unnamed program, so the one program carries a fixed name.
const juce::String LofterisAudioProcessor::getProgramName (int) { return "Default"; }

void LofterisAudioProcessor::changeProgramName (int, const juce::String&) {}

bool LofterisAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    // The output must be mono or stereo; a disabled output is refused.
    if (! isMonoOrStereo (layouts.getMainOutputChannelSet()))
        return false;

    const auto input = layouts.getMainInputChannelSet();
    // The sidechain input may be disabled, mono or stereo.
    return input.isDisabled() || isMonoOrStereo (input);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LofterisAudioProcessor();
}
