#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ui
{
// Makes every parameter that one user action writes through the processor's own setters (which
// write without gestures) one host gesture: begun just before its first value reaches the host,
// ended when the scope closes. A parameter tells its own listeners before the processor's
// listeners (where the host wrapper listens), newest listener first, so the host and every
// listener added before the scope hear the begin ahead of the value. A scope may stay open over
// a whole drag. Message thread; writes from other threads (learned MIDI controllers) are left
// out.
class GestureScope : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureScope (juce::AudioProcessor& processor);
    ~GestureScope() override;

    GestureScope (const GestureScope&) = delete;
    GestureScope& operator= (const GestureScope&) = delete;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    std::vector<juce::AudioProcessorParameter*> begun;
};
} // namespace ui
