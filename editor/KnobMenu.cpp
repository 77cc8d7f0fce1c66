/*
 * Builds and handles the right-click menu of a lane knob. buildKnobMenu fills a menu from the
 * processor's current parameter values, with item ids taken from knobMenuIds ranges;
 * handleKnobMenu reads a chosen id back against the same ranges and writes parameters through
 * setParamValue, one host gesture each, or runs a lane transform or reset. showKnobMenu joins the
 * two through showAtMouse and decides whether the caller's refresh follows. The id ranges must
 * stay disjoint, since the handler tests them in order.
 */
#include "editor/KnobMenu.h"

#include "editor/LaneSwitch.h"
#include "editor/MidiLearnMenu.h"
#include "editor/ParameterBinding.h"
#include "editor/build/MenuHelpers.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"
#include "processor/ParameterTable.h"

#include <cmath>

namespace ui
{
namespace
{
namespace lanes
{
// Lane indices that get extra effect items in the menu.
constexpr int pitch = 1, reverb = 4, echo = 5, width = 8;
}

// Codes handed to transformLane for the stretch and flip items.
constexpr int stretchTransform = 7, flipVerticalTransform = 0;
// A preset counts as ticked within 0.02 of its value: a decay of 0.51 ticks "Medium" (0.5).
constexpr float presetTolerance = 0.02f;

struct Preset
{
    const char* name;
    float value;
};
constexpr Preset decays[] = { { "Short", 0.2f }, { "Medium", 0.5f }, { "Long", 0.75f }, { "Huge", 1.0f } };
constexpr Preset feedbacks[] = { { "Low", 0.15f }, { "Medium", 0.4f }, { "High", 0.6f }, { "Endless", 0.8f } };

// The plain value is truncated to int, giving a choice parameter's index.
int indexOf (const LofterisAudioProcessor& p, const juce::String& id) { return (int) getParamValue (p, id); }

juce::PopupMenu choiceMenu (const juce::StringArray& names, int firstId, int ticked)
{
    juce::PopupMenu sub;
    for (int i = 0; i < names.size(); ++i)
        sub.addItem (firstId + i, names[i], true, i == ticked);
    return sub;
}

template <size_t n>
juce::PopupMenu presetMenu (const Preset (&presets)[n], int firstId, float current)
{
    juce::PopupMenu sub;
    for (size_t i = 0; i < n; ++i)
        sub.addItem (firstId + (int) i, presets[i].name, true, std::abs (current - presets[i].value) <= presetTolerance);
    return sub;
}

template <size_t n>
bool applyPreset (LofterisAudioProcessor& p, const char* id, const Preset (&presets)[n], int firstId, int r)
{
    // Maps a result to its preset: with firstDecay 420, result 422 sets "Long" (0.75); results
    // outside the table return false so the caller tries its next range.
    const int i = r - firstId;
    if (i < 0 || i >= (int) n)
        return false;
    setParamValue (p, id, presets[i].value);
    return true;
}

void addPitchItems (juce::PopupMenu& menu, const LofterisAudioProcessor& p)
{
    using namespace knobMenuIds;
    juce::PopupMenu bend;
    const int range = juce::roundToInt (getParamValue (p, "pitch"));
    for (const int r : bendRanges)
        bend.addItem (bendRangeBase + r, juce::String::fromUTF8 ("\xc2\xb1") + juce::String (r) + " st", true, r == range);
    menu.addSubMenu ("Bend range", bend);

    auto modes = choices::slotModeNames();
    modes.set (1, modes[1] + " (keeps the length)");
    modes.set (2, modes[2] + " (keeps the voice)");
    // The ticked mode comes from the current slot, clamped to a valid index, though choosing a
    // mode sets every slot.
    const int slot = juce::jlimit (0, LofterisAudioProcessor::numSlots - 1, p.currentSlot);
    menu.addSubMenu ("Pitch mode (all sounds)", choiceMenu (modes, firstPitchMode, indexOf (p, slotParamId (slot, "Mode"))));

    menu.addItem (glide, "Glide: running sounds follow the line", true, getParamValue (p, "glide") > 0.5f);
}
} // namespace

void setParamValue (LofterisAudioProcessor& p, const juce::String& id, float plainValue)
{
    writeAsGesture (p.parameters, id, plainValue);
}

float getParamValue (const LofterisAudioProcessor& p, const juce::String& id)
{
    const auto* raw = p.parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

juce::PopupMenu buildKnobMenu (const LofterisAudioProcessor& p, int lane, const juce::String& paramId)
{
    using namespace knobMenuIds;
    juce::PopupMenu menu;
    // The lane is clamped only for the header text; the other items use lane as given.
    menu.addSectionHeader (choices::laneNames()[juce::jlimit (0, choices::numLanes - 1, lane)].toUpperCase());
    menu.addItem (laneOn, "Lane on", true, laneSwitchOn (p, lane));

    if (lane == lanes::pitch)
        addPitchItems (menu, p);
    if (lane == lanes::reverb)
    {
        menu.addSubMenu ("Reverb type", choiceMenu (choices::reverbTypeNames(), firstReverbType, indexOf (p, "revType")));
        menu.addSubMenu ("Decay", presetMenu (decays, firstDecay, getParamValue (p, "revSize")));
    }
    if (lane == lanes::echo)
    {
        menu.addSubMenu ("Echo type", choiceMenu (choices::echoTypeNames(), firstEchoType, indexOf (p, "echoType")));
        menu.addSubMenu ("Time", choiceMenu (choices::echoTimeNames(), firstEchoTime, indexOf (p, "echoTime")));
        menu.addSubMenu ("Feedback", presetMenu (feedbacks, firstFeedback, getParamValue (p, "echoFb")));
    }
    if (lane == lanes::width)
        menu.addSubMenu ("Width type", choiceMenu (choices::widthTypeNames(), firstWidthType, indexOf (p, "widthType")));

    menu.addSeparator();
    menu.addItem (stretchLine, "Line: stretch to 0 - 100%");
    menu.addItem (flipLine, "Line: flip vertical");
    menu.addItem (resetLine, "Line: reset (flat)");
    if (paramId.isNotEmpty())
    {
        menu.addSeparator();
        addMidiLearnItems (menu, p, paramId, knobMenuMidiLearnBase);
    }
    return menu;
}

namespace
{
// The knob's own choices: the lane switch, the effect options and the line operations.
void applyKnobMenuChoice (LofterisAudioProcessor& p, int lane, int r)
{
    using namespace knobMenuIds;
    if (r == laneOn)
        switchLane (p, lane, ! laneSwitchOn (p, lane));
    else if (r > bendRangeBase && r <= bendRangeBase + 48)
        setParamValue (p, "pitch", (float) (r - bendRangeBase));
    else if (r >= firstPitchMode && r < firstPitchMode + 3)
    {
        for (int s = 0; s < LofterisAudioProcessor::numSlots; ++s)
            setParamValue (p, slotParamId (s, "Mode"), (float) (r - firstPitchMode));
    }
    else if (r == glide)
        setParamValue (p, "glide", getParamValue (p, "glide") > 0.5f ? 0.0f : 1.0f);
    else if (r >= firstReverbType && r < firstDecay)
        setParamValue (p, "revType", (float) (r - firstReverbType));
    else if (applyPreset (p, "revSize", decays, firstDecay, r))
        return;
    else if (r >= firstEchoType && r < firstEchoTime)
        setParamValue (p, "echoType", (float) (r - firstEchoType));
    else if (r >= firstEchoTime && r < firstFeedback)
        setParamValue (p, "echoTime", (float) (r - firstEchoTime));
    else if (applyPreset (p, "echoFb", feedbacks, firstFeedback, r))
        return;
    else if (r >= firstWidthType && r < firstWidthType + 10)
        setParamValue (p, "widthType", (float) (r - firstWidthType));
    else if (r == stretchLine)
        p.transformLane (lane, stretchTransform);
    else if (r == flipLine)
        p.transformLane (lane, flipVerticalTransform);
    else if (r == resetLine)
        p.resetLane (lane);
}
} // namespace

bool handleKnobMenu (LofterisAudioProcessor& p, int lane, int r, const juce::String& paramId)
{
    // A MIDI learn choice is handled against paramId and returns false, so no refresh follows it.
    if (paramId.isNotEmpty() && handleMidiLearnChoice (r, p, paramId, knobMenuMidiLearnBase))
        return false;
    // Result 0 (a dismissal) matches no branch and changes nothing, yet still returns true.
    applyKnobMenuChoice (p, lane, r);
    return true;
}

void showKnobMenu (juce::Component& owner, LofterisAudioProcessor& p, int lane, const juce::String& paramId,
                   std::function<void()> afterResult)
{
    showAtMouse (buildKnobMenu (p, lane, paramId), owner,
                 [&p, lane, paramId, afterResult = std::move (afterResult)] (int r)
                 {
                     // handleKnobMenu returns true for dismissals too, so afterResult runs then as
                     // well.
                     if (handleKnobMenu (p, lane, r, paramId) && afterResult != nullptr)
                         afterResult();
                 });
}
} // namespace ui
