/*
 * Keeps popup menus and dialogs from outliving the component that opened them. Dialogs with an
 * owner sit in one static list of (owner, dialog) pairs; they leave it through
 * releaseGuardedDialog (their own result) or closeGuardedDialogs (the editor closing), and leaving
 * deletes them. Menus get a MenuOwnerWatch, which listens for the owner's deletion and dismisses
 * the open menus, and a handler wrapped by guardedHandler, which checks the owner before running.
 * All of it runs on the message thread.
 */
#include "editor/Guarded.h"

#include <memory>
#include <vector>

namespace ui
{
namespace
{
// owner is a SafePointer, so it reads null once the owner is deleted; closeGuardedDialogs then
// counts the pair as closable.
struct HeldDialog
{
    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::Component> dialog;
};

// Closes the open menu when the component it belongs to is deleted (the editor closing), so
// no menu stays on screen for a window that is gone. Lives until the menu's result arrives.
class MenuOwnerWatch : public std::enable_shared_from_this<MenuOwnerWatch>,
                       private juce::ComponentListener
{
public:
    explicit MenuOwnerWatch (juce::Component& owner) : target (&owner) { owner.addComponentListener (this); }

    ~MenuOwnerWatch() override
    {
        if (target != nullptr)
            target->removeComponentListener (this);
    }

    juce::Component::SafePointer<juce::Component> menuWindow;

private:
    void componentBeingDeleted (juce::Component& c) override
    {
        // Dismissing the menus can deliver the menu result, whose callback drops what may be the
        // last shared pointer to this watch; keepAlive holds it until the function returns.
        const auto keepAlive = shared_from_this();
        c.removeComponentListener (this);
        target = nullptr;
        // menuWindow is set only when showGuarded found a modal component after opening the menu,
        // and it reads null once that window is gone.
        if (menuWindow != nullptr)
            juce::PopupMenu::dismissAllActiveMenus();
    }

    juce::Component::SafePointer<juce::Component> target;
};

// Message thread only; empty whenever no editor has a dialog open.
std::vector<HeldDialog>& heldDialogs()
{
    static std::vector<HeldDialog> held;
    return held;
}

// Takes the matching dialogs out of the list first: deleting one may open or close another.
template <typename Predicate>
void closeWhere (Predicate matches)
{
    auto& held = heldDialogs();
    std::vector<std::unique_ptr<juce::Component>> closing;
    for (auto it = held.begin(); it != held.end();)
    {
        if (matches (*it))
        {
            // The dialog is moved out before erase, so nothing is deleted while the loop walks the
            // list.
            closing.push_back (std::move (it->dialog));
            it = held.erase (it);
        }
        else
            ++it;
    }
    // Deletion happens here, after the list is consistent again, so a dialog's destructor may
    // hold, release or close other dialogs without breaking the loop.
    closing.clear();
}
} // namespace

void holdGuardedDialog (juce::Component* owner, std::unique_ptr<juce::Component> dialog)
{
    if (dialog != nullptr)
        heldDialogs().push_back ({ owner, std::move (dialog) });
}

void releaseGuardedDialog (juce::Component* dialog)
{
    closeWhere ([dialog] (const HeldDialog& h) { return h.dialog.get() == dialog; });
}

void closeGuardedDialogs (juce::Component* editor)
{
    closeWhere ([editor] (const HeldDialog& h)
                {
                    auto* owner = h.owner.getComponent();
                    // With a null editor, only pairs whose owner is already gone match.
                    return owner == nullptr || owner == editor || (editor != nullptr && editor->isParentOf (owner));
                });
}

int numGuardedDialogs()
{
    return (int) heldDialogs().size();
}

void showGuardedModal (std::unique_ptr<juce::Component> dialog, juce::Component* owner,
                       std::function<void (int)> onResult)
{
    if (dialog == nullptr)
        return;

    if (owner == nullptr)
    {
        // Ownership passes to the framework: the last argument makes it delete the dialog once
        // dismissed.
        dialog.release()->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
        return;
    }

    // Deleting a modal window cancels it: its callback still comes, later, and finds it gone.
    juce::Component::SafePointer<juce::Component> shown (dialog.get());
    auto finished = [shown, onResult = std::move (onResult)] (int result)
    {
        // shown is null when the dialog was deleted first (closeGuardedDialogs while the editor
        // closes), so the late callback does nothing.
        if (shown == nullptr)
            return;
        if (onResult != nullptr)
            onResult (result);
        // Releasing comes after onResult, so the dialog still exists while onResult runs.
        releaseGuardedDialog (shown.getComponent());
    };
    // deleteWhenDismissed is false here because the held list owns the dialog and deletes it on
    // release.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (std::move (finished)), false);
    holdGuardedDialog (owner, std::move (dialog));
}

void takeOwnersLook (juce::PopupMenu& menu, juce::Component& owner)
{
    menu.setLookAndFeel (&owner.getLookAndFeel());
}

void closeMenusInLook (const juce::LookAndFeel& look, const juce::Component& owner)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        const auto* window = desktop.getComponent (i);
        if (window != &owner && &window->getLookAndFeel() == &look)
        {
            juce::PopupMenu::dismissAllActiveMenus();  // also takes the look off each menu window
            return;
        }
    }
}

std::function<void (int)> guardedHandler (juce::Component* owner, std::function<void (int)> handler)
{
    return [safe = juce::Component::SafePointer<juce::Component> (owner), handler = std::move (handler)] (int result)
    {
        if (safe != nullptr && handler != nullptr)
            handler (result);
    };
}

void showGuarded (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> handler, int minimumWidth)
{
    auto options = juce::PopupMenu::Options().withMinimumWidth (minimumWidth);
    if (owner == nullptr)
    {
        menu.showMenuAsync (options, guardedHandler (owner, std::move (handler)));
        return;
    }
    showGuarded (std::move (menu), options.withTargetComponent (owner), *owner, std::move (handler));
}

void showGuarded (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component& owner,
                  std::function<void (int)> handler)
{
    auto watch = std::make_shared<MenuOwnerWatch> (owner);
    takeOwnersLook (menu, owner);
    menu.showMenuAsync (options, [watch, guarded = guardedHandler (&owner, std::move (handler))] (int result) mutable
                        {
                            // Moving watch out of the stored lambda drops its reference when this
                            // call ends, so the watch stops listening to owner after the one
                            // result.
                            const auto done = std::move (watch);
                            guarded (result);
                        });
    if (watch != nullptr)
        watch->menuWindow = juce::Component::getCurrentlyModalComponent();
}
} // namespace ui
