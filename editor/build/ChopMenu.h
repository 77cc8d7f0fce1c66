#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

namespace ui
{
// Chop style names (index = style passed to randomizeChops, 0 "None" never offered) and chop
// kind names (index = chop action, 0 "Erase" never offered here).
juce::StringArray chopStyleNames();
juce::StringArray chopKindNames();

// What a chop menu acts on, taken when it opens.
struct ChopMenuContext
{
    int row = -1;  // the chop row 0..4 it was opened on, -1 for none
    juce::Array<juce::File> savedChops;
};

ChopMenuContext chopMenuContext (int row);
juce::PopupMenu buildChopMenu (const LofterisAudioProcessor& p, const ChopMenuContext& context);
// Applies result r; a save dialog it opens closes unanswered when dialogOwner goes.
void handleChopMenu (LofterisAudioProcessor& p, const ChopMenuContext& context, int r, juce::Component* dialogOwner);

// Opens the chop menu at the mouse over target; onChange (may be empty) runs after every
// result while target lives, a dismissal included.
void chopMenu (LofterisAudioProcessor& p, juce::Component& target, int row, std::function<void()> onChange);

namespace chopMenuIds
{
enum : int
{
    firstStyle = 300,
    randomSameStyle = 400,
    clearAll = 401,
    saveChops = 402,
    openFolder = 403,
    firstKind = 500,
    firstTapeStop = 600,
    firstEndFill = 700
};
} // namespace chopMenuIds
} // namespace ui
