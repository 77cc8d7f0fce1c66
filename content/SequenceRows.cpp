/*
 * Defines the sequencer's pitch-pattern table and two readers of it. Each row pairs a name with
 * its step values; 0 is the base, and the rows shown range from −12 to 24. seqPatternRow returns a
 * copy of one row, clamping the row index. melodyPatternNames lists the names in table order, so a
 * position in that list is a row index for seqPatternRow. "Off" and "Fixed Note" hold the same
 * all-zero steps and differ only in name.
 */
#include "content/SequenceRows.h"

#include <algorithm>

// The "3-3-2" rows hold non-zero values only at steps 0, 3, 6, 8, 11 and 14, which are the starts
// of 3 + 3 + 2 groups in each half of the sixteen steps.
const SeqPitchRow seqPitchPatterns[numSeqRows] {
    { "Off",                 {   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0 } },
    { "Fixed Note",          {   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0 } },
    { "Octave Bounce",       {   0,  12,   0,  12,   0,  12,   0,  12,   0,  12,   0,  12,   0,  12,   0,  12 } },
    { "Minor Arp Up",        {   0,   3,   7,  12,   0,   3,   7,  12,   0,   3,   7,  12,   0,   3,   7,  12 } },
    { "Minor Arp Down",      {  12,   7,   3,   0,  12,   7,   3,   0,  12,   7,   3,   0,  12,   7,   3,   0 } },
    { "Pendulum",            {   0,   3,   7,  10,  12,  10,   7,   3,   0,   3,   7,  10,  12,  10,   7,   3 } },
    { "Pedal Arp",           {   0,  12,   7,  12,   0,  12,   8,  12,   0,  12,   7,  12,   0,  15,  12,  10 } },
    { "Fifths",              {   0,   7,   0,   7,  12,   7,   0,   7,   0,   7,   0,   7,  12,   7,   0,   7 } },
    { "Afro Steps",          {   0,   7,   3,   7,   0,   7,   5,   3,   0,   7,   3,   7,  10,   7,   5,   3 } },
    { "Rising Thirds",       {   0,   3,   5,   7,  10,  12,  15,  12,  10,   7,   5,   3,   0,   3,   5,   7 } },
    { "Trance Arp",          {   0,   7,  12,   7,   3,   7,  12,   7,  -2,   5,  10,   5,   0,   7,  12,  15 } },
    { "Dark Rolling",        {   0,   0,  12,   0,   0,  10,   0,   0,  12,   0,   0,   7,   0,   0,  10,   0 } },
    { "3-3-2 Rise",          {   0,   0,   0,   3,   0,   0,   7,   0,  12,   0,   0,  10,   0,   0,   7,   0 } },
    { "3-3-2 Fall",          {  12,   0,   0,  10,   0,   0,   7,   0,   5,   0,   0,   3,   0,   0,   0,   0 } },
    { "3-3-2 Call",          {   0,   0,   0,   0,   0,   0,   7,   0,   0,   0,   0,   0,   0,   0,  10,   0 } },
    { "3-3-2 Dorian",        {   0,   0,   0,   5,   0,   0,   9,   0,   7,   0,   0,   5,   0,   0,   2,   0 } },
    { "3-3-2 Octave Hook",   {   0,   0,   0,  12,   0,   0,   7,   0,   0,   0,   0,  12,   0,   0,  15,   0 } },
    { "Minor Pluck",         {   0,   0,   7,   0,   3,   0,   7,  10,   0,   0,   7,   0,  12,  10,   7,   3 } },
    { "Octave Climb",        {   0,  12,   0,  12,   3,  15,   3,  15,   5,  17,   5,  17,   7,  19,   7,  19 } },
    { "Tech Stab Hook",      {   0,   0,   0,  10,   0,   0,   7,   0,   0,   0,   0,  10,   0,   0,  12,   0 } },
    { "Melodic Techno Arp",  {   0,   7,  12,  15,   0,   7,  12,  15,  -2,   5,  10,  14,  -2,   5,  10,  14 } },
    { "Progressive Rise",    {   0,   3,   7,   0,   3,   7,   0,   3,   7,   0,   3,   7,  12,  15,  19,  24 } },
    { "Phrygian",            {   0,   1,   0,   7,   0,   1,   0,   5,   0,   1,   0,   7,   8,   7,   5,   1 } },
    { "Arabic Hook",         {   0,   1,   4,   5,   7,   5,   4,   1,   0,   1,   4,   5,   7,   8,   7,   5 } },
    { "Afro House Hook",     {   0,   0,   3,   0,   5,   0,   3,   0,   7,   0,   5,   0,   3,   0,   0,   0 } },
    { "Sus Pluck",           {   0,   5,   7,  12,   0,   5,   7,  12,   0,   5,   7,  14,   0,   5,   7,  12 } },
    { "Major Lift",          {   0,   4,   7,  12,   0,   4,   7,  12,   2,   5,   9,  14,   4,   7,  11,  16 } },
    { "Call & Response",     {   0,   0,   3,   5,   0,   0,   0,   0,   7,   0,   5,   3,   0,   0,   0,   0 } },
    { "Trance Gate Arp",     {   0,  12,   7,  12,   0,  12,   7,  12,  -4,   8,   3,   8,  -2,  10,   5,  10 } },
    { "Bassline Octaves",    {   0,   0,  12,   0,   0,  12,   0,  10,   0,   0,  12,   0,   0,  12,  15,  12 } },
    { "Descending Run",      {  24,  22,  19,  17,  15,  12,  10,   7,   5,   3,   0,  -2,  -5,  -7,  -9, -12 } },
    { "Pentatonic Run",      {   0,   3,   5,   7,  10,  12,  10,   7,   5,   3,   0,   3,   5,   7,  10,  15 } },
    { "Deep Minor Seventh",  {   0,   3,   7,  10,   7,   3,   0,  10,   0,   3,   7,  10,  14,  10,   7,   3 } },
};

std::array<int, numSeqSteps> seqPatternRow (int row)
{
    // Out-of-range rows are clamped rather than refused: −1 reads "Off", and any index past the
    // end reads the last row.
    const auto& source = seqPitchPatterns[std::clamp (row, 0, numSeqRows - 1)].steps;
    std::array<int, numSeqSteps> steps {};
    // Copied into a std::array, so the caller gets a value it can change without touching the
    // table.
    std::copy (std::begin (source), std::end (source), steps.begin());
    return steps;
}

juce::StringArray melodyPatternNames()
{
    juce::StringArray names;
    // Names are kept in table order, so names[k] describes seqPatternRow(k).
    for (const auto& row : seqPitchPatterns)
        names.add (row.name);
    return names;
}
