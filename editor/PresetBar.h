#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LofterisAudioProcessor;

// The strip across the top of the editor: browse, load, save and randomise presets, choose the
// lock groups, undo and redo. It holds no preset data: the list, the current entry, the locks
// and the edited state are the processor's, read at paint and refresh time.
class PresetBar : public juce::Component
{
public:
    explicit PresetBar (LofterisAudioProcessor& processor);
    ~PresetBar() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Runs `then` at once, or after asking about unsaved edits when there are any.
    void confirmThen (std::function<void()> then);
    // Asks for a name and category and saves a user preset; `then` runs only after it saved.
    void savePreset (std::function<void()> then);
    // Loads the entry d places away, wrapping around the list.
    void step (int d);
    void refresh();
    // After an undo commit: the marks follow `isDirty`, and the bar repaints only when one moved.
    void refreshAfterCommit (bool isDirty);

    juce::Rectangle<int> nameArea() const;
    juce::Rectangle<int> nameBox() const;
    // The name as shown (with " *" while edited) and the line above it.
    juce::String shownName() const;
    juce::String infoLine() const;

    // The menus: built from the processor's list as it stands, results handled by id.
    juce::PopupMenu buildPresetMenu() const;
    void handlePresetMenu (int result);
    juce::PopupMenu buildLocksMenu() const;
    void handleLocksMenu (int result);

    std::function<void()> onUndo;
    std::function<void()> onRedo;
    // After the locks menu changed a lock group, for every other control that shows one.
    std::function<void()> onLocksChanged;
    // Opens the shortcut panel at the "?" button.
    std::function<void (juce::Component& anchor)> onShortcuts;
    // How a menu is shown under its target: asynchronously, the handler never reaching a
    // deleted bar. Tests put their own in place, so no popup opens.
    std::function<void (juce::PopupMenu, juce::Component& target, std::function<void (int)>)> openMenu;

    juce::TextButton presetsButton { "PRESETS" }, saveButton { "SAVE" }, prevButton { "<" }, nextButton { ">" },
        randomButton { "RND" }, lockButton { "LOCK" }, helpButton { "?" }, undoButton { "UNDO" }, redoButton { "REDO" };

private:
    void showList();
    void showLocks();
    void loadEntry (int index);
    // Sets the save, lock, undo and redo marks; tells whether any of them changed.
    bool applyMarks (bool isDirty);

    LofterisAudioProcessor& processor;
    bool dirty = false;
    bool shownLocked = false;
    juce::Component::SafePointer<juce::Component> confirmWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
