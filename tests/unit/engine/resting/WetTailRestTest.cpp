// The echo and the reverb stop working once their send is shut and their tail has died away. A
// render that lets them rest must sound as one that keeps them running: the same samples within
// the tail floor, the tail heard out in full after the send shuts, and the main
// signal passed untouched while they rest.

#include "../StageSignals.h"
#include "../StereoRig.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
struct RestCase
{
    const char* name;
    bool echo;        // else the reverb
    int type;         // echoType or revType
};

// A send amount that is not zero keeps the stage working, yet feeds nothing a float can hold.
constexpr float keepsWorking = 1.0e-30f;

constexpr double openSeconds = 0.5;
constexpr double shutSeconds = 6.0;

struct Renders
{
    Stereo input, resting, working;
    size_t shutAt = 0, reopenAt = 0;
};

Renders renderBoth (const RestCase& c)
{
    Renders r;
    r.shutAt = samples (openSeconds);
    r.reopenAt = r.shutAt + samples (shutSeconds);
    const auto total = r.reopenAt + samples (openSeconds);
    r.input = Stereo (stagetest::lcgNoise (total, 0.5f, 7u), stagetest::lcgNoise (total, 0.5f, 31u));

    const auto render = [&] (float shutAmount)
    {
        StereoRig rig;
        rig.params.echoTime = 0;          // "1/16": repeats a sixteenth apart
        rig.params.echoType = c.echo ? c.type : echoType::stereo;
        rig.params.echoTone = 0.4f;
        rig.params.revType = c.echo ? 0 : c.type;
        rig.amounts.echoFeedback = 0.2f;
        rig.before = [&, shutAmount] (size_t offset, StereoRig& self)
        {
            const bool open = offset < r.shutAt || offset >= r.reopenAt;
            const float amount = open ? 0.7f : shutAmount;
            (c.echo ? self.amounts.echo : self.amounts.reverb) = amount;
        };
        return rig.render (r.input);
    };
    r.resting = render (0.0f);
    r.working = render (keepsWorking);
    return r;
}

float largestDifference (const Stereo& a, const Stereo& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    return largest;
}
} // namespace

TEST (WetTailRest, RestingSoundsAsWorkingWithinTheTailFloor)
{
    const RestCase cases[] = {
        { "echo stereo", true, echoType::stereo },       { "echo ping-pong", true, echoType::pingPong },
        { "echo mono", true, echoType::mono },           { "echo tape", true, echoType::tape },
        { "echo filtered", true, echoType::filtered },   { "reverb room", false, 0 },
        { "reverb slap room", false, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = renderBoth (c);

        EXPECT_LT (largestDifference (r.resting, r.working), c.echo ? Echo::tailFloor : ReverbStage::tailFloor);

        // The tail rings on after the send shuts: the output is not the dry input.
        const auto justAfter = r.shutAt + samples (0.05);
        float tail = 0.0f;
        for (size_t i = r.shutAt; i < justAfter; ++i)
            tail = std::max (tail, std::abs (r.resting.left[i] - r.input.left[i]));
        EXPECT_GT (tail, 1.0e-3f);

        // Long after, the stage rests: a shut send with a dry gain of 1 leaves the signal as it is.
        for (size_t i = r.reopenAt - samples (0.2); i < r.reopenAt; ++i)
        {
            ASSERT_EQ (r.resting.left[i], r.input.left[i]) << i;
            ASSERT_EQ (r.resting.right[i], r.input.right[i]) << i;
        }

        // And wakes when the send opens again.
        float reopened = 0.0f;
        for (size_t i = r.reopenAt + samples (0.2); i < r.input.size(); ++i)
            reopened = std::max (reopened, std::abs (r.resting.left[i] - r.input.left[i]));
        EXPECT_GT (reopened, 1.0e-2f);
    }
}
