#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

namespace ui
{
// Sets a parameter from a plain value as one host gesture; an unknown id does nothing.
void setParamById (LofterisAudioProcessor& p, const juce::String& id, float plainValue);

// What a hit menu acts on, taken when it opens.
struct HitMenuContext
{
    double grid = 0.25;  // beats, for "Fill all at the grid"
    juce::Array<juce::File> savedPatterns;
};

HitMenuContext hitMenuContext (double grid);
juce::PopupMenu buildHitMenu (const LofterisAudioProcessor& p, const HitMenuContext& context);
// Applies result r; a save dialog it opens closes unanswered when dialogOwner goes.
void handleHitMenu (LofterisAudioProcessor& p, const HitMenuContext& context, int r, juce::Component* dialogOwner);

// Opens the hit menu at the mouse over target; onChange (may be empty) runs after every
// result while target lives, a dismissal included.
void hitMenu (LofterisAudioProcessor& p, juce::Component& target, double grid, std::function<void()> onChange);

namespace hitMenuIds
{
enum : int
{
    firstPattern = 300,
    oneLongHit = 400,
    fillAll = 401,
    clearAll = 402,
    resetToPattern = 403,
    savePattern = 404,
    openFolder = 405
};
} // namespace hitMenuIds
} // namespace ui
