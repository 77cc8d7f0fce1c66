#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

namespace ui
{
// The pair of MIDI learn items, with the ids base and base + 1: "MIDI Learn" (ticked while the
// parameter waits for a controller) and "Clear MIDI (CC n)" for its lowest mapped controller,
// disabled while it has none. The learn state and the map are the processor's; the items read
// them as they stand when the menu is built.
void addMidiLearnItems (juce::PopupMenu& menu, const LofterisAudioProcessor& p, const juce::String& paramId, int base);

// Acts on a chosen item of the pair: base starts the learn (or cancels it when this parameter
// is already waiting), base + 1 removes every controller of the parameter. True when result
// was one of the two; any other result changes nothing.
bool handleMidiLearnChoice (int result, LofterisAudioProcessor& p, const juce::String& paramId, int base);

// Whether paramId is the parameter waiting for the next controller.
bool isLearning (const LofterisAudioProcessor& p, const juce::String& paramId);

// The menu a right-click on a bound control opens: the parameter's name as its header (upper
// case, when the tree knows the id) and the learn items with base 1.
juce::PopupMenu buildMidiLearnMenu (const LofterisAudioProcessor& p, const juce::String& paramId);

inline constexpr int midiLearnMenuBase = 1;
inline constexpr int knobMenuMidiLearnBase = 900;
inline constexpr int midiLearnHeaderLength = 40;

// Listens to every mouse press inside the window (registered on it for nested children): a
// right press on a control that carries "paramId" (or whose parent or grandparent does) opens
// the learn menu at the mouse. Combo boxes and knobs with a menu of their own are left alone.
// The control's own handler sees each event first.
// Keeps no state between presses; the menu's handler keeps the processor and the id by value,
// so a learn chosen there outlives the window.
class MidiLearnMouse : public juce::MouseListener
{
public:
    explicit MidiLearnMouse (LofterisAudioProcessor& processor);

    void mouseDown (const juce::MouseEvent& e) override;
    // A right drag over a bound button, which the button takes as pressing it again: it is let
    // go at once, so the release does not click it.
    void mouseDrag (const juce::MouseEvent& e) override;

    // The bound control that a press on c is about, or null: c, its parent or its grandparent,
    // whichever carries "paramId" first, unless that control opens no learn menu.
    static juce::Component* learnTargetFor (juce::Component* c);

    // How the menu opens: asynchronously at the mouse over target, the handler never running
    // once target is gone. Tests put their own in place, so no popup opens.
    std::function<void (juce::PopupMenu, juce::Component& target, std::function<void (int)>)> openMenu;

private:
    LofterisAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (MidiLearnMouse)
};
} // namespace ui
