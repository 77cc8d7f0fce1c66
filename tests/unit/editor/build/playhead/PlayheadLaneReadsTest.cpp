// The play head's dots read only the lanes' entries under it: every lane evaluates there as it
// does on a full copy of the lanes.
#include "editor/build/PlayheadLaneReads.h"
#include "engine/ChoiceLists.h"
#include "engine/EngineParams.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

TEST (PlayheadLaneReads, EveryLaneEvaluatesAsOnAFullCopy)
{
    LofterisAudioProcessor processor;
    // Lines of different slopes and bends on every lane, some lanes off, the master switch on.
    for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
    {
        const float start = (float) ((lane * 37) % 10) / 10.0f, end = 1.0f - start;
        processor.setLanePoints (lane, { { 0.0f, start, 0.0f }, { 0.41f, end, 0.3f }, { 1.0f, start, -0.5f } });
        processor.setLaneOn (lane, lane % 4 != 3);
    }
    EngineParams params;
    processor.snapshotParams (params);
    const auto full = std::make_unique<LaneCurves>();
    processor.snapshotLanes (*full);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double x : { 0.0, 1.0e-9, 0.1234567, 0.41, 0.5, 0.99951, 1.0, -0.25, 1.5, nan })
    {
        const auto partial = std::make_unique<LaneCurves>();
        playheadlanes::readAround (processor, x, *partial);
        const double at = std::isfinite (x) ? x : 0.0;
        const float build = params.buildValueAt (*full, at, 126.0);
        EXPECT_EQ (params.buildValueAt (*partial, at, 126.0), build) << x;
        EXPECT_EQ (partial->masterOn, full->masterOn);
        for (int lane = 0; lane < LaneCurves::numLanes; ++lane)
            EXPECT_EQ (params.laneValue (*partial, lane, at, build, 126.0), params.laneValue (*full, lane, at, build, 126.0))
                << "lane " << lane << " at " << x;
    }
}
