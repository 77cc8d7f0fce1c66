// The keys: piano chords from stretched partial series, an FM electric piano, a drawbar organ and
// struck modal bars.

#include "content/SynthKit.h"
#include "content/recipes/ToneRecipes.h"

namespace recipes
{
namespace
{
using namespace synth;

// Piano partials: a slightly stretched series, up to this many per note.
constexpr int pianoPartials = 16;
// Partial m sits at m·f·√(1 + 0.0004 m²). The 16th is therefore √1.1024 ≈ 1.05, about 5% sharp of
// 16f.
constexpr double pianoStretch = 0.0004;
constexpr double pianoRolloff = 1.15;
// Notes 48 and above use the 1.4 s decay base, lower notes 2.2 s.
constexpr double pianoHighNoteDecay = 1.4, pianoLowNoteDecay = 2.2; // s, split above note 47
constexpr int pianoLowestHighNote = 48;
constexpr double pianoOffsetScale = 6.283; // a raw draw turned into a phase offset
constexpr double hammerHz = 900.0, hammerSeconds = 0.01, hammerLevel = 0.25;

double highestPartialHz (double sampleRate)
{
    // Partials at or above this limit are dropped. At 48 kHz it is 21.6 kHz.
    return 0.45 * sampleRate;
}

struct PianoSound
{
    std::vector<int> notes;
    // `upper` scales every partial except the fundamental.
    double duration, upper;
};

const PianoSound& pianoSound (int sound)
{
    static const PianoSound sounds[] = {
        { { 60 }, 1.6, 0.8 },               // Piano C
        { { 48 }, 2.0, 0.7 },               // Piano Low C
        { { 57, 60, 64, 69 }, 1.8, 0.7 },   // Piano Chord Minor
        { { 53, 57, 60, 64 }, 1.8, 0.7 },   // Piano Chord Maj7
        { { 55, 57, 62, 67 }, 1.8, 0.75 },  // Piano Chord Sus2
    };
    // Sounds 20..24 pick the rows in order. Other sounds clamp to the first or last row.
    return sounds[(size_t) juce::jlimit (0, 4, sound - 20)];
}

struct Mode
{
    // A default-constructed Mode has ratio 0 and is skipped.
    double ratio, level, decay; // decay in s; a ratio of 0 is no mode
};

struct ModalSound
{
    double duration, baseHz;
    Mode modes[4];
};

constexpr ModalSound modalSounds[] = {
    { 2.2, 523.25, { { 1, 1, 1.6 }, { 2.76, 0.6, 0.9 }, { 5.4, 0.35, 0.5 }, { 8.93, 0.2, 0.25 } } }, // Bell
    { 0.6, 329.63, { { 1, 1, 0.35 }, { 3.93, 0.3, 0.08 }, { 9.94, 0.12, 0.03 }, {} } },              // Marimba
    { 1.2, 440.0, { { 1, 1, 0.9 }, { 5.4, 0.35, 0.12 }, { 9.2, 0.15, 0.05 }, {} } },                 // Kalimba
};
} // namespace

// Collects every partial of every note into one bank, prepares it, then renders in stretches.
// Hammer noise is added equally to both channels before the shared envelope.
void renderPiano (lft::SampleData& sample, const std::vector<int>& notes, double duration, double upper,
                  juce::Random& noise)
{
    const double sr = sample.sampleRate;
    const int length = sizeAudio (sample, 2, duration);
    const auto count = notes.size();

    PartialBank partials;
    for (size_t j = 0; j < count; ++j)
    {
        // Notes are spread from -0.5 to 0.5 in list order. With four notes the pans are -0.5,
        // -1/6, 1/6 and 0.5, and the left gains run 0.7 down to 0.4. A single note is centred.
        const double pan = count >= 2 ? (double) j / (double) (count - 1) - 0.5 : 0.0;
        const double f = midiToHz (notes[j]);
        const double decayBase = notes[j] >= pianoLowestHighNote ? pianoHighNoteDecay : pianoLowNoteDecay;

        for (int m = 1; m <= pianoPartials; ++m)
        {
            const double fm = m * f * std::sqrt (1.0 + pianoStretch * m * m);
            // Stretched frequencies rise with m, so the first partial over the limit ends that
            // note's series.
            if (fm > highestPartialHz (sr))
                break;
            const double amplitude = std::pow ((double) m, -pianoRolloff) * (m == 1 ? 1.0 : upper)
                                     * (1.0 + 0.3 * std::sin (1.7 * m));
            // One draw per partial, taken before any hammer noise, so the chord's size shifts the
            // hammer's noise.
            const double offset = pianoOffsetScale * rawDraw (noise);
            // Higher partials die faster. For m = 1 on a high note, 1.4/1.45 ≈ 0.97 s.
            partials.add (fm, amplitude, offset, decayBase / (1.0 + 0.45 * m), 0.55 - 0.3 * pan, 0.55 + 0.3 * pan);
        }
    }

    // Must come after the last add and before addRange.
    partials.prepare (sr);

    // Stretches of one anchor spacing keep the temporaries small.
    constexpr int stretch = PartialBank::anchorSpacing;
    std::array<double, stretch> left {}, right {};
    const auto hammerFilter = svfCoefficients (std::min (highestPartialHz (sr), hammerHz), 1.0 / 0.7, sr);
    SvfState hammer;
    auto* outLeft = sample.audio.getWritePointer (0);
    auto* outRight = sample.audio.getWritePointer (1);

    for (int begin = 0; begin < length; begin += stretch)
    {
        const int stretchLength = std::min (stretch, length - begin);
        // The temporaries are cleared each stretch because addRange adds into them. The final
        // stretch may be shorter than anchorSpacing.
        left.fill (0.0);
        right.fill (0.0);
        partials.addRange (left.data(), right.data(), begin, stretchLength);

        for (int k = 0; k < stretchLength; ++k)
        {
            const int i = begin + k;
            const double t = i / sr;
            svfStep (hammer, nextNoise (noise), hammerFilter);
            const double n = hammerLevel * hammer.low * decay (t, hammerSeconds);
            const double envelope = attack (t, 0.002) * release (t, duration, 0.08);
            outLeft[i] = (float) ((left[(size_t) k] + n) * envelope);
            outRight[i] = (float) ((right[(size_t) k] + n) * envelope);
        }
    }
}

void renderPianoSound (lft::SampleData& sample, int sound, juce::Random& noise)
{
    const auto& piano = pianoSound (sound);
    renderPiano (sample, piano.notes, piano.duration, piano.upper, noise);
}

// A sine tine over a body whose FM index falls away, with a slow tremolo panned across the pair.
void renderElectricPiano (lft::SampleData& sample, int, juce::Random&)
{
    constexpr double f0 = 261.63;
    renderStereo (sample, 1.4, [] (double t) {
        const double a = twoPi * f0 * t;
        // g swings between 0.85 and 1.15. Left gets 2 − g and right gets g, so the pair always
        // sums to 2u.
        const double g = 1.0 + 0.15 * std::sin (twoPi * 4.5 * t);
        const double tine = 0.25 * std::sin (14.0 * a) * decay (t, 0.02);
        // The FM index is 1.8·e^(−4t), falling to about 0.24 by 0.5 s.
        const double body = std::sin (a + 1.8 * std::exp (-4.0 * t) * std::sin (a)) * decay (t, 0.7);
        const double u = 0.5 * (tine + body) * attack (t, 0.002);
        return std::pair { u * (2.0 - g), u * g };
    });
}

// Five drawbars from the sub-octave up, a short key click on top.
void renderOrgan (lft::SampleData& sample, int, juce::Random& noise)
{
    constexpr double f0 = 261.63, duration = 0.6;
    // Pairs of ratio to f0 and level. Ratio 0.5 is the sub-octave.
    constexpr std::pair<double, double> drawbars[] = { { 0.5, 0.6 }, { 1, 1 }, { 2, 0.7 }, { 3, 0.4 }, { 4, 0.3 } };

    const int length = sizeAudio (sample, 1, duration);
    std::vector<double> tone ((size_t) length, 0.0);
    PartialBank bank;
    for (const auto& [ratio, level] : drawbars)
        bank.add (ratio * f0, level, 0.0, 0.0, 1.0);
    // A null right pointer makes the bank write only the mono buffer.
    bank.addTo (tone.data(), nullptr, length, sample.sampleRate);

    auto* out = sample.audio.getWritePointer (0);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sample.sampleRate;
        // After the attack the level falls from 1 towards a 0.35 floor, then releases at the end.
        const double envelope = attack (t, 0.004) * (0.65 * decay (t, 0.15) + 0.35) * release (t, duration, 0.1);
        out[i] = (float) (0.3 * tone[(size_t) i] * envelope + 0.2 * nextNoise (noise) * decay (t, 0.002));
    }
}

void renderModal (lft::SampleData& sample, int sound, juce::Random&)
{
    // Sounds 27..29 give Bell, Marimba and Kalimba. Other sounds clamp to the nearest of them.
    const auto& modal = modalSounds[(size_t) juce::jlimit (0, 2, sound - 27)];
    const int length = sizeAudio (sample, 1, modal.duration);

    PartialBank bank;
    for (const auto& mode : modal.modes)
        if (mode.ratio > 0.0 && modal.baseHz * mode.ratio < highestPartialHz (sample.sampleRate))
            bank.add (modal.baseHz * mode.ratio, mode.level, 0.0, mode.decay, 1.0);

    std::vector<double> sum ((size_t) length, 0.0);
    bank.addTo (sum.data(), nullptr, length, sample.sampleRate);
    for (int i = 0; i < length; ++i)
        sum[(size_t) i] *= 0.5 * attack (i / sample.sampleRate, 0.001);
    storeChannel (sample, 0, sum);
}
} // namespace recipes
