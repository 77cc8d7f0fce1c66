#include "editor/Guarded.h"

namespace ui
{
std::function<void (int)> guardedHandler (juce::Component* owner, std::function<void (int)> handler)
{
    return [safe = juce::Component::SafePointer<juce::Component> (owner), handler = std::move (handler)] (int result)
    {
        if (safe != nullptr && handler != nullptr)
            handler (result);
    };
}

void showGuarded (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> handler)
{
    auto options = juce::PopupMenu::Options();
    if (owner != nullptr)
        options = options.withTargetComponent (owner);
    menu.showMenuAsync (options, guardedHandler (owner, std::move (handler)));
}
} // namespace ui
