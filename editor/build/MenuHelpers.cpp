#include "editor/build/MenuHelpers.h"

#include "editor/Guarded.h"

#include <memory>

namespace ui
{
namespace
{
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
        const auto keepAlive = shared_from_this();
        c.removeComponentListener (this);
        target = nullptr;
        if (menuWindow != nullptr)
            juce::PopupMenu::dismissAllActiveMenus();
    }

    juce::Component::SafePointer<juce::Component> target;
};
} // namespace

void showAtMouse (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> handler)
{
    auto watch = std::make_shared<MenuOwnerWatch> (target);
    takeOwnersLook (menu, target);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition(),
                        [watch, guarded = guardedHandler (&target, std::move (handler))] (int result) mutable
                        {
                            const auto done = std::move (watch);
                            guarded (result);
                        });
    if (watch != nullptr)
        watch->menuWindow = juce::Component::getCurrentlyModalComponent();
}

juce::PopupMenu savedFilesMenu (const juce::Array<juce::File>& files)
{
    juce::PopupMenu sub;
    for (int j = 0; j < files.size(); ++j)
        sub.addItem (firstSavedFileId + j, files[j].getFileNameWithoutExtension());
    if (files.isEmpty())
        sub.addItem (nothingSavedId, "(nothing saved yet)", false);
    return sub;
}

juce::File savedFileFor (const juce::Array<juce::File>& files, int result)
{
    const int index = result - firstSavedFileId;
    return juce::isPositiveAndBelow (index, files.size()) ? files[index] : juce::File();
}
} // namespace ui
