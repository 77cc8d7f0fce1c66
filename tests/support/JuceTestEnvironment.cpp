#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// Starts JUCE (message manager, this thread as the message thread) once per test process.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace
