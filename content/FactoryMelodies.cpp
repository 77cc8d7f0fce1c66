/*
 * Builds the factory melodies as note patterns. melodyPattern switches on the type and sets the
 * bar count and the notes, either from an inline list or from one of two generators.
 * melodyPresetNames wraps the name table, so a name's index is the type that plays it. Each note
 * reads as a start and a length in beats, where 0.25 is a sixteenth, followed by a semitone
 * offset, where 12 is an octave.
 */
#include "content/FactoryMelodies.h"

namespace
{
constexpr const char* melodyNames[numFactoryMelodies] = {
    "Minor Hook", "Long Notes (2 bars)", "Afro Call (2 bars)", "Techno Stabs", "Rising Arp",
    "Melodic Lead (2 bars)", "Offbeat Bass", "Trance Run", "Deep Chord Hits", "Octave Bounce",
};

// Sixteen sixteenth notes through a scale; the second eight sound an octave higher.
template <size_t n>
std::vector<lft::Note> sixteenthRun (const int (&scale)[n])
{
    constexpr double sixteenth = 0.25;
    constexpr int halfway = 8;
    std::vector<lft::Note> notes;
    for (int i = 0; i < 16; ++i)
        notes.push_back ({ i * sixteenth, sixteenth, scale[(size_t) i % n] + 12 * (i / halfway) });
    return notes;
}

std::vector<lft::Note> octaveBounce()
{
    std::vector<lft::Note> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ i * 0.5, 0.25, i % 2 == 0 ? 0 : 12 });
    return notes;
}
} // namespace

lft::NotePattern melodyPattern (int type)
{
    lft::NotePattern m;
    // Cases 0..8 match the first nine names. The default covers type 9 and every out-of-range
    // type, so any int gives a pattern.
    switch (type)
    {
        case 0:
            m.bars = 1;
            // A bar spans four beats here: the last note, 3.5 + 0.5, ends on beat 4 of the single
            // bar, and the two-bar lists run to beat 8.
            m.notes = { { 0, 0.5, 0 }, { 0.75, 0.25, 3 }, { 1.5, 0.5, 7 }, { 2.5, 0.5, 10 }, { 3, 0.5, 7 }, { 3.5, 0.5, 3 } };
            break;
        case 1:
            m.bars = 2;
            m.notes = { { 0, 2, 0 }, { 2, 2, 3 }, { 4, 2, 7 }, { 6, 2, 5 } };
            break;
        case 2:
            m.bars = 2;
            m.notes = { { 0, 0.75, 0 }, { 0.75, 0.75, 3 }, { 1.5, 0.5, 5 }, { 3, 0.5, 3 },
                        { 4, 0.75, 7 }, { 4.75, 0.75, 5 }, { 5.5, 0.5, 3 }, { 7, 0.5, 0 } };
            break;
        case 3:
            m.bars = 1;
            m.notes = { { 0, 0.25, 0 }, { 0.75, 0.25, 0 }, { 1.5, 0.25, 10 }, { 2.25, 0.25, 7 },
                        { 3, 0.25, 0 }, { 3.5, 0.25, 12 } };
            break;
        case 4:
        {
            static constexpr int minorTriad[] = { 0, 3, 7, 12 };
            m.bars = 1;
            m.notes = sixteenthRun (minorTriad);
            break;
        }
        case 5:
            m.bars = 2;
            m.notes = { { 0, 0.5, 12 }, { 0.5, 0.5, 15 }, { 1, 1, 14 }, { 2, 0.5, 10 }, { 2.5, 1.5, 12 },
                        { 4, 0.5, 7 }, { 4.5, 0.5, 10 }, { 5, 1, 12 }, { 6, 0.5, 15 }, { 6.5, 1.5, 14 } };
            break;
        case 6:
            m.bars = 1;
            m.notes = { { 0.5, 0.4, 0 }, { 1.5, 0.4, 0 }, { 2.5, 0.4, 0 }, { 3.5, 0.4, 3 } };
            break;
        case 7:
        {
            static constexpr int naturalMinor[] = { 0, 2, 3, 5, 7, 8, 10, 12 };
            m.bars = 1;
            m.notes = sixteenthRun (naturalMinor);
            break;
        }
        case 8:
            m.bars = 2;
            m.notes = { { 0, 0.5, 0 }, { 1.5, 0.5, 0 }, { 2.5, 0.5, -2 }, { 4, 0.5, 3 }, { 5.5, 0.5, 3 }, { 6.5, 0.5, 5 } };
            break;
        default:
            m.bars = 1;
            m.notes = octaveBounce();
            break;
    }
    return m;
}

juce::StringArray melodyPresetNames()
{
    // numFactoryMelodies also sizes melodyNames, so the name count and the pattern types stay in
    // step.
    return juce::StringArray (melodyNames, numFactoryMelodies);
}
