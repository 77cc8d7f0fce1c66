/*
 * Checks the name dialog opened by ui::askName and ui::askNameAndSave, and the replaceable reveal
 * handler. AskedName opens the real alert window, records every callback answer, and answers the
 * window with a key or a button through the testpump helpers, which pump messages until the window
 * has closed. The tests expect the callback to fire once, and only on a save. They expect it to
 * pass both texts untouched, to show a category box only when categories are given, and to stay
 * silent when the owner component is destroyed first.
 */
#include "editor/NameDialog.h"
#include "editor/Reveal.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// One recorded callback: the name and category exactly as the dialog handed them over.
struct Answer
{
    juce::String name, category;
};

// Opens the dialog and keeps what it hands over.
struct AskedName
{
    // Opens the dialog at once with "Pitch line" as the proposed name. The callback appends to
    // answers, so their count is the number of saves the dialog reported. openedAlert is read
    // straight after, so alert points at this dialog.
    explicit AskedName (juce::StringArray categories = {}, juce::String defaultCategory = {},
                        juce::Component* owner = nullptr)
    {
        ui::askName ("Save line", "Saved lines can go on any lane", "Pitch line", categories, defaultCategory,
                     [this] (const juce::String& n, const juce::String& c) { answers.push_back ({ n, c }); }, owner);
        alert = testpump::openedAlert();
    }

    // Closes any alert still open, so a dialog left by one scope cannot be picked up by the next
    // one.
    ~AskedName() { testpump::closeAlerts(); }

    void press (const juce::KeyPress& key)
    {
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on to
        // its own checks and fails there as well.
        ASSERT_NE (alert, nullptr);
        ASSERT_TRUE (testpump::answerWithKey (*alert, key)) << "the key never closed the dialog";
    }

    void click (const juce::String& button)
    {
        ASSERT_NE (alert, nullptr);
        // Looks for the button first, so a wrong label fails with its own message rather than as a
        // dialog that never closed.
        ASSERT_NE (testpump::buttonNamed (*alert, button), nullptr) << button;
        ASSERT_TRUE (testpump::answerWithButton (*alert, button)) << button << " never closed the dialog";
    }

    std::vector<Answer> answers;
    // SafePointer turns null once the window is deleted, so checks after closing never touch a
    // freed window.
    juce::Component::SafePointer<juce::AlertWindow> alert;
};
} // namespace

TEST (NameDialog, HandsOverTheTextsExactlyAsTypedOnlyWhenSaved)
{
    {
        AskedName d;
        ASSERT_NE (d.alert, nullptr);
        EXPECT_EQ (d.alert->getName(), "Save line");
        EXPECT_EQ (d.alert->getTextEditorContents ("name"), "Pitch line");
        // Without categories the dialog has no "cat" box, and the answer's category comes back
        // empty.
        EXPECT_EQ (d.alert->getComboBoxComponent ("cat"), nullptr);
        EXPECT_EQ (&d.alert->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel())
            << "a window of its own, in the framework's look";
        // An empty name is not refused: Return still reports one save, with an empty name.
        d.alert->getTextEditor ("name")->setText ("", false);
        d.press (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_EQ (d.answers.size(), 1u);
        EXPECT_EQ (d.answers[0].name, "");
        EXPECT_EQ (d.answers[0].category, "");
        EXPECT_EQ (testpump::topAlert(), nullptr);
    }
    {
        AskedName d;
        // Escape dismisses the dialog without calling back.
        d.press (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (d.answers.empty());
        EXPECT_EQ (testpump::topAlert(), nullptr);
    }
    {
        AskedName d;
        d.alert->getTextEditor ("name")->setText ("  my ../line  ", false);
        d.click ("Cancel");
        EXPECT_TRUE (d.answers.empty());
    }
    {
        AskedName d;
        d.alert->getTextEditor ("name")->setText ("  my ../line  ", false);
        d.click ("Save");
        ASSERT_EQ (d.answers.size(), 1u);
        // Spaces and the "../" come back unchanged, so any trimming or cleaning is up to the
        // caller.
        EXPECT_EQ (d.answers[0].name, "  my ../line  ");
    }
}

TEST (NameDialog, CategoryBoxShowsTheDefaultAndReturnsWhatWasTyped)
{
    {
        AskedName d ({ "User", "Drops" }, "Not Listed");
        auto* box = d.alert->getComboBoxComponent ("cat");
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isTextEditable());
        EXPECT_EQ (box->getNumItems(), 2);
        // Item ids are the list position plus one, so the second category has id 2.
        EXPECT_EQ (box->getItemId (1), 2);
        // A default that is not among the categories is still shown as the box's text, and it is
        // returned as typed.
        EXPECT_EQ (box->getText(), "Not Listed");
        d.click ("Save");
        ASSERT_EQ (d.answers.size(), 1u);
        EXPECT_EQ (d.answers[0].category, "Not Listed");
    }
    {
        AskedName d ({ "User", "Drops" });
        auto* box = d.alert->getComboBoxComponent ("cat");
        // With no default, the box shows the first category.
        EXPECT_EQ (box->getText(), "User");
        // Text typed into the box that matches no item is what the answer carries.
        box->setText ("Risers", juce::dontSendNotification);
        d.press (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_EQ (d.answers.size(), 1u);
        EXPECT_EQ (d.answers[0].category, "Risers");
    }
}

TEST (NameDialog, ClosesWithoutAnswerWhenItsOwnerGoes)
{
    auto owner = std::make_unique<juce::Component>();
    AskedName d ({}, {}, owner.get());
    ASSERT_NE (d.alert, nullptr);
    // deletedAfter runs the lambda and waits for the dialog's deletion, so destroying the owner
    // has to close the dialog.
    ASSERT_TRUE (testpump::deletedAfter (d.alert, [&] { owner.reset(); })) << "the dialog stayed open";
    EXPECT_EQ (testpump::topAlert(), nullptr);
    EXPECT_TRUE (d.answers.empty());
}

TEST (NameDialog, AFailedSaveSaysSoAndASuccessfulOneDoesNot)
{
    for (const bool succeeds : { true, false })
    {
        juce::StringArray tried;
        // The save function gets the accepted name and returns whether it worked; here Return
        // accepts the proposed "Init".
        ui::askNameAndSave ("Save pattern", "Hits", "Init", "pattern",
                            [&] (const juce::String& n) { tried.add (n); return succeeds; }, nullptr);
        auto* dialog = testpump::openedAlert();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (testpump::answerWithKey (*dialog, juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (tried, juce::StringArray ("Init"));
        auto* alert = testpump::topAlert();
        // A follow-up alert appears only when the save function returned false.
        EXPECT_EQ (alert != nullptr, ! succeeds);
        if (alert != nullptr)
        {
            EXPECT_EQ (alert->getName(), "Nothing was saved");
        }
        // Closes the failure alert before the next round, so openedAlert finds the new dialog and
        // not the old alert.
        testpump::closeAlerts();
    }
}

TEST (Reveal, GoesThroughTheReplaceableHandler)
{
    juce::Array<juce::File> revealed;
    // setRevealHandler returns the handler it replaced, which is put back before the check so
    // later tests reveal as before.
    auto previous = ui::setRevealHandler ([&] (const juce::File& f) { revealed.add (f); });
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    ui::revealToUser (folder);
    ui::setRevealHandler (std::move (previous));
    EXPECT_EQ (revealed, juce::Array<juce::File> ({ folder }));
}
