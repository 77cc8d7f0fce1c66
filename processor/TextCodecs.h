#pragma once

#include "engine/PatternRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// The text forms of the lists stored inside XML attributes: number lists, hit lists,
// melodies and chop patterns. One writer and one reader per form; all of them depend on
// nothing but their arguments.
//
// Numbers are written in fixed notation with a set number of decimals, sign kept ("-0.000").
// Readers never fail: a field that is not a number reads as 0, and so does a number that is
// not finite ("nan", "inf", or too large for its field), so no such value reaches a record.
// Lists split at their separator keep empty fields; an empty text has no field at all.

// "0.500,-0.333": sampler(0) .. sampler(count - 1), three decimals each.
juce::String floatListText (const std::function<float (int)>& sampler, int count);
std::vector<float> parseFloatList (const juce::String& text);

// "0.0000,1.5000:0.2500": each hit's beat, and ":" and its hold when the hold is above 1e-6.
juce::String hitsText (const std::vector<lft::Hit>& hits);
// Beat and hold only, in the text's order; length and velocity are left 0.
std::vector<lft::Hit> parseHits (const juce::String& text);

// "2;1.0000:0.5000:-3": bars ";" then start:length:pitch per note.
juce::String notesText (const lft::NotePattern& melody);
// Never empty: an empty text gives the first factory melody.
std::shared_ptr<lft::NotePattern> parseNotes (const juce::String& text);

// "8;3;4294967295;2:12:0.500": bars;preset;unsigned seed; then step:action:threshold per action.
juce::String chopPatternText (const lft::ChopPattern& pattern);
// Empty when the text has fewer than three ";" fields.
std::shared_ptr<lft::ChopPattern> parseChopPattern (const juce::String& text);
