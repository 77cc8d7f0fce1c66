#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
using NameCallback = std::function<void (const juce::String& name, const juce::String& category)>;

// Asks for a name (and a category, when categories are offered) in a small modal window of its
// own, drawn in the framework's default look. Returns at once; onDone receives the texts
// exactly as typed when the user presses "Save" or Return, and is never called for "Cancel"
// or Escape. When owner is given, the dialog closes without calling onDone as soon as owner
// is deleted, so a callback that reaches into owner's world never runs after it.
void askName (const juce::String& title, const juce::String& message, const juce::String& defaultName,
              const juce::StringArray& categories, const juce::String& defaultCategory, NameCallback onDone,
              juce::Component* owner = nullptr);

// A short alert that a save under a typed name wrote nothing; with an owner it closes with
// the editor that holds the owner, as the name dialog does.
void showNothingSaved (const juce::String& what, juce::Component* owner);

// Saves through save(name) once the user names the file; when save returns false the user is
// told that nothing was saved.
void askNameAndSave (const juce::String& title, const juce::String& message, const juce::String& defaultName,
                     const juce::String& what, std::function<bool (const juce::String&)> save,
                     juce::Component* owner);
} // namespace ui
