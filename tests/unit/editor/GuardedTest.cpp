/*
 * Tests the editor's guarded callbacks and dialogs. A handler from guardedHandler forwards its
 * result only while the component it was tied to exists. Dialogs held through holdGuardedDialog
 * are counted, released one by one, or closed per owner window, and a window's close also takes
 * the dialogs opened from its child components.
 */
#include "editor/Guarded.h"

#include <gtest/gtest.h>

TEST (Guarded, HandlerRunsOnlyWhileItsOwnerExists)
{
    juce::StringArray calls;
    auto owner = std::make_unique<juce::Component>();
    const auto handler = ui::guardedHandler (owner.get(), [&] (int r) { calls.add (juce::String (r)); });

    handler (0);
    handler (301);
    EXPECT_EQ (calls, juce::StringArray ({ "0", "301" }));

    // With the owner destroyed the handler becomes a no-op, so 402 is never recorded.
    owner.reset();
    handler (402);
    EXPECT_EQ (calls.size(), 2);

    // No owner at all means nothing to call back into.
    ui::guardedHandler (nullptr, [&] (int r) { calls.add (juce::String (r)); }) (7);
    EXPECT_EQ (calls.size(), 2);
}

// A dialog opened from inside a window closes with that window; other windows' dialogs stay.
TEST (Guarded, DialogsCloseWithTheEditorThatOpenedThem)
{
    juce::Component editorA, editorB, childOfA;
    editorA.addChildComponent (childOfA);
    juce::Component::SafePointer<juce::Component> dialogOfChild, dialogOfB, released;
    auto open = [] (juce::Component& owner, juce::Component::SafePointer<juce::Component>& watch)
    {
        auto dialog = std::make_unique<juce::Component>();
        watch = dialog.get();
        ui::holdGuardedDialog (&owner, std::move (dialog));
    };
    open (childOfA, dialogOfChild);
    open (editorB, dialogOfB);
    open (editorB, released);
    EXPECT_EQ (ui::numGuardedDialogs(), 3);

    // Releasing deletes that one dialog at once, which is why its SafePointer reads null.
    ui::releaseGuardedDialog (released.getComponent());
    EXPECT_EQ (released.getComponent(), nullptr);

    // editorA opened nothing itself; the dialog goes because childOfA, its opener, sits inside
    // editorA.
    ui::closeGuardedDialogs (&editorA);
    EXPECT_EQ (dialogOfChild.getComponent(), nullptr);
    EXPECT_NE (dialogOfB.getComponent(), nullptr);
    ui::closeGuardedDialogs (&editorB);
    EXPECT_EQ (ui::numGuardedDialogs(), 0);
}
