/*
 * Builds the two-item MIDI learn menu and sends right presses in the window to it. mouseDown uses
 * learnTargetFor to find the bound control, builds the menu with buildMidiLearnMenu and opens it
 * through openMenu. The menu's handler passes the chosen id to handleMidiLearnChoice, which asks
 * the processor to start or cancel a learn or to clear the mapping. The items read the processor's
 * learn state and map once, when the menu is built.
 */
#include "editor/MidiLearnMenu.h"

#include "editor/KnobKit.h"
#include "editor/build/MenuHelpers.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
// The event component, its parent and its grandparent.
constexpr int learnSearchLevels = 3;

// Combo boxes, and knobs with an onRightClick handler, have their own right-click menus.
bool opensNoLearnMenu (juce::Component& control)
{
    if (dynamic_cast<juce::ComboBox*> (&control) != nullptr)
        return true;
    auto* knob = dynamic_cast<KnobSlider*> (&control);
    return knob != nullptr && knob->onRightClick != nullptr;
}
} // namespace

bool isLearning (const LofterisAudioProcessor& p, const juce::String& paramId)
{
    // An empty id never counts as learning, whatever learnTargetId returns.
    return paramId.isNotEmpty() && p.learnTargetId() == paramId;
}

void addMidiLearnItems (juce::PopupMenu& menu, const LofterisAudioProcessor& p, const juce::String& paramId, int base)
{
    const bool learning = isLearning (p, paramId);
    // A negative result means the parameter has no controller; that case disables the Clear item
    // and leaves out the CC number.
    const int cc = p.ccForParam (paramId);
    menu.addItem (base, learning ? "MIDI Learn: move a knob on your controller..." : "MIDI Learn", true, learning);
    menu.addItem (base + 1, cc >= 0 ? "Clear MIDI (CC " + juce::String (cc) + ")" : juce::String ("Clear MIDI"), cc >= 0,
                  false);
}

bool handleMidiLearnChoice (int result, LofterisAudioProcessor& p, const juce::String& paramId, int base)
{
    if (result == base)
    {
        // Starting a learn replaces any pending one; an unknown id (and a second choice on the
        // same control) cancels it.
        p.startMidiLearn (isLearning (p, paramId) ? juce::String() : paramId);
        return true;
    }
    if (result == base + 1)
    {
        p.clearMidiMapping (paramId);
        return true;
    }
    return false;
}

juce::PopupMenu buildMidiLearnMenu (const LofterisAudioProcessor& p, const juce::String& paramId)
{
    juce::PopupMenu menu;
    // The header appears only when the tree knows the id, and the name is shortened to
    // midiLearnHeaderLength characters.
    if (auto* parameter = p.parameters.getParameter (paramId))
        menu.addSectionHeader (parameter->getName (midiLearnHeaderLength).toUpperCase());
    addMidiLearnItems (menu, p, paramId, midiLearnMenuBase);
    return menu;
}

//==============================================================================
MidiLearnMouse::MidiLearnMouse (LofterisAudioProcessor& p) : processor (p)
{
    openMenu = [] (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> handler)
    { showAtMouse (std::move (menu), target, std::move (handler)); };
}

juce::Component* MidiLearnMouse::learnTargetFor (juce::Component* c)
{
    // Stops at the first of the three levels that carries "paramId". If that control has its own
    // menu, the result is null rather than a search further up. A press on a slider's child box
    // thus finds the slider.
    for (int level = 0; level < learnSearchLevels && c != nullptr; ++level, c = c->getParentComponent())
        if (c->getProperties().contains ("paramId"))
            return opensNoLearnMenu (*c) ? nullptr : c;
    return nullptr;
}

void MidiLearnMouse::mouseDown (const juce::MouseEvent& e)
{
    // Only right presses open the menu.
    if (! e.mods.isRightButtonDown())
        return;
    auto* control = learnTargetFor (e.eventComponent);
    if (control == nullptr)
        return;

    // The button took the press as its own; drawn pressed, it would also click on release.
    if (auto* button = dynamic_cast<juce::Button*> (control))
        button->setState (juce::Button::buttonNormal);

    const auto paramId = control->getProperties()["paramId"].toString();
    // With no opener set, a right press only resets the button state. The handler holds paramId by
    // value and the processor by reference.
    if (openMenu != nullptr)
        openMenu (buildMidiLearnMenu (processor, paramId), *control,
                  [&p = processor, paramId] (int result) { handleMidiLearnChoice (result, p, paramId, midiLearnMenuBase); });
}

void MidiLearnMouse::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;
    // Uses the same target search as mouseDown, so only bound buttons are reset.
    if (auto* button = dynamic_cast<juce::Button*> (learnTargetFor (e.eventComponent)))
        button->setState (juce::Button::buttonNormal);
}
} // namespace ui
