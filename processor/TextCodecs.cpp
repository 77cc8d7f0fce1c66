/*
 * Writes and reads the text forms of number lists, hits, melodies and chop patterns. Every writer
 * formats numbers through fixed, which uses std::to_chars, so the output does not depend on the
 * locale. The readers build on split, readNumber and readInteger: they never fail, turn non-finite
 * numbers into 0, and saturate or clamp integers. Each parse builds a fresh record and returns it
 * through a shared pointer; a chop text with fewer than three fields gives none.
 */
#include "processor/TextCodecs.h"

#include "content/FactoryMelodies.h"
#include "engine/ChopPatterns.h"
#include "processor/ModelConstants.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// This is the upper bound for a chop pattern's bars; the steps vector is sized from it.
constexpr int maxChopBars = 32;
constexpr int minPitch = -24;
constexpr double minWrittenHold = 1e-6;

// Splits at every `separator`, keeping empty fields; an empty text gives no field. One pass
// over the text: stored lists can be long.
std::vector<juce::String> split (const juce::String& text, juce::juce_wchar separator)
{
    std::vector<juce::String> fields;
    // An empty text gives no fields, while "," gives two empty fields.
    if (text.isEmpty())
        return fields;

    auto start = text.getCharPointer();
    // Each separator or the terminator closes the field from start up to p. "a,,b" gives "a", ""
    // and "b"; "a," gives "a" and "".
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c != separator && c != 0)
            continue;

        fields.emplace_back (start, p);
        if (c == 0)
            return fields;
        start = p + 1;
    }
}

// Fixed notation, rounded to nearest, sign kept, independent of the host's locale and
// exact at any magnitude (the longest double takes 309 digits before the point).
juce::String fixed (double value, int decimals)
{
    // 340 characters hold 309 integer digits plus sign, point and the up-to-four decimals used
    // here.
    std::array<char, 340> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(),
                                       std::isfinite (value) ? value : 0.0, std::chars_format::fixed, decimals);
    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

// The framework's reader: leading white space skipped, no number reads as 0. It also
// accepts "nan" and "inf", which must not pass into a record.
double readNumber (const juce::String& field)
{
    const double value = field.getDoubleValue();
    return std::isfinite (value) ? value : 0.0;
}

float readFloat (const juce::String& field)
{
    // A finite double can still overflow the cast: "1e300" becomes an infinite float and so reads
    // as 0.
    const auto value = (float) readNumber (field);
    return std::isfinite (value) ? value : 0.0f;
}

// White space, an optional sign, then digits up to the first other character; no digits
// read as 0. Values too large for 64 bits stop at the 64-bit limits.
int64_t readInteger (const juce::String& field)
{
    auto p = field.getCharPointer().findEndOfWhitespace();

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    constexpr uint64_t limit = (uint64_t) std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    // The magnitude saturates at limit + 1 and stays there, which leaves room for the int64
    // minimum. "-9223372036854775808" reaches limit + 1 and returns the minimum; the same digits
    // without a sign return the maximum.
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude > limit / 10 ? limit + 1 : std::min (magnitude * 10 + (uint64_t) (*p - '0'), limit + 1);

    if (negative)
        return magnitude > limit ? std::numeric_limits<int64_t>::min() : -(int64_t) magnitude;
    return (int64_t) std::min (magnitude, limit);
}

int32_t readInt32 (const juce::String& field)
{
    // A value outside the 32-bit range is pinned to its end, so "5000000000" reads 2147483647.
    return (int32_t) std::clamp<int64_t> (readInteger (field), std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max());
}

int32_t readClamped (const juce::String& field, int lowest, int highest)
{
    return (int32_t) std::clamp<int64_t> (readInteger (field), lowest, highest);
}

template <typename Item, typename Writer>
juce::String joined (const std::vector<Item>& items, Writer&& write)
{
    juce::StringArray parts;
    parts.ensureStorageAllocated ((int) items.size());
    for (const auto& item : items)
        parts.add (write (item));
    return parts.joinIntoString (",");
}

juce::String noteText (const lft::Note& note)
{
    return fixed (note.start, 4) + ":" + fixed (note.length, 4) + ":" + juce::String (note.pitch);
}

void applyChopCell (const juce::String& cell, lft::ChopPattern& pattern)
{
    const auto parts = split (cell, ':');
    if (parts.size() != 3)
        return;

    const auto step = readInteger (parts[0]);
    // Only steps inside the pattern's bars * stepsPerBar are accepted; cells beyond that are
    // dropped.
    if (step < 0 || step >= (int64_t) pattern.steps.size())
        return;

    auto& target = pattern.steps[(size_t) step];
    // The action is held to 0..numChopActions. An action whose row is negative changes no row, but
    // the threshold below is still set.
    const int action = readClamped (parts[1], 0, numChopActions);
    if (const int row = chopActionRow (action); row >= 0)
        target.action[row] = (uint8_t) action;
    target.threshold = readFloat (parts[2]);
}
} // namespace

juce::String floatListText (const std::function<float (int)>& sampler, int count)
{
    juce::StringArray values;
    // A negative count reserves nothing and writes no values, giving an empty text.
    values.ensureStorageAllocated (std::max (count, 0));
    for (int i = 0; i < count; ++i)
        values.add (fixed (sampler (i), 3));
    return values.joinIntoString (",");
}

std::vector<float> parseFloatList (const juce::String& text)
{
    std::vector<float> values;
    for (const auto& field : split (text, ','))
        values.push_back (readFloat (field));
    return values;
}

juce::String hitsText (const std::vector<lft::Hit>& hits)
{
    return joined (hits, [] (const lft::Hit& hit) {
        auto record = fixed (hit.beat, 4);
        // The hold and its ":" are written only above 1e-6, so a hit without a hold stays a bare
        // beat.
        if (hit.hold > minWrittenHold)
            record << ":" << fixed (hit.hold, 4);
        return record;
    });
}

std::vector<lft::Hit> parseHits (const juce::String& text)
{
    std::vector<lft::Hit> hits;
    for (const auto& field : split (text, ','))
    {
        lft::Hit hit;
        // "1.5:0.25" gives beat 1.5 and hold 0.25. "2" gives beat 2 and leaves the hold as the Hit
        // was constructed.
        hit.beat = readNumber (field.upToFirstOccurrenceOf (":", false, false));
        if (field.containsChar (':'))
            hit.hold = readNumber (field.fromFirstOccurrenceOf (":", false, false));
        hits.push_back (hit);
    }
    return hits;
}

juce::String notesText (const lft::NotePattern& melody)
{
    return juce::String (melody.bars) + ";" + joined (melody.notes, noteText);
}

std::shared_ptr<lft::NotePattern> parseNotes (const juce::String& text)
{
    // Starting from factory melody 0 makes an empty text return that melody whole. Otherwise only
    // bars and notes are replaced.
    auto melody = std::make_shared<lft::NotePattern> (melodyPattern (0));
    if (text.isEmpty())
        return melody;

    melody->notes.clear();
    // A text without ";" is read whole as bars and yields no notes, so "2" gives two bars and an
    // empty melody.
    melody->bars = readClamped (text.upToFirstOccurrenceOf (";", false, false), 1, maxMelodyBars);

    for (const auto& field : split (text.fromFirstOccurrenceOf (";", false, false), ','))
    {
        const auto parts = split (field, ':');
        // A note without exactly three ":" fields is skipped, not read with defaults.
        if (parts.size() != 3)
            continue;

        lft::Note note;
        note.start = readNumber (parts[0]);
        // The length is raised to at least shortestNote, so a zero or negative length still gives
        // a playable note.
        note.length = std::max (readNumber (parts[1]), shortestNote);
        note.pitch = readClamped (parts[2], minPitch, maxPitch);
        melody->notes.push_back (note);
    }
    return melody;
}

juce::String chopPatternText (const lft::ChopPattern& pattern)
{
    juce::StringArray cells;
    for (size_t i = 0; i < pattern.steps.size(); ++i)
    {
        const auto& step = pattern.steps[i];
        // Only the first numChopRowsUsed rows are written, one cell per nonzero action. Each cell
        // repeats the step's threshold, and a step without actions writes nothing.
        for (int row = 0; row < numChopRowsUsed; ++row)
            if (step.action[row] != 0)
                cells.add (juce::String ((juce::int64) i) + ":" + juce::String ((int) step.action[row]) + ":"
                           + fixed (step.threshold, 3));
    }

    // The seed is written unsigned, so a seed of -1 appears as 4294967295.
    return juce::String (pattern.bars) + ";" + juce::String (pattern.preset) + ";"
           + juce::String ((uint32_t) pattern.seed) + ";" + cells.joinIntoString (",");
}

std::shared_ptr<lft::ChopPattern> parseChopPattern (const juce::String& text)
{
    const auto fields = split (text, ';');
    if (fields.size() < 3)
        return {};

    auto pattern = std::make_shared<lft::ChopPattern>();
    pattern->bars = readClamped (fields[0], 1, maxChopBars);
    pattern->preset = readInt32 (fields[1]);
    // The value is narrowed through unsigned types so the unsigned text round-trips: 4294967295
    // and "-1" both give -1. Larger values wrap modulo 2^32.
    pattern->seed = (int32_t) (uint32_t) (uint64_t) readInteger (fields[2]);
    // Every step starts as a default ChopStep; the cells that follow set only the steps they name.
    pattern->steps.assign ((size_t) pattern->bars * stepsPerBar, lft::ChopStep {});

    if (fields.size() > 3)
        for (const auto& cell : split (fields[3], ','))
            applyChopCell (cell, *pattern);

    return pattern;
}
