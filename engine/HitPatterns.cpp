/*
 * Generates beat lists for the factory patterns and the rate pattern, then finalises them.
 * generateFactory picks a shape by index and writes it through HitSink, which caps the output at
 * maxPatternHits. Each shape is built from grid, figure and addBounce over breakpoints placed at
 * fractions of the build length. finaliseHits then drops non-finite beats, sorts, merges
 * near-duplicates and sets each hit's length and velocity. rateFingerprint condenses the rate
 * pattern's inputs into one number so that changes can be detected.
 */
#include "engine/HitPatterns.h"

#include "engine/LaneEvaluation.h"
#include "engine/UnitRange.h"
#include "engine/ChoiceLists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr double edge = 1.0e-9;          // a beat this close to a range end counts as past it
constexpr double mergeDistance = 1.0e-4;
constexpr double minHitLength = 0.001;
constexpr double onBeatTolerance = 1.0e-6;
// Floor on the rate pattern's step, so a lane value giving a zero or tiny interval still moves the
// loop on.
constexpr double minRateStep = 1.0 / 64.0;
constexpr double minBounceGap = 0.05;
// Added to odd sixteenths in swingSixteenths, so beat 0.25 plays at 0.2917.
constexpr double swingOffset = 0.0417;
constexpr double beatsPerBar = 4.0;

// Collects generated beats into the output list, never more than maxPatternHits of them, so
// a list reserved to that size never grows and every loop ends.
class HitSink
{
public:
    explicit HitSink (std::vector<lft::Hit>& list) : out (list) {}

    bool add (double beat)
    {
        // Once full, add refuses the beat and returns false, which grid and addBounce use to stop
        // early.
        if (full())
            return false;
        out.push_back (lft::Hit { beat });
        return true;
    }

    bool full() const noexcept { return out.size() >= maxPatternHits; }

private:
    std::vector<lft::Hit>& out;
};

// The scratch list of one reversed bounce segment; a segment holds a handful of hits.
struct BounceScratch
{
    std::array<double, 64> beats {};
    std::size_t count = 0;

    bool add (double beat) noexcept
    {
        if (count == beats.size())
            return false;
        beats[count++] = beat;
        return true;
    }

    bool full() const noexcept { return count == beats.size(); }
};

// The breakpoints of the factory patterns over a build of T beats.
struct Breaks
{
    // For 4 bars, T = 16: q1 = 4, q2 = 8, q3 = 12, q35 = 14, q375 = 15.
    explicit Breaks (double totalBeats)
        : T (totalBeats), q1 (0.25 * T), q2 (0.5 * T), q3 (0.75 * T), q35 (0.875 * T), q375 (0.9375 * T)
    {
    }

    double T, q1, q2, q3, q35, q375;
};

void grid (HitSink& sink, double from, double to, double step, double offset = 0.0)
{
    // Plays from+offset, then every step after it, stopping short of to - edge. For example, from
    // 8 to 14 with step 0.25 gives 8 through 13.75, 24 hits.
    for (double b = from + offset; b < to - edge; b += step)
        if (! sink.add (b))
            return;
}

// A figure of offsets repeated every `period` beats, each hit kept only before `limit`.
void figure (HitSink& sink, double period, double limit, std::initializer_list<double> offsets)
{
    // Fullness is checked once per period. Each offset is tested against limit itself, so with
    // period 4 and limit 12 the figure starts at 0, 4 and 8.
    for (double m = 0.0; m < limit - edge && ! sink.full(); m += period)
        for (const double o : offsets)
            if (m + o < limit)
                sink.add (m + o);
}

// Gaps that shrink geometrically like a bouncing ball, until a gap falls below 0.05 beat,
// the span is used up or the build ends.
template <typename Sink>
void addBounce (Sink& sink, double start, double span, double firstGap, double ratio, double end)
{
    // A span no longer than edge adds nothing.
    if (start >= start + span - edge)
        return;

    double b = start;
    double g = firstGap;
    // With span 4, first gap 1.6 and ratio 0.72, hits fall at 0, 1.6, 2.752 and about 3.581. The
    // next would land at about 4.18, past the span, so the function returns.
    while (b < end - edge && g >= minBounceGap)
    {
        if (! sink.add (b))
            return;
        b += g;
        g *= ratio;
        if (! (b < start + span - edge))
            return;
    }
}

// Segment length of the bouncing patterns: long in the first half, shorter towards the end.
double bounceSegment (double b, double T, double scale)
{
    const double f = b / T;
    return (f < 0.5 ? 4.0 : f < 0.75 ? 2.0 : 1.0) * scale;
}

double longBounceSegment (double b, double T)
{
    const double f = b / T;
    // With T = 16, segments are 8 beats before beat 8, 4 before 12, 2 before 14, and 1 after that.
    return f < 0.5 ? 8.0 : f < 0.75 ? 4.0 : f < 0.875 ? 2.0 : 1.0;
}

void rollAccelerate (HitSink& s, const Breaks& k)
{
    grid (s, 0.0, k.q1, 1.0);
    grid (s, k.q1, k.q2, 0.5);
    grid (s, k.q2, k.q35, 0.25);
    grid (s, k.q35, k.T, 0.125);
}

void tripletRoll (HitSink& s, const Breaks& k)
{
    grid (s, 0.0, k.q1, 2.0 / 3.0);
    grid (s, k.q1, k.q2, 1.0 / 3.0);
    grid (s, k.q2, k.q35, 1.0 / 6.0);
    grid (s, k.q35, k.T, 1.0 / 12.0);
}

// The gap shrinks from 2 beats at the start towards 1/8 beat at the end.
void exponentialRush (HitSink& s, const Breaks& k)
{
    double b = 0.0;
    do
    {
        s.add (b);
        // The gap is 2 x 0.0625^(b/T): 2 beats at b = 0, 0.5 half way through, and nearing 0.125
        // at the end. The do-while always adds beat 0.
        b += 2.0 * std::pow (0.0625, b / k.T);
    } while (b < k.T - edge && ! s.full());
}

void tresilloBuild (HitSink& s, const Breaks& k)
{
    figure (s, 4.0, k.q3, { 0.0, 0.75, 1.5, 2.0, 2.75, 3.5 });
    grid (s, k.q3, k.q375, 0.25);
    grid (s, k.q375, k.T, 0.125);
}

void offbeatBuild (HitSink& s, const Breaks& k)
{
    grid (s, 0.0, k.q2, 1.0, 0.5);
    grid (s, k.q2, k.q3, 0.5);
    grid (s, k.q3, k.q375, 0.25);
    grid (s, k.q375, k.T, 0.125);
}

void gallop (HitSink& s, const Breaks& k)
{
    for (double m = 0.0; m < k.q2 - edge && ! s.full(); m += 1.0)
        for (const double o : { 0.0, 0.5, 0.75 })
            s.add (m + o);
    grid (s, k.q2, k.q35, 0.25);
    grid (s, k.q35, k.T, 0.125);
}

void echoTunnel (HitSink& s, const Breaks& k)
{
    grid (s, 0.0, k.q2, 4.0);
    grid (s, k.q2, k.q3, 2.0);
    grid (s, k.q3, k.q35, 1.0);
    grid (s, k.q35, k.T, 0.5);
}

void swingSixteenths (HitSink& s, const Breaks& k)
{
    // Positions are counted by the integer i, so rounding does not accumulate along the build.
    for (long long i = 0; (double) i * 0.25 < k.q35 - edge && ! s.full(); ++i)
        s.add ((double) i * 0.25 + (i % 2 == 1 ? swingOffset : 0.0));
    grid (s, k.q35, k.T, 0.125);
}

void claveBuild (HitSink& s, const Breaks& k)
{
    figure (s, 8.0, k.q2, { 0.0, 1.5, 3.0, 5.0, 6.0 });
    grid (s, k.q2, k.q3, 0.5);
    grid (s, k.q3, k.q375, 0.25);
    grid (s, k.q375, k.T, 0.125);
}

// The roll with the last beat of every odd bar before the last quarter taken out.
void rollAndBreak (std::vector<lft::Hit>& out, HitSink& s, const Breaks& k)
{
    rollAccelerate (s, k);
    // Works on the list itself, so it must run before finaliseHits. Beat 7.5 lies in bar 1, which
    // is odd, with 3.5 into the bar, so it goes when q3 > 7.5; beat 3.5 in bar 0 stays.
    std::erase_if (out, [&k] (const lft::Hit& h) {
        const bool oddBar = (long long) std::trunc (h.beat / beatsPerBar) % 2 == 1;
        return h.beat < k.q3 && oddBar && std::fmod (h.beat, beatsPerBar) >= 3.0;
    });
}

void bouncingBall (HitSink& s, const Breaks& k, double scale)
{
    for (double b = 0.0; b < k.T - edge && ! s.full();)
    {
        const double L = bounceSegment (b, k.T, scale);
        addBounce (s, b, L, 0.4 * L, 0.72, k.T);
        b += L;
    }
}

// Each segment is a bounce played backwards: dense first, then opening out.
void reverseBounce (HitSink& s, const Breaks& k)
{
    // Each bounce is built from 0 in local scratch, then every beat is mirrored as last - beat and
    // shifted by b. With L = 4, the beats 0, 1.6, 2.752 and 3.581 become 3.581, 1.981, 0.829 and
    // 0.
    double b = 0.0;
    do
    {
        const double L = bounceSegment (b, k.T, 1.0);
        BounceScratch segment;
        addBounce (segment, 0.0, L, 0.4 * L, 0.72, L);
        if (segment.count > 0)
        {
            const double last = segment.beats[segment.count - 1];
            // Mirrored beats arrive in descending order; finaliseHits sorts them.
            for (std::size_t i = 0; i < segment.count; ++i)
                if (b + last - segment.beats[i] < k.T - edge)
                    s.add (b + last - segment.beats[i]);
        }
        b += L;
    } while (b < k.T - edge && ! s.full());
}

void longBounce (HitSink& s, const Breaks& k)
{
    double b = 0.0;
    do
    {
        // The min keeps the first segment inside short builds: with one bar, T = 4, it is 4 rather
        // than 8.
        const double M = std::min (longBounceSegment (b, k.T), k.T);
        addBounce (s, b, M, 0.35 * M, 0.78, k.T);
        b += M;
    } while (b < k.T - edge && ! s.full());
}

void threeStepGrid (HitSink& s, const Breaks& k, double firstStep, double firstEnd)
{
    grid (s, 0.0, firstEnd, firstStep);
    grid (s, firstEnd, k.q375, 0.25);
    grid (s, k.q375, k.T, 0.125);
}

void generateFactory (int pattern, const Breaks& k, std::vector<lft::Hit>& out)
{
    HitSink s (out);
    switch (pattern)
    {
        case 0: rollAccelerate (s, k); break;
        case 1: grid (s, 0.0, k.T, 0.25); break;
        case 2: tripletRoll (s, k); break;
        case 3: exponentialRush (s, k); break;
        case 4: tresilloBuild (s, k); break;
        case 5: offbeatBuild (s, k); break;
        case 6: gallop (s, k); break;
        case 7: echoTunnel (s, k); break;
        case 8: swingSixteenths (s, k); break;
        case 9: claveBuild (s, k); break;
        // Needs the list as well as the sink so it can erase hits.
        case 10: rollAndBreak (out, s, k); break;
        case 11: bouncingBall (s, k, 1.0); break;
        case 12: threeStepGrid (s, k, 1.0, k.q35); break;
        case 13:
            grid (s, 0.0, k.q1, 2.0);
            grid (s, k.q1, k.q2, 1.0);
            grid (s, k.q2, k.q3, 0.5);
            grid (s, k.q3, k.q35, 0.25);
            grid (s, k.q35, k.T, 0.125);
            break;
        case 14: bouncingBall (s, k, 0.5); break;
        case 15: reverseBounce (s, k); break;
        case 16: longBounce (s, k); break;
        case 17:
            grid (s, 0.0, k.q3, 1.0);
            grid (s, k.q3, k.q35, 0.25);
            grid (s, k.q35, k.T, 0.125);
            break;
        case 18: threeStepGrid (s, k, 0.5, k.q35); break;
        case 19: grid (s, 0.0, k.T, 0.5); break;
        case 20: grid (s, 0.0, k.T, 1.0); break;
        case 21: grid (s, 0.0, k.T, 1.0, 0.5); break;
        case 22: figure (s, 2.0, k.T, { 0.0, 0.75, 1.5 }); break;
        case 23: figure (s, 8.0, k.T, { 0.0, 1.5, 3.0, 5.0, 6.0 }); break;
        case choices::ratePatternIndex: grid (s, 0.0, k.T, 0.5); break;
        default: break;
    }
}

float hitVelocity (double beat, double totalBeats, bool flat)
{
    // A rising velocity runs from 0.6 at the start to 0.95 at the end, and flat is 0.85. A whole
    // beat gains 0.06, so beat 8 of 16 gives 0.6 + 0.175 + 0.06 = 0.835. The clamp caps 0.95 +
    // 0.06 at 1.
    const float position = totalBeats > 0.0 ? (float) (beat / totalBeats) : 0.0f;
    float v = flat ? 0.85f : 0.6f + 0.35f * position;
    if (std::abs (beat - std::round (beat)) < onBeatTolerance)
        v += 0.06f;
    return std::clamp (v, 0.0f, 1.0f);
}
} // namespace

bool isSteadyPattern (int pattern) noexcept
{
    // The range reaches the rate index, so the rate pattern plays flat too.
    return pattern >= 19 && pattern <= choices::ratePatternIndex;
}

void generateHitPattern (int pattern, double totalBeats, std::vector<lft::Hit>& out)
{
    out.clear();
    if (! std::isfinite (totalBeats) || totalBeats <= 0.0)
        return;

    generateFactory (pattern, Breaks (totalBeats), out);
    finaliseHits (out, totalBeats, isSteadyPattern (pattern));
}

void generateRateHits (const EngineParams& params, const LaneCurves& lanes, double bpm, std::vector<lft::Hit>& out)
{
    out.clear();
    const double T = params.bars * beatsPerBar;

    // Each hit samples the build value and then the hit-rate lane at its own position x in 0..1,
    // and turns that into the next interval in beats. Zero bars, or a non-finite T, leave the list
    // empty.
    for (double b = 0.0; b < T - edge && out.size() < (std::size_t) maxRateHits;)
    {
        out.push_back (lft::Hit { b });
        const double x = b / T;
        const float w = params.buildValueAt (lanes, x, bpm);
        const float v = params.laneValue (lanes, laneIndex::hitRate, x, w, bpm);
        b += std::max (hitIntervalBeats (v, params.hitSync, bpm), minRateStep);
    }

    finaliseHits (out, T, true);
}

void finaliseHits (std::vector<lft::Hit>& hits, double totalBeats, bool flatVelocity)
{
    std::erase_if (hits, [] (const lft::Hit& h) { return ! std::isfinite (h.beat); });
    std::sort (hits.begin(), hits.end(), [] (const lft::Hit& a, const lft::Hit& b) { return a.beat < b.beat; });

    std::size_t kept = 0;
    // Each hit is compared with the last one kept, not with its neighbour in the input, so 0,
    // 0.00006 and 0.00012 keep 0 and 0.00012.
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (kept == 0 || std::abs (hits[i].beat - hits[kept - 1].beat) >= mergeDistance)
            hits[kept++] = hits[i];
    hits.resize (kept);

    // A non-finite build length makes the end 0, so the last hit falls to minHitLength and every
    // velocity takes position 0.
    const double end = std::isfinite (totalBeats) ? totalBeats : 0.0;
    for (std::size_t i = 0; i < hits.size(); ++i)
    {
        auto& h = hits[i];
        const double next = i + 1 < hits.size() ? hits[i + 1].beat : end;
        // Hits at 14 and 14.125 in a 16-beat build get lengths 0.125 and 1.875.
        h.length = std::max (next - h.beat, minHitLength);
        h.velocity = hitVelocity (h.beat, end, flatVelocity);
    }
}

// Weighted sum of the inputs the rate pattern depends on; the weights only keep different
// changes from cancelling out.
double rateFingerprint (const EngineParams& p, const LaneCurves& lanes, double bpm) noexcept
{
    const double tempo = std::isfinite (bpm) ? bpm : 0.0;
    // Tempo counts only when hitSync is off, and a non-finite tempo counts as 0.
    double f = p.hitTo * 7.7 + p.hitFrom * 13.1 + (p.hitSync ? 3.3 : 0.0) + p.bars * 1.9
             + (p.hitSync ? 0.0 : tempo * 0.0137);

    const auto& rateLfo = p.laneLfo[laneIndex::hitRate];
    if (rateLfo.on)
        f += rateLfo.rate * 5.3 + 17.0 + rateLfo.depth * 3.1 + rateLfo.shape + (rateLfo.sync ? 1.0 : 0.0)
           + (rateLfo.ramp ? rateLfo.rateTo * 6.1 + 2.7 : 0.0);

    const auto& buildLfo = p.laneLfo[laneIndex::build];
    if (buildLfo.on)
        f += buildLfo.rate * 2.3 + 29.0 + buildLfo.depth * 4.1 + buildLfo.shape;

    const bool drawn = lanes.custom[laneIndex::hitRate];
    const auto& line = lanes.values[drawn ? laneIndex::hitRate : laneIndex::build];
    // Every fourth point of the drawn hit-rate lane, or of the build lane when none is drawn, is
    // weighted by its index + 1, so the same change at different points moves f by different
    // amounts.
    for (int i = 0; i < LaneCurves::laneSize; i += 4)
        f += (double) line[i] * (i + 1) * 0.001;

    f += (drawn ? 0.5 : 0.0) + (lanes.masterOn ? 0.77 : 0.0) + (p.hostMacro ? p.buildValue * 11.0 : 0.0);
    return f;
}
