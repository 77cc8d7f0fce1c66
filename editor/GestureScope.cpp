/*
 * Listens to every parameter of the processor for the scope's lifetime; the first message-thread
 * change of each one begins its gesture, and the destructor ends every gesture begun.
 */
#include "editor/GestureScope.h"

#include <algorithm>

namespace ui
{
GestureScope::GestureScope (juce::AudioProcessor& processor) : parameters (processor.getParameters())
{
    for (auto* p : parameters)
        p->addListener (this);
}

GestureScope::~GestureScope()
{
    for (auto* p : parameters)
        p->removeListener (this);
    for (auto* p : begun)
        p->endChangeGesture();
}

void GestureScope::parameterValueChanged (int parameterIndex, float)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    auto* p = parameters[parameterIndex];
    // A second write to the same parameter begins nothing, so each parameter gets one gesture per
    // scope.
    if (p == nullptr || std::find (begun.begin(), begun.end(), p) != begun.end())
        return;
    begun.push_back (p);
    p->beginChangeGesture();
}
} // namespace ui
