#pragma once

#include <cstdint>
#include <vector>

// Immutable pattern records shared between the processor, the engine and the editor.
// They are built on the message thread and handed to the engine under the engine lock.
namespace lft
{
struct Hit
{
    double beat = 0.0;      // from the start of the build
    double length = 0.0;    // spacing to the next hit, written when the list is finalised
    float velocity = 0.0f;  // 0..1
    double hold = 0.0;      // beats the voice is held; 0 plays the sample out
};

struct Note
{
    double start = 0.0;   // beats from the start of the melody
    double length = 0.0;  // beats
    int32_t pitch = 0;    // semitones, -24..24
};

struct ChopStep
{
    uint8_t action[8] {};   // one chop action code per row 0..4; 0 = none
    float threshold = 0.0f; // above 0: acts only once the chop amount reaches it
};

struct CustomPattern
{
    int32_t pattern = -1;
    int32_t bars = 0;
    std::vector<Hit> hits; // sorted by beat
};

struct ChopPattern
{
    int32_t bars = 8;
    int32_t preset = 0;
    int32_t seed = 1;
    std::vector<ChopStep> steps; // one per sixteenth note
};

struct NotePattern
{
    int32_t bars = 1;
    std::vector<Note> notes; // sorted by start
};
} // namespace lft
