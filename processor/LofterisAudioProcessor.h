#pragma once

#include "content/PresetEntry.h"
#include "engine/EngineParams.h"
#include "engine/LaneCurves.h"
#include "engine/PatternRecords.h"
#include "engine/RenderEngine.h"
#include "engine/SampleData.h"
#include "processor/ControllerMoves.h"
#include "processor/HostPosition.h"
#include "processor/ParamRef.h"
#include "processor/ParameterWriteCounter.h"
#include "processor/ShortMidiMessage.h"
#include "processor/TransientDetector.h"
#include "processor/UndoFingerprint.h"
#include "processor/ParameterSnapshot.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LofterisAudioProcessor : public juce::AudioProcessor,
                               public juce::VST3ClientExtensions
{
public:
    static constexpr int numLanes = LaneCurves::numLanes;
    static constexpr int laneSize = LaneCurves::laneSize;
    static constexpr int numSlots = 5;
    static constexpr int numLaneLfoFields = 8;
    static constexpr int numLockGroups = 6;
    static constexpr int numChopRows = 5;
    static constexpr int captureCapacity = 1024;

    // One control point of a drawn line: position along the build, value, and the curve of
    // the segment that starts here.
    struct CurvePoint
    {
        float x = 0.0f, y = 0.0f, curve = 0.0f;
    };

    struct CapturedEvent
    {
        double beat = 0.0;
        int note = 0;
        bool isOn = false;
    };

    LofterisAudioProcessor();
    ~LofterisAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Sets a parameter from a plain value (snapped to its range and step), notifying the host.
    // An id that the tree does not hold does nothing.
    void setParam (const juce::String& id, float value);

    // Presets
    void rebuildPresetList();
    // Appends an entry for each preset file of the folder; the category is the folder's own
    // name, shown on one line.
    void scanUserPresets (const juce::File& folder, const juce::String& category);
    // The selected entry's name and category as shown; "Init" and "User" when none is selected.
    juce::String currentPresetName() const;
    juce::String currentPresetCategory() const;
    // The same as a state stores them: the entry's own name and category.
    juce::String storedPresetName() const;
    juce::String storedPresetCategory() const;
    // The categories of the list in order of first appearance, without Init, "User" last when
    // no entry has it.
    juce::StringArray presetCategories() const;
    // Loads a list entry: the Init reset, a factory preset or a user preset file, then puts the
    // locked groups back and marks the state clean. False, with nothing changed, for an index
    // outside the list or a user file that cannot be read as a state.
    bool loadPreset (int index);
    void stepPreset (int delta);     // wraps around the list
    void loadRandomPreset();         // another entry than the current one and Init
    // Saves the state as a user preset file named by the cleaned name, in the Presets folder or
    // its sub-folder for the cleaned category, and selects it. False when the name cleans to
    // nothing or the file cannot be written; the list and the selection then stay.
    bool saveUserPreset (const juce::String& name, const juce::String& category);

    // Offline render (message thread, blocks it): the build from its first beat and its tail as
    // a stereo 24-bit WAV in the Bounces folder, through a private engine. Returns the file's
    // full path, or "" when nothing was written. The live engine and the state stay untouched.
    juce::String renderBounce() const;

    // MIDI learn and melody capture (message thread)
    int indexOfParameterId (const juce::String& id) const;
    void startMidiLearn (const juce::String& id);
    juce::String learnTargetId() const;
    int ccForParam (const juce::String& id) const;
    void clearMidiMapping (const juce::String& id);
    void armMidiRecording (bool arm);
    // Turns a finished recording into the melody on a sixteenth-beat grid and switches the
    // sequencer on in "MIDI" mode; false (the melody unchanged) when no recording is done or
    // it holds no usable note-on. The capture is idle afterwards unless it was still recording.
    bool finishMidiRecording();

    // Sample slots
    // Message thread; a slot number outside 0..4 changes nothing (false or -1).
    void selectBuiltinSample (int slot, int sound);
    void setSlotSample (int slot, std::shared_ptr<const lft::SampleData> sample, const juce::String& reference);
    bool loadSampleFile (int slot, const juce::File& file);
    void stepSample (int slot, int direction);  // +1 next, -1 previous built-in sound or file in the folder
    int addSlot();
    void removeSlot (int slot);                 // later slots, with their parameters, move down by one
    void clearSlot (int slot);
    // Switches the slot's Loop on and lets one long hit play it through the build.
    void setSlotLoop (int slot);

    // Engine view and record hand-over (ParameterSnapshot.cpp, PatternHandOver.cpp).
    // The snapshots read atomics only and may run on any thread; the setters run on the
    // message thread and swap the record into the engine under engineLock.
    void snapshotParams (EngineParams& out) const;
    void snapshotLanes (LaneCurves& out) const;
    // The lanes' switches and entries first..last only (inclusive), for a reader that looks
    // at one position of every lane; the other entries and the sidechain shapes stay as they are.
    void snapshotLanes (LaneCurves& out, int first, int last) const;

    // Every writer of `lanes` calls this after storing a lane's values, so that the audio
    // callback copies the lane again.
    void laneValuesChanged (int lane) noexcept { laneEdits[lane].fetch_add (1, std::memory_order_release); }
    LaneCurves laneCurves() const;
    LaneLfo getLaneLfo (int lane) const;
    void setHits (std::shared_ptr<const lft::CustomPattern> pattern);
    void setChops (std::shared_ptr<const lft::ChopPattern> pattern);
    void setNotes (std::shared_ptr<const lft::NotePattern> pattern);
    SnapshotSources snapshotSources;

    // Host state (message thread)
    // The state element: the full form, or the undo form without the transport parameters
    // and without the preset, theme and lock attributes. Neither carries the MIDI-learn map,
    // which only the host chunk adds.
    std::unique_ptr<juce::XmlElement> stateXml (bool undoForm) const;
    // Applies a state element, bringing older layouts forward; presets and undo steps pass
    // fromPreset true and keep the theme and lock flags.
    void applyStateXml (const juce::XmlElement& state, bool fromPreset);
    juce::String stateText() const;  // the undo form as one line of text
    void markClean();

    // Undo history (message thread). A snapshot is the preset index, "|", then the state text.
    // A commit pushes the last snapshot when the state changed since; undo and redo commit first.
    // It tells whether the committed state differs from the clean one (`isDirty`), so a caller
    // needs no second state text.
    juce::String snapshotText() const;
    bool pushUndo();
    // Records the state as the history's starting point when there is none yet (an editor
    // opening), so that an edit made before the first commit can be undone.
    bool recordUndoBaseline();
    bool undo();
    bool redo();
    void restoreSnapshot (const juce::String& snapshot);
    bool isDirty() const;  // the state text differs from the last clean point

    // Lane editing (message thread). A lane outside 0..14 or a value index outside 0..1023 is
    // refused. Only setLaneOn, transformLane and transformSidechain bump laneParamsVersion.
    void enableLane (int lane);      // switches the lane on and makes it a drawn lane
    void primeLaneKnob (int lane);   // gives the lane's knob a usable value when it stands at 0
    void setLanePoints (int lane, std::vector<CurvePoint> points);
    std::vector<CurvePoint> getLanePoints (int lane);  // fitted to the values when none are current
    void smoothLane (int lane);
    void applyLaneShape (int lane, int shape, bool raw);
    void resetLane (int lane);
    void setLaneOn (int lane, bool on);
    void transformLane (int lane, int transform);
    void setLaneValue (int lane, int index, float value);
    // After a whole state, a preset or Init replaced every line: no lane keeps the shape last
    // applied to it, except the build lane, whose shape the state itself names (`buildShape`).
    // So the Line Shape combo, the shapes panel and the shape stepping agree with the lanes.
    void forgetAppliedShapes();
    void transformSidechain (int band, int transform);
    // Sorts the points and pins the first to x 0 and the last to x 1, in the caller's vector
    // (points that are not numbers dropped, the rest held to their ranges), then n values.
    static std::vector<float> renderCurvePoints (std::vector<CurvePoint>& points, int n);
    // Control points that reproduce the values within 0.01.
    static std::vector<CurvePoint> fitPoints (const std::vector<float>& values);
    // Writes every field of the lane's LFO, each held to its range (the switch last), and
    // bumps laneParamsVersion. With changesOnly, a field whose parameter already holds the value
    // is left alone, so the host hears of what changed and of nothing else, and the version
    // moves only when something was written.
    void setLaneLfo (int lane, const LaneLfo& lfo, bool changesOnly = false);

    // Lane LFOs, sequence and sidechain shapes from the factory tables (message thread).
    // Each bumps laneParamsVersion, directly or through setLaneLfo; out-of-range arguments
    // change nothing.
    void copyLaneLfo (int lane);
    void pasteLaneLfo (int lane);       // switches the pasted LFO on
    bool hasLaneLfoClipboard() const;   // the clipboard is shared by every instance in the process
    void applyLfoPreset (int lane, int preset);  // lane -1: the main LFO
    // Writes the lane's curve with its LFO into its values and switches the LFO off.
    void bakeLfoToLane (int lane);
    void applySeqPreset (int row);
    void setSeqStep (int step, int semitones);
    void applySidechainPreset (int preset);
    bool hasCustomHits() const;
    std::vector<lft::Hit> currentHitEvents() const;
    // Publishes `events` as the custom hits of the current pattern and length: hits outside the
    // build are dropped, holds cut at its end, then the list is finished.
    void setHitEvents (std::vector<lft::Hit> events);
    // One hit at the start, held to the end gap (at least a sixteenth).
    void setOneLongHit();

    // Melody editing (MelodyEditing.cpp, message thread)
    // Cleans the melody (bars 1..8, notes inside them, lengths at least 1/32, pitches -24..24,
    // sorted by start) and publishes it as an edited melody.
    void setNoteEvents (lft::NotePattern melody);
    void notesFromHits();   // the melody's rhythm from the hits; nothing when no hit falls inside it
    void hitsFromNotes();   // one-shot hits at the melody's note starts, repeated over the build
    void applyMelodyPreset (int type);
    // Moves the first "seqLen" steps `steps` later, wrapping within them.
    void rotateSeqSteps (int steps);

    // MIDI files (MidiFiles.cpp, message thread). The imports return false and change nothing
    // when the file is not a readable standard MIDI file of at most 4 MB holding a note-on.
    bool importMidiFile (const juce::File& file);    // hits, and the melody when it has two pitches
    bool importMidiMelody (const juce::File& file);  // the melody, with the sequencer on in "MIDI" mode
    // Writes the hit pattern, or the step sequence or melody, as a clip in the user "MIDI"
    // folder; the file, or juce::File() when it could not be written completely.
    juce::File exportPatternMidi (bool hitPattern);

    // Hit and chop editing (HitChopEditing.cpp, message thread). Each edit works on a copy of
    // the record in force and publishes a new one; out-of-range input is clamped or dropped.
    void resetHits();   // back to the hits the pattern parameter generates
    void clearHits();   // a custom pattern without hits
    // Adds (on) or removes (off) one-shot hits on a grid (at least 1/32 beat) over a beat range;
    // the cell that holds the later beat is included.
    void paintHits (double fromBeat, double toBeat, double grid, bool on);
    // Index into currentHitEvents() of the hit nearest `beat` (0 inside a hold) within
    // `tolerance`; the earlier hit wins a tie; -1 when none.
    int findHitAt (double beat, double tolerance) const;
    // One entry per sequencer step: a hit before the end gap falls on that sixteenth, modulo steps.
    std::vector<bool> hitStepMask (int steps) const;
    // A chop pattern from a chop preset (below 0: the current one, or a random 1..22) with a new
    // random seed; the Chop lane plays the full amount.
    void randomizeChops (int preset);
    // One step per sixteenth of the build from `cells`, repeated or cut to fit.
    void setChopCells (std::vector<lft::ChopStep> cells);
    // Sets `action` in its row over a step range; action 0 clears `row`, or all rows when row < 0.
    void editChops (int fromStep, int toStep, int action, int row);
    void clearChops();

    // Preset loading steps (content/PresetLoading.cpp, content/FactoryPresetLoading.cpp)
    void resetToInit();
    bool canLoadFactoryPreset (const PresetEntry& entry) const;
    // The embedded preset file of the entry when one is recorded under its name, else the entry
    // of the factory table.
    void loadFactoryPreset (const PresetEntry& entry);
    // Sets parameters, lanes, lane LFOs, sequence, sidechain curves, slot 0's sound (unless the
    // Sounds lock is on) and the chop pattern from the factory table entry; an index outside the
    // table does nothing. The melody and slots 1..4 stay.
    void applyFactoryPreset (int index);
    // Applies a preset file's element as a preset, keeping the transport and output settings
    // and, under the Sounds lock, slot 0's sound.
    void applyEmbeddedPreset (juce::XmlElement& state);

    // Lock groups (LockGroups.cpp, message thread)
    // Sets each listed parameter that the element holds to its stored plain value.
    void applyParamIds (const juce::XmlElement& state, const juce::StringArray& ids);
    // Puts the locked groups back from the full state taken before a preset load.
    void applyLockedSections (const juce::XmlElement& before);

    // User files (content/UserFiles.cpp, message thread). Saves return whether the file was
    // written; loads return whether the file was taken, and change nothing when it was not.
    bool saveLine (int lane, const juce::String& name);
    bool loadLine (int lane, const juce::File& file);
    bool savePattern (const juce::String& name);
    bool loadPattern (const juce::File& file);
    bool saveChops (const juce::String& name);
    bool loadChops (const juce::File& file);
    bool saveShaper (const juce::String& name);
    bool loadShaper (const juce::File& file);

    //==============================================================================
    // Parameters
    juce::AudioProcessorValueTreeState parameters;
    ParameterWriteCounter parameterWrites;  // every write the engine's snapshot could see
    ParamRef laneOn[numLanes];
    ParamRef masterOn;
    ParamRef laneLfoRefs[numLanes][numLaneLfoFields];

    // Lanes and sequence
    std::atomic<float> lanes[numLanes][laneSize];
    std::atomic<uint32_t> laneEdits[numLanes] {};
    std::atomic<bool> laneCustom[numLanes];
    std::vector<CurvePoint> lanePoints[numLanes];
    bool lanePointsValid[numLanes] {};
    int laneShape[numLanes] {};
    int buildShape = 1;
    int patternBeforeRate = 1;
    std::atomic<int> seqSteps[16];
    int seqPatternIndex = 0;
    int melodyIndex = 0;
    std::atomic<float> sidechainShapes[LaneCurves::numSidechainShapes][LaneCurves::sidechainShapeSize];
    int shaperPresetIndex = 0;
    int chopRowKind[numChopRows] { 2, 5, 7, 8, 10 };
    int currentLane = 0;

    // Shared records, samples and engine
    std::shared_ptr<const lft::CustomPattern> hits;
    std::shared_ptr<const lft::ChopPattern> chops;
    std::shared_ptr<const lft::NotePattern> notes;
    std::array<std::shared_ptr<const lft::SampleData>, numSlots> slotSamples;
    juce::String slotRefs[numSlots];
    int slotCount = 1;
    int currentSlot = 0;
    juce::AudioFormatManager formatManager;
    RenderEngine engine;
    double preparedSampleRate = 0.0;  // the rate of the host's last prepareToPlay, 0 before
    juce::SpinLock engineLock;
    LaneCurves engineLanes;
    EngineParams blockParams;  // audio thread: the record the blocks render with

    // Presets, undo and editor state
    std::vector<PresetEntry> presets;
    int currentPreset = 1;
    juce::String cleanState;
    std::vector<juce::String> undoStack, redoStack;
    juce::String lastSnapshot;
    bool locks[numLockGroups] {};
    int themeIndex = 0;

    // MIDI learn and melody capture
    std::atomic<int> ccMap[128];
    std::atomic<int> learnTarget { -1 };
    ControllerMoves controllerMoves;
    std::array<CapturedEvent, captureCapacity> capture {};
    enum CaptureState { captureIdle = 0, captureArmed = 1, captureRecording = 2, captureDone = 3 };
    std::atomic<int> captureState { captureIdle };
    std::atomic<int> captureCount { 0 };
    std::atomic<int> captureBars { 1 };
    double captureStart = 0.0;

    // Meters and change counters that the editor polls
    std::atomic<double> buildBeat { 0.0 };
    std::atomic<double> hostBeat { 0.0 };
    std::atomic<double> hostBpm { 126.0 };
    std::atomic<float> energyMeter { 0.0f };
    std::atomic<float> limiterReductionDb { 0.0f };
    std::atomic<float> compReductionDb { 0.0f };
    std::atomic<bool> isPlaying { false };
    std::atomic<int> slotsVersion { 0 };
    std::atomic<int> stateVersion { 0 };
    std::atomic<int> hitsVersion { 0 };
    std::atomic<int> chopsVersion { 0 };
    std::atomic<int> laneParamsVersion { 0 };

    // "Sidechain" is an auxiliary input: hosts offer it as a side-chain, not as the track input.
    bool getPluginHasMainInput() const override { return false; }

private:
    // One host block as the audio callback sees it.
    struct BlockContext
    {
        int numSamples = 0;
        int triggerMode = 0;
        double tempo = 126.0;
        bool playing = false;
        double hostBeat = 0.0;
        double beatsPerSample = 0.0;
        double gridOffset = 0.0;
        bool preview = false;
        int renderedUpTo = 0;
    };

    // The parameters the audio callback reads itself.
    struct CallbackParameters
    {
        ParamRef trigMode, trigThresh, tempo, offset, preview, pattern, buildOn;
    };

    void bindCallbackParameters();
    void detectTransients (const juce::AudioBuffer<float>&, BlockContext&) noexcept;
    void followTransport (const BlockContext&) noexcept;
    void followPreview (BlockContext&) noexcept;
    void applyPendingTransportReactions() noexcept;
    void countReleasedNotes (const juce::MidiBuffer&, const BlockContext&) noexcept;
    void renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, BlockContext&) noexcept;
    void handleMidiEvent (juce::AudioBuffer<float>&, BlockContext&, const ShortMidiMessage&, int position) noexcept;
    void renderSegment (juce::AudioBuffer<float>&, BlockContext&, int end) noexcept;

    // Transport and triggers: audio thread only.
    CallbackParameters callbackParams;
    bool wasPlaying = false;
    double expectedBeat = 0.0;
    double freeBeat = 0.0;
    bool triggered = false;
    double triggerBeat = 0.0;
    int heldNotes = 0;
    bool lastPreview = false;
    int lastPattern = -1;
    bool lastBuildOn = false;
    TransientDetector transientDetector;
    std::atomic<bool> preparedForPlay { false };  // set by the first prepareToPlay
    bool stopWaiting = false;   // a stop that has not reached the engine yet
    bool resyncWaiting = false; // a start or jump that has not reached the engine yet

    // The lane copy of the audio callback: a lane's values are copied again when its edit
    // count moves, and a sweep over all lanes copies a share of the values of each block anyway
    // (two per sample, at least 64, at most a lane), for a writer that did not say so.
    void refreshEngineLanes (int numSamples) noexcept;
    void sweepEngineLanes (int numSamples) noexcept;

    // The engine's parameter record of the audio callback (`blockParams`), taken again only
    // after a write to one of its sources (audio thread only).
    void refreshBlockParams() noexcept;
    uint32_t blockParamsWrites = 0;
    bool blockParamsTaken = false;

    // What the last undo commit saw: the model's fingerprint, the last snapshot and the clean
    // point (held, so an unchanged text is the same buffer), and its answer. A commit that finds
    // all three unchanged answers the same without writing the state text.
    struct CommittedUndo
    {
        UndoFingerprint fingerprint;
        juce::String snapshot, clean;
        bool dirty = false;

        bool stillHolds (const UndoFingerprint& now, const juce::String& lastSnapshot, const juce::String& cleanState) const;
    };
    CommittedUndo committedUndo;
    UndoFingerprint undoFingerprintNow;
    uint32_t copiedLaneEdits[numLanes] {};
    bool engineLanesCopied = false;
    int laneSweepPosition = 0;  // lane x laneSize + index of the sweep's next value

    // MIDI learn and melody capture (audio thread)
    void handleController (int controller, int value) noexcept;
    bool isCapturing() const noexcept;
    void captureNote (double beat, int note, bool isOn) noexcept;
    void endCaptureIfDue (bool hostPlaying, double blockEndBeat) noexcept;

    void bindParameterHandles();
    void takeInitialLanes();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LofterisAudioProcessor)
};
