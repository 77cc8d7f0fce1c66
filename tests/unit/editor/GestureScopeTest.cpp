#include "editor/GestureScope.h"
#include "processor/LofterisAudioProcessor.h"

#include "GestureRecorder.h"

#include <gtest/gtest.h>

#include <thread>

// A gesture scope around writes through the processor's own setters, as the host sees them.
TEST (GestureScope, EveryParameterWrittenInsideIsOneCompleteGesture)
{
    LofterisAudioProcessor processor;
    auto& depth = *processor.parameters.getParameter ("lfoDepth");
    auto& shape = *processor.parameters.getParameter ("lfoShape");
    auto& reverb = *processor.parameters.getParameter ("reverb");
    GestureRecorder depthSeen (depth), shapeSeen (shape), reverbSeen (reverb);
    {
        const ui::GestureScope scope (processor);
        processor.setParam ("lfoDepth", 0.2f);
        processor.setParam ("lfoShape", 3.0f);
        processor.setParam ("lfoDepth", 0.4f);  // a second value inside the same gesture
        EXPECT_EQ (depthSeen.events.size(), 3) << "open until the scope closes: " << depthSeen.text();
    }
    EXPECT_EQ (depthSeen.text(), "begin, value 0.200, value 0.400, end");
    EXPECT_TRUE (shapeSeen.isOneCompleteGesture()) << shapeSeen.text();
    EXPECT_TRUE (reverbSeen.events.isEmpty()) << "not written: " << reverbSeen.text();

    // Outside a scope a setter writes without a gesture; a write from another thread (a learned
    // MIDI controller on the audio thread) is left out of the scope's gestures.
    processor.setParam ("reverb", 0.3f);
    EXPECT_EQ (reverbSeen.text(), "value 0.300");
    {
        const ui::GestureScope scope (processor);
        std::thread audio ([&reverb] { reverb.setValueNotifyingHost (0.6f); });
        audio.join();
    }
    EXPECT_EQ (reverbSeen.text(), "value 0.300, value 0.600");
}
