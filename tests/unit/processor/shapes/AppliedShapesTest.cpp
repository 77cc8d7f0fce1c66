#include "../StateFixtures.h"
#include "processor/LofterisAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace state_fixtures;

// The shape last applied to a lane is not part of the state: whatever replaces every line (a
// whole state, a preset, Init) leaves no lane claiming a shape it no longer has, and the build
// lane naming the shape that the new state gives it.
namespace
{
using Processor = LofterisAudioProcessor;

constexpr int shapedLane = 3;     // lp
constexpr int shapeApplied = 5;   // "Steps (8)"
constexpr int buildShapeApplied = 9;

// What the editor does for a shape button or menu choice.
void applyAsTheEditorDoes (Processor& p, int lane, int shape)
{
    p.laneShape[lane] = shape;
    p.applyLaneShape (lane, shape, false);
}

int indexOf (const Processor& p, const juce::String& name)
{
    for (int i = 0; i < (int) p.presets.size(); ++i)
        if (p.presets[(size_t) i].name == name)
            return i;
    return -1;
}
} // namespace

TEST (AppliedShapes, EveryWholeLineReplacementForgetsThem)
{
    struct Event { const char* what; std::function<void (Processor&)> replaceLines; };
    const Event events[] = {
        { "undo", [] (Processor& p) { ASSERT_TRUE (p.undo()); } },
        { "redo", [] (Processor& p)
          {
              ASSERT_TRUE (p.undo());
              p.laneShape[shapedLane] = 7;  // a record only: the lines stay, so the redo step stays
              ASSERT_TRUE (p.redo());
          } },
        { "factory preset", [] (Processor& p) { ASSERT_TRUE (p.loadPreset (indexOf (p, "Classic Snare Roll"))); } },
        { "embedded preset", [] (Processor& p) { ASSERT_TRUE (p.loadPreset (indexOf (p, "3-3-2 Octave Hook Rise"))); } },
        { "Init", [] (Processor& p) { ASSERT_TRUE (p.loadPreset (0)); } },
        { "user preset", [] (Processor& p)
          {
              Processor other;
              ASSERT_TRUE (other.saveUserPreset ("Shapes", "Mine"));
              p.rebuildPresetList();
              ASSERT_TRUE (p.loadPreset (indexOf (p, "Shapes")));
          } },
        { "host load", [] (Processor& p) { Processor other; restore (p, chunkOf (other)); } },
    };

    for (const auto& event : events)
    {
        Processor p;
        p.pushUndo();
        applyAsTheEditorDoes (p, shapedLane, shapeApplied);
        applyAsTheEditorDoes (p, 0, buildShapeApplied);
        ASSERT_EQ (p.buildShape, buildShapeApplied);

        event.replaceLines (p);
        for (int lane = 1; lane < Processor::numLanes; ++lane)
            EXPECT_EQ (p.laneShape[lane], -1) << event.what << ", lane " << lane;
        EXPECT_EQ (p.laneShape[0], p.buildShape) << event.what << ": the build lane names the state's own shape";
    }
}
