#include "engine/CaptureBuffer.h"
#include "engine/ChopPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The slice as the capture buffer worked it out at every sample before the cursor.
int64_t repeatSliceEverySample (int action, double beatsPerSample, int64_t bufferLength)
{
    auto slice = (int64_t) (repeatBeats (action) / std::max (beatsPerSample, 1.0e-12));
    return slice < 16 ? 16 : std::min (slice, bufferLength / 4);
}
} // namespace

// Counts as the capture stage asks them: runs stepping on by one across many slice ends, runs that
// start again at 0, jumps, and the slice changing with the action, the tempo and the buffer.
TEST (RepeatSliceCursor, GivesTheDividedSliceAndPlaceForEveryCount)
{
    constexpr int actions[] = { chopCode::repeat8, chopCode::repeat16, chopCode::repeat32, chopCode::repeat64 };
    const double tempos[] = { 128.0 / 60.0 / 48000.0, 174.0 / 60.0 / 44100.0, 60.0 / 60.0 / 192000.0, 1.0e-14, 0.5,
                              0.0, std::numeric_limits<double>::quiet_NaN() };
    const int64_t buffers[] = { 384001, 1000, 64 };

    RepeatSliceCursor cursor;
    for (const int64_t buffer : buffers)
        for (const double bps : tempos)
            for (const int action : actions)
            {
                SCOPED_TRACE (testing::Message() << "action " << action << ", beats per sample " << bps << ", buffer "
                                                 << buffer);
                const int64_t slice = cursor.slice (action, bps, buffer);
                ASSERT_EQ (slice, repeatSliceEverySample (action, bps, buffer));

                std::vector<int64_t> counts;
                for (int64_t n = 0; n < 3 * slice + 5; ++n)   // a run from its start
                    counts.push_back (n);
                for (int64_t n = 0; n < 40; ++n)              // a new run of the same action
                    counts.push_back (n);
                counts.insert (counts.end(), { 7, 9, 9, 10, slice - 1, slice, slice + 1, 5 * slice - 1, 5 * slice });
                for (const int64_t n : counts)
                    ASSERT_EQ (cursor.place (n, slice), n % slice) << "count " << n;
                // The slice changes part way through a run: the place follows the new slice.
                const int64_t other = slice + 3;
                for (int64_t n = 5 * slice + 1; n < 5 * slice + 2 * other; ++n)
                    ASSERT_EQ (cursor.place (n, other), n % other) << "count " << n;
            }
}
