#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class LofterisAudioProcessor;

namespace ui
{
// The one copied lane line of the whole process: every curve editor of every plug-in instance
// in the host shares it. Empty until the first copy.
std::vector<float>& lineClipboard();

// Copies the current lane's 1024 values into the clipboard.
void copyLine (const LofterisAudioProcessor& p);
// Writes the clipboard into the current lane (switching it on for drawing); false, changing
// nothing, unless the clipboard holds a whole line.
bool pasteLine (LofterisAudioProcessor& p);

// What a lane menu acts on, taken when it opens.
struct LaneMenuContext
{
    int lane = 0;
    juce::Array<juce::File> savedLines;
};

LaneMenuContext laneMenuContext (const LofterisAudioProcessor& p);
juce::PopupMenu buildLaneMenu (const LofterisAudioProcessor& p, const LaneMenuContext& context);
// Applies result r; a save dialog it opens closes unanswered when dialogOwner goes.
void handleLaneMenu (LofterisAudioProcessor& p, const LaneMenuContext& context, int r,
                     juce::Component* dialogOwner);

// Opens the lane menu of the current lane at the mouse over curveEditor; afterResult (the
// editor's refresh, repaint and change report) runs after every result, a dismissal included.
void showLaneMenu (juce::Component& curveEditor, LofterisAudioProcessor& p, std::function<void()> afterResult);

// "Save line": asks for a name and saves the lane's line under it.
void askToSaveLine (LofterisAudioProcessor& p, int lane, juce::Component* dialogOwner);

namespace laneMenuIds
{
enum : int
{
    firstShape = 1,
    smooth = 100,
    resetLine = 101,
    resetPattern = 102,
    laneOn = 103,
    dryWetOn = 104,
    copy = 105,
    paste = 106,
    saveLine = 200,
    firstTransform = 300
};
} // namespace laneMenuIds
} // namespace ui
