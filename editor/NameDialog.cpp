/*
 * Builds the modal name prompt and the "nothing saved" alert, and hands each to showGuardedModal
 * with the owner it should watch. askName wraps the alert window in a listener that clears its
 * owner pointer and leaves modal state as cancelled when that owner is deleted. Its finishing
 * lambda then reads the text fields while the window still exists, and calls onDone only for a
 * save whose owner is still present. askNameAndSave chains the two: its callback runs save and,
 * when that returns false, opens the alert with the owner, or with null once the owner is gone.
 */
#include "editor/NameDialog.h"

#include "editor/Guarded.h"

namespace ui
{
namespace
{
// Button return codes; cancelled is 0, which is also the code exitModalState receives when the
// owner is deleted.
enum Result { cancelled = 0, saved = 1 };

// The alert window, closed (as if cancelled) when the component it was opened for goes away.
class NameDialog : public juce::AlertWindow,
                   private juce::ComponentListener
{
public:
    NameDialog (const juce::String& title, const juce::String& message, juce::Component* ownerToWatch)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, nullptr),
          owner (ownerToWatch)
    {
        if (owner != nullptr)
            owner->addComponentListener (this);
    }

    ~NameDialog() override
    {
        if (owner != nullptr)
            owner->removeComponentListener (this);
    }

    // True only when an owner was given and has since been deleted; a dialog opened with no owner
    // never counts as lost.
    bool ownerLost() const { return watchesOwner && owner == nullptr; }
    bool watchesOwner = false;

private:
    // Runs while owner is being destroyed: stops listening, sets the pointer null at once so
    // ownerLost holds and the destructor skips detaching, then ends a running modal loop as
    // cancelled.
    void componentBeingDeleted (juce::Component& c) override
    {
        c.removeComponentListener (this);
        owner = nullptr;
        if (isCurrentlyModal (false))
            exitModalState (cancelled);
    }

    juce::Component::SafePointer<juce::Component> owner;
};
} // namespace

void askName (const juce::String& title, const juce::String& message, const juce::String& defaultName,
              const juce::StringArray& categories, const juce::String& defaultCategory, NameCallback onDone,
              juce::Component* owner)
{
    jassert (onDone != nullptr);
    auto dialog = std::make_unique<NameDialog> (title, message, owner);
    // Set after construction; ownerLost reads it to tell a dialog that never had an owner from one
    // whose owner was deleted.
    dialog->watchesOwner = owner != nullptr;
    dialog->addTextEditor ("name", defaultName, "Name", false);

    if (! categories.isEmpty())
    {
        dialog->addComboBox ("cat", categories, "Category");
        auto* box = dialog->getComboBoxComponent ("cat");
        // Selecting index 0 and then overwriting the editable text lets the user type a new
        // category; the shown text is defaultCategory, or the first category when defaultCategory
        // is empty.
        box->setSelectedItemIndex (0, juce::dontSendNotification);
        box->setEditableText (true);
        box->setText (defaultCategory.isEmpty() ? categories[0] : defaultCategory, juce::dontSendNotification);
    }

    dialog->addButton ("Save", saved, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    // Runs while the window still exists, so the fields can still be read.
    auto finished = [window = dialog.get(), onDone = std::move (onDone)] (int result)
    {
        // A cancel, a lost owner or an empty callback ends here; otherwise the name and category
        // go out exactly as typed, untrimmed.
        if (result != saved || window->ownerLost() || onDone == nullptr)
            return;
        const auto* box = window->getComboBoxComponent ("cat");
        // Without categories no combo box was added, so the category passed on is empty.
        const auto category = box != nullptr ? box->getText() : juce::String();
        onDone (window->getTextEditorContents ("name"), category);
    };
    showGuardedModal (std::move (dialog), owner, std::move (finished));
}

void showNothingSaved (const juce::String& what, juce::Component* owner)
{
    auto alert = std::make_unique<juce::AlertWindow> ("Nothing was saved", "The " + what + " could not be written under that name.",
                                                      juce::MessageBoxIconType::WarningIcon);
    alert->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    // No callback: the single button only closes the alert.
    showGuardedModal (std::move (alert), owner, {});
}

void askNameAndSave (const juce::String& title, const juce::String& message, const juce::String& defaultName,
                     const juce::String& what, std::function<bool (const juce::String&)> save,
                     juce::Component* owner)
{
    // No categories are offered, so the category argument is always empty and the callback ignores
    // it.
    askName (title, message, defaultName, {}, {},
             [what, save = std::move (save), safeOwner = juce::Component::SafePointer<juce::Component> (owner)]
             (const juce::String& name, const juce::String&)
             {
                 // safeOwner is read only after save returns, so an owner deleted meanwhile yields
                 // a null owner instead of a dangling pointer.
                 if (! save (name))
                     showNothingSaved (what, safeOwner.getComponent());
             },
             owner);
}
} // namespace ui
