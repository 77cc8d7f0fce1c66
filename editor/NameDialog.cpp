#include "editor/NameDialog.h"

namespace ui
{
namespace
{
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

    bool ownerLost() const { return watchesOwner && owner == nullptr; }
    bool watchesOwner = false;

private:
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
    auto* dialog = new NameDialog (title, message, owner);
    dialog->watchesOwner = owner != nullptr;
    dialog->addTextEditor ("name", defaultName, "Name", false);

    if (! categories.isEmpty())
    {
        dialog->addComboBox ("cat", categories, "Category");
        auto* box = dialog->getComboBoxComponent ("cat");
        box->setSelectedItemIndex (0, juce::dontSendNotification);
        box->setEditableText (true);
        box->setText (defaultCategory.isEmpty() ? categories[0] : defaultCategory, juce::dontSendNotification);
    }

    dialog->addButton ("Save", saved, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    // The framework runs this before it deletes the window, so the fields can still be read.
    auto finished = [dialog, onDone = std::move (onDone)] (int result)
    {
        if (result != saved || dialog->ownerLost() || onDone == nullptr)
            return;
        const auto* box = dialog->getComboBoxComponent ("cat");
        const auto category = box != nullptr ? box->getText() : juce::String();
        onDone (dialog->getTextEditorContents ("name"), category);
    };
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (std::move (finished)), true);
}

void showNothingSaved (const juce::String& what)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Nothing was saved",
                                            "The " + what + " could not be written under that name.");
}

void askNameAndSave (const juce::String& title, const juce::String& message, const juce::String& defaultName,
                     const juce::String& what, std::function<bool (const juce::String&)> save,
                     juce::Component* owner)
{
    askName (title, message, defaultName, {}, {},
             [what, save = std::move (save)] (const juce::String& name, const juce::String&)
             {
                 if (! save (name))
                     showNothingSaved (what);
             },
             owner);
}
} // namespace ui
