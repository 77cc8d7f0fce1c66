#pragma once

// A melody roll on a real processor, sized so that the geometry reads in round numbers: a note
// area of 320 x 370 px from (34, 4), 37 rows of 10 px for the pitches -12..24 (pitch p's row is
// y 244 - 10p to 254 - 10p), 20 px per sequencer step, 80 px per beat on a 1-bar melody.
#include "editor/pages/pattern/SeqEditor.h"
#include "processor/LofterisAudioProcessor.h"

#include "../../EditorMouse.h"

#include <vector>

namespace seqkit
{
inline constexpr int rollWidth = 358, rollHeight = 378;

inline float stepX (int step) { return 44.0f + 20.0f * (float) step; }
inline float pitchY (int pitch) { return 249.0f - 10.0f * (float) pitch; }
inline float beatX (double beat, double span = 4.0) { return 34.0f + (float) (beat / span * 320.0); }

inline const juce::ModifierKeys ctrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

struct Roll
{
    LofterisAudioProcessor processor;
    SeqEditor roll { processor };
    int changes = 0;

    Roll()
    {
        roll.setSize (rollWidth, rollHeight);
        roll.onChange = [this] { ++changes; };
        processor.setParam ("seqOn", 1.0f);
        processor.setParam ("seqLen", 16.0f);
    }

    // Sequence mode with every step at 0 and one-shot hits on the given sixteenths.
    void sequence (std::vector<int> hitSteps)
    {
        processor.setParam ("seqMode", 0.0f);
        std::vector<lft::Hit> hits;
        for (int s : hitSteps)
            hits.push_back ({ s * 0.25, 0.0, 1.0f, 0.0 });
        processor.setHitEvents (std::move (hits));
        for (int i = 0; i < SeqEditor::numSteps; ++i)
            processor.seqSteps[i].store (0);
    }

    // Melody mode with these notes.
    void melody (int bars, std::vector<lft::Note> notes)
    {
        processor.setParam ("seqMode", 1.0f);
        processor.setNoteEvents ({ bars, std::move (notes) });
    }

    std::vector<int> steps() const
    {
        std::vector<int> v;
        for (const auto& s : processor.seqSteps)
            v.push_back (s.load());
        return v;
    }

    std::vector<lft::Note> notes() const
    {
        return processor.notes != nullptr ? processor.notes->notes : std::vector<lft::Note> {};
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = editortest::left)
    {
        down = at;
        roll.mouseDown (editortest::mouseAt (roll, at, at, mods, false));
    }
    void dragTo (juce::Point<float> at, juce::ModifierKeys mods = editortest::left)
    {
        roll.mouseDrag (editortest::mouseAt (roll, at, down, mods, true));
    }
    void release (juce::Point<float> at)
    {
        roll.mouseUp (editortest::mouseAt (roll, at, down, {}, true));
    }

    juce::Point<float> down;
};
} // namespace seqkit
