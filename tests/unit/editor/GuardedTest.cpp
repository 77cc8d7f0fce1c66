#include "editor/Guarded.h"

#include <gtest/gtest.h>

TEST (Guarded, HandlerRunsOnlyWhileItsOwnerExists)
{
    juce::StringArray calls;
    auto owner = std::make_unique<juce::Component>();
    const auto handler = ui::guardedHandler (owner.get(), [&] (int r) { calls.add (juce::String (r)); });

    handler (0);
    handler (301);
    EXPECT_EQ (calls, juce::StringArray ({ "0", "301" }));

    owner.reset();
    handler (402);
    EXPECT_EQ (calls.size(), 2);

    // No owner at all means nothing to call back into.
    ui::guardedHandler (nullptr, [&] (int r) { calls.add (juce::String (r)); }) (7);
    EXPECT_EQ (calls.size(), 2);
}
