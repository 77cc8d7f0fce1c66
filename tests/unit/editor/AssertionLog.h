#pragma once

#include <juce_core/juce_core.h>

namespace editortest
{
// Collects what the framework logs of failed jasserts while it lives (a test build checks them
// in Release too).
struct AssertionLog : juce::Logger
{
    AssertionLog() { juce::Logger::setCurrentLogger (this); }
    ~AssertionLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("Assertion"))
            lines.add (message);
    }
    juce::StringArray lines;
};
} // namespace editortest
