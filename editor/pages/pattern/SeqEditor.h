#pragma once

#include "editor/Fonts.h"
#include "engine/PatternRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The pitch editor of the hits, with two faces chosen by "seqMode": a 16-step sequencer (each
// step a semitone offset, editable only where the hit pattern has a hit on that sixteenth) and
// a piano roll of the free melody notes. Both share one pitch axis with a small keyboard at the
// left, and the roll takes a MIDI file dropped on it as the melody. It keeps no model: steps and
// notes are read from the processor and every edit goes back through its setters. The owner
// repaints it when the state or the build position changes. Message thread only.
class SeqEditor : public juce::Component,
                  public juce::FileDragAndDropTarget
{
public:
    // The gesture under way.
    enum DragMode { none = 0, setStep = 1, moveStep = 2, moveNote = 3, resizeNote = 4, eraseNotes = 5 };

    explicit SeqEditor (LofterisAudioProcessor& processor);
    ~SeqEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Exactly one file that is not a folder.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Called after an edit that the owner should show elsewhere.
    std::function<void()> onChange;
    // The note grid in beats: where new notes start and moves and resizes snap.
    double grid = 0.25;

    // Geometry, in component pixels and beats.
    juce::Rectangle<float> noteArea() const;
    bool isMelodyMode() const;
    // Chooses the face (0 steps, 1 melody) and switches the sequencer on: each of the two
    // parameters moves as a host gesture of its own.
    void chooseMode (int mode);
    // The lowest and highest pitch shown: at least -12..24, widened to every value shown.
    juce::Range<int> pitchRange() const;
    float rowHeight() const;
    float rowTop (int pitch) const;
    int pitchAt (float y) const;
    // The beats across the note area: one bar of sixteenths in sequence mode, the melody's
    // length in melody mode.
    double span() const;
    // The melody's bars in beats, or the step count in beats when there is no melody (the
    // sequence mode's loop).
    double melodySpan() const;
    double beatAt (float x) const;
    float xOf (double beat) const;
    // The note drawn under a point (the last one wins), -1 for none; onEdge tells that the
    // point lies in its resize zone.
    int noteHitTest (juce::Point<float> position, bool& onEdge) const;
    // The first note within a semitone and 6 px of a point, -1 for none: the eraser's test.
    int noteAt (juce::Point<float> position) const;

    int getDragMode() const noexcept { return dragMode; }
    int getSelected() const noexcept { return selected; }

    static constexpr float keyboardWidth = 34.0f;
    static constexpr float areaTop = 4.0f;
    static constexpr int numSteps = 16;

private:
    struct Shown;
    Shown shown() const;
    std::shared_ptr<const lft::NotePattern> melody() const;
    int stepCount() const;
    int stepAt (float x) const;
    bool hasNoteArea() const;
    double snappedGrid() const;
    void changed();
    void writeStep (int step, int semitones);

    void pressSequence (const juce::MouseEvent& e);
    void dragSequence (const juce::MouseEvent& e);
    void pressMelody (const juce::MouseEvent& e);
    void dragMelody (const juce::MouseEvent& e);
    void removeNote (int index);

    void paintRows (juce::Graphics& g, const Shown& s) const;
    void paintBeatLines (juce::Graphics& g, const Shown& s) const;
    void paintNotes (juce::Graphics& g, const Shown& s, double playBeat) const;
    void paintSteps (juce::Graphics& g, const Shown& s, int playStep) const;

    LofterisAudioProcessor& processor;
    int dragMode = none;
    int selected = -1;
    int pitchAtPress = 0;
    double grabOffset = 0.0;
    lft::NotePattern snapshot;
    // Keeps the embedded faces alive between paints.
    ui::TypefaceHold typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqEditor)
};
