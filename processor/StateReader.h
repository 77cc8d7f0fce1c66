#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class LofterisAudioProcessor;

// How the state reader takes values out of a state element, shared with the layout
// migrations. Readers of stored text never fail: a missing attribute takes its fallback,
// and nothing that is not a finite number passes into the model.

// Integers: white space, a sign, then digits up to the first other character ("3.9" reads 3);
// no digits read as 0. Held to the 32-bit range.
int readStateInt (const juce::String& text);
int readStateInt (const juce::XmlElement& state, juce::StringRef attribute, int fallback);

// Booleans: true when the first character after white space is 1, t, T, y or Y.
bool readStateBool (const juce::String& text);
bool readStateBool (const juce::XmlElement& state, juce::StringRef attribute, bool fallback);

// Numbers: the framework's reader (a field that is not a number reads as 0); a value that
// is not finite also reads as 0.
double readStateNumber (const juce::String& text);

// The value of the first child (of any tag) whose id attribute is `id`: 0 when that child has
// no value; absent when no child has that id or its value is not finite.
std::optional<float> readParamValue (const juce::XmlElement& state, const juce::String& id);

// Whether an element is a state element at all (its tag), before anything of it is applied.
bool isStateElement (const juce::XmlElement& element);

// The current plain value of a parameter; absent when the tree holds no such id.
std::optional<float> parameterValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id);

// Fills a lane from a stored list. Two or more values are spread over the lane's 1024 points
// (longer lists thinned, shorter ones held stepwise), each clamped to 0..1. With fewer, the
// lanes with a switch rest at their old-layout value (0.5 for pitch and pan, else 1.0) and the
// others keep what they hold.
void readLaneList (LofterisAudioProcessor& processor, int lane, const juce::String& text);

// Lane LFOs from the "laneLfos" text, "key:on:sync:shape:rate:depth" entries joined by ",",
// each optionally followed by ":ramp:rateTo". With `unboundOnly`, only the lanes whose LFO has
// no parameter take their entry (the parameters carry the others); such a lane without an
// entry goes back to the LFO a new instance starts with.
void readLaneLfoEntries (LofterisAudioProcessor& processor, const juce::String& text, bool unboundOnly);

// Whether that text holds an entry that the reader takes for a lane.
bool laneLfoEntriesName (const juce::String& text, int lane);

// The pattern attributes as the reader takes them, shared with the lock restore: hits
// ("pattern;bars;hits", anything else clears the custom hits), chops and the melody.
void readHits (LofterisAudioProcessor& processor, const juce::String& text);
void readChops (LofterisAudioProcessor& processor, const juce::String& text);
void readNotes (LofterisAudioProcessor& processor, const juce::String& text);

// Puts the sound or file that a slot reference names into the slot. A reference that cannot
// be loaded (a missing or unreadable file, anything but a regular file, an unknown sound)
// leaves the slot silent but keeps the reference, so the next save still names it; an empty
// or unknown kind of reference empties the slot.
void restoreSlotReference (LofterisAudioProcessor& processor, int slot, const juce::String& reference);
