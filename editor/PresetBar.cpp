/*
 * Lays out and paints the preset strip and routes its buttons to the processor. Every action that
 * replaces the current state goes through confirmThen, which runs it at once on a clean state and
 * otherwise first asks whether to save. Saving goes through askName, and a pending action runs
 * only after the save succeeds. After each change, refresh rereads the dirty flag, the locks and
 * the undo stacks through applyMarks and then repaints. Dialogs and menus open through the guarded
 * helpers with the bar as owner, and the dialog callbacks check a SafePointer to the bar before
 * touching it.
 */
#include "editor/PresetBar.h"

#include "content/FactoryPresets.h"
#include "editor/Fonts.h"
#include "editor/Guarded.h"
#include "editor/NameDialog.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>

namespace
{
constexpr int leftColumn = 64;
constexpr int gap = 4;
constexpr int sideColumn = 46;
constexpr int randomWidth = 38;
constexpr int arrowWidth = 26;
// The name area starts after the left column, a gap and the < arrow.
constexpr int nameX = leftColumn + gap + arrowWidth;                                           // 94
// The width of everything except the name area (the > arrow, RND, both side columns and their
// gaps, plus nameX); nameArea gets whatever remains of the bar's width.
constexpr int fixedWidth = nameX + arrowWidth + gap + randomWidth + gap + sideColumn + gap + sideColumn; // 262
// Name boxes narrower than this are painted with a name of up to two lines and no info line.
constexpr int narrowBox = 160;
constexpr juce::uint8 dirtyAlpha = 0xd9;
constexpr const char* userCategory = "User";
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

enum ConfirmResult { cancelChange = 0, saveFirst = 1, discardEdits = 2 };

// The top or bottom half of a column, less a pixel above and below.
juce::Rectangle<int> halfOf (juce::Rectangle<int> column, bool top, int h)
{
    // For h = 31 the top half starts at y 1 with height 13, and the bottom half starts at y 16
    // with height 14.
    const int half = h / 2;
    return top ? juce::Rectangle<int> (column.getX(), 1, column.getWidth(), std::max (half - 2, 0))
               : juce::Rectangle<int> (column.getX(), half + 1, column.getWidth(), std::max (h - half - 2, 0));
}
} // namespace

PresetBar::PresetBar (LofterisAudioProcessor& p) : processor (p)
{
    // The default menu opener, which the tests replace.
    openMenu = [] (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> handler)
    { ui::showGuarded (std::move (menu), &target, std::move (handler)); };

    for (auto* b : { &presetsButton, &saveButton, &prevButton, &nextButton, &randomButton, &lockButton, &helpButton,
                     &undoButton, &redoButton })
        addAndMakeVisible (b);

    presetsButton.onClick = [this] { showList(); };
    saveButton.onClick = [this] { savePreset ({}); };
    prevButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    // RND goes through the same unsaved-edits check as the arrows, and the marks are refreshed
    // after the load.
    randomButton.onClick = [this] { confirmThen ([this] { processor.loadRandomPreset(); refresh(); }); };
    lockButton.onClick = [this] { showLocks(); };
    // Hooks left unset make these buttons do nothing.
    helpButton.onClick = [this] { if (onShortcuts != nullptr) onShortcuts (helpButton); };
    undoButton.onClick = [this] { if (onUndo != nullptr) onUndo(); };
    redoButton.onClick = [this] { if (onRedo != nullptr) onRedo(); };

    presetsButton.setTooltip ("Every preset: factory + yours (saved in Music / Trevanti / Presets)");
    saveButton.setTooltip ("Save as your own preset (Cmd + S)");
    randomButton.setTooltip ("Random preset (locked parts stay)");
    lockButton.setTooltip ("Keep parts (length, pattern, sounds...) while you change presets or roll RND");
    helpButton.setTooltip ("Shortcuts");
    undoButton.setTooltip ("Undo (Cmd + Z)");
    redoButton.setTooltip ("Redo (Cmd + Shift + Z)");

    // Sets the initial marks from the processor's current state and repaints.
    refresh();
}

PresetBar::~PresetBar()
{
    // A change dialog still open is closed; its callback finds the bar gone and does nothing.
    if (confirmWindow != nullptr)
        confirmWindow->exitModalState (cancelChange);
}

//==============================================================================
void PresetBar::resized()
{
    const int h = getHeight();
    // Clamps the height at 0 so a negative height never reaches the layout.
    auto area = getLocalBounds().withHeight (std::max (h, 0));

    const auto left = area.removeFromLeft (leftColumn);
    presetsButton.setBounds (halfOf (left, true, h));
    saveButton.setBounds (halfOf (left, false, h));
    area.removeFromLeft (gap);

    const auto history = area.removeFromRight (sideColumn);
    undoButton.setBounds (halfOf (history, true, h));
    redoButton.setBounds (halfOf (history, false, h));
    area.removeFromRight (gap);
    const auto locks = area.removeFromRight (sideColumn);
    lockButton.setBounds (halfOf (locks, true, h));
    helpButton.setBounds (halfOf (locks, false, h));
    area.removeFromRight (gap);
    randomButton.setBounds (area.removeFromRight (randomWidth));
    area.removeFromRight (gap);
    nextButton.setBounds (area.removeFromRight (arrowWidth));
    // What is left of area after the < arrow starts at x 94 and is getWidth() - 262 wide: the same
    // rectangle nameArea computes from the constants.
    prevButton.setBounds (area.removeFromLeft (arrowWidth));
}

juce::Rectangle<int> PresetBar::nameArea() const
{
    // Clamped at 0, so a bar narrower than 262 px gets an empty name area.
    return { nameX, 0, std::max (getWidth() - fixedWidth, 0), getHeight() };
}

juce::Rectangle<int> PresetBar::nameBox() const
{
    // Inset 2 px on each side within the name area.
    return { nameX + 2, 0, std::max (nameArea().getWidth() - 4, 0), getHeight() };
}

juce::String PresetBar::shownName() const
{
    // The star follows the bar's own dirty flag, which applyMarks sets, not a fresh query to the
    // processor.
    return processor.currentPresetName() + (dirty ? " *" : "");
}

juce::String PresetBar::infoLine() const
{
    const int index = processor.currentPreset;
    // Any index outside the list is shown as a user state.
    if (! juce::isPositiveAndBelow (index, (int) processor.presets.size()))
        return "USER";

    const auto& entry = processor.presets[(size_t) index];
    if (entry.source == PresetEntry::initSource)
        return "FLAT  -  NO EFFECT  -  START HERE";
    const auto category = entry.category.toUpperCase();
    if (entry.source < 0)
        return "MY PRESET  -  " + category;
    if (category == "CLASSIC")
        return "CLASSIC  -  NO BUILD";

    // A factory preset's length indexes these bar counts, clamped to 0..5; a source outside the
    // factory list falls back to index 3, shown as 8 bars.
    static constexpr int barCounts[] = { 1, 2, 4, 8, 16, 32 };
    const auto& factory = factoryPresets();
    const int length = juce::isPositiveAndBelow (entry.source, (int) factory.size()) ? factory[(size_t) entry.source].length : 3;
    return category + "  -  " + juce::String (barCounts[juce::jlimit (0, 5, length)]) + " BARS";
}

void PresetBar::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    const int h = getHeight();
    const auto box = nameBox();
    const int bw = box.getWidth();

    g.setColour (theme[1]);
    g.fillRoundedRectangle (box.toFloat(), 6.0f);
    g.setColour (theme[2]);
    g.drawRoundedRectangle (box.toFloat(), 6.0f, 1.0f);

    const bool narrow = bw < narrowBox;
    // Narrow boxes use a 6 px inset and lose 8 px more; a 150 px box leaves 150 - 12 - 8 = 130 px
    // for text, while a 200 px box leaves 200 - 48 = 152.
    const int inset = narrow ? 6 : 24;
    const int textWidth = std::max (std::max (bw - 2 * inset, 0) - (narrow ? 8 : 0), 0);
    const juce::Rectangle<float> column ((float) (box.getX() + inset), 0.0f, (float) textWidth, (float) h);

    if (narrow)
    {
        g.setColour (white);
        g.setFont (ui::condensedFont (12.5f));
        g.drawFittedText (shownName(), column.toNearestInt(), juce::Justification::centred, 2, 0.6f);
    }
    else
    {
        auto rest = column;
        // The top 42% of the height holds the info line, aligned to its bottom so it sits on the
        // name below.
        const auto band = rest.removeFromTop (std::min ((float) h, 0.42f * (float) h));
        g.setColour (theme[3]);
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        g.drawText (infoLine(), band, juce::Justification::centredBottom, true);
        g.setColour (white);
        g.setFont (ui::condensedFont (18.0f));
        g.drawFittedText (shownName(), rest.toNearestInt(), juce::Justification::centredTop, 1, 0.7f);
    }

    // The menu mark, a small down-pointing triangle 8 px inside the box's right edge. The
    // embedded face has no glyph for it, so it is drawn as the glyph's shape at that font size.
    const auto markArea = juce::Rectangle<int> (104, 0, std::max (bw - 16, 0), h).toFloat();
    // x 104 is the name box's left edge (96) plus 8, and a width of bw - 16 puts the right edge 8
    // px inside the box; the mark is 60% of a 9.5 pt font's height and is skipped when the area is
    // narrower than that.
    const float size = ui::uiFont (9.5f).getHeight() * 0.6f;
    if (markArea.getWidth() >= size)
    {
        const float right = markArea.getRight(), cy = markArea.getCentreY();
        juce::Path mark;
        // Points down: the top edge lies 0.3 of its size above centre and the tip 0.4 below, half
        // a size left of the right edge.
        mark.addTriangle (right - size, cy - size * 0.3f, right, cy - size * 0.3f, right - size * 0.5f, cy + size * 0.4f);
        g.setColour (theme[4]);
        g.fillPath (mark);
    }
}

void PresetBar::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto area = nameArea();
    // A release anywhere over the name area opens the list, including the 2 px outside the painted
    // box.
    if (p.x >= area.getX() && p.x < area.getRight() && p.y >= 0 && p.y < getHeight())
        showList();
}

//==============================================================================
void PresetBar::refresh()
{
    // Reads the dirty flag from the processor and always repaints.
    applyMarks (processor.isDirty());
    repaint();
}

void PresetBar::refreshAfterCommit (bool isDirty)
{
    // The caller supplies the dirty flag, so the processor is not asked, and the bar repaints only
    // when a mark changed.
    if (applyMarks (isDirty))
        repaint();
}

bool PresetBar::applyMarks (bool isDirty)
{
    const auto& theme = ui::currentTheme();
    // Any locked group lights the LOCK button.
    const bool locked = std::any_of (std::begin (processor.locks), std::end (processor.locks), [] (bool l) { return l; });
    const bool canUndo = ! processor.undoStack.empty(), canRedo = ! processor.redoStack.empty();
    // Compared with the previous flags and the buttons' current enabled states before anything is
    // set, so the result says whether this call changed a mark.
    const bool moved = isDirty != dirty || locked != shownLocked || canUndo != undoButton.isEnabled()
                       || canRedo != redoButton.isEnabled();
    dirty = isDirty;
    shownLocked = locked;
    const auto mark = [&] (juce::TextButton& b, bool on)
    {
        // On: the accent colour at alpha 0xd9 with black text; off: the panel colour with white
        // text.
        b.setColour (juce::TextButton::buttonColourId, on ? theme[3].withAlpha (dirtyAlpha) : theme[1]);
        b.setColour (juce::TextButton::textColourOffId, on ? black : white);
    };
    mark (saveButton, dirty);
    mark (lockButton, locked);
    undoButton.setEnabled (canUndo);
    redoButton.setEnabled (canRedo);
    return moved;
}

void PresetBar::confirmThen (std::function<void()> then)
{
    jassert (then != nullptr);
    // On a clean state the action runs synchronously, with no dialog.
    if (! processor.isDirty())
    {
        then();
        return;
    }

    auto alert = std::make_unique<juce::AlertWindow> ("Save your changes?", "\"" + processor.currentPresetName() + "\" was changed.",
                                                      juce::MessageBoxIconType::QuestionIcon);
    alert->addButton ("Save", saveFirst, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("Don't save", discardEdits);
    alert->addButton ("Cancel", cancelChange, juce::KeyPress (juce::KeyPress::escapeKey));
    // Kept so the destructor can close this dialog; the SafePointer clears itself if the window is
    // deleted first.
    confirmWindow = alert.get();

    // Cancel, Escape and a close from the destructor do nothing; Save defers `then` until
    // savePreset succeeds; Don't save runs it at once without saving.
    auto answered = [safe = juce::Component::SafePointer<PresetBar> (this), then] (int result)
    {
        if (safe == nullptr)
            return;
        if (result == saveFirst)
            safe->savePreset (then);
        else if (result == discardEdits)
            then();
    };
    ui::showGuardedModal (std::move (alert), this, std::move (answered));
}

void PresetBar::savePreset (std::function<void()> then)
{
    const auto categories = processor.presetCategories();
    const int index = processor.currentPreset;
    // Defaults: a factory preset gives its name plus " (my)" under its own category, the init
    // entry gives "My Build" under User, and a user preset keeps its own name and category; an
    // index outside the list keeps the suffixed name under User.
    juce::String name = processor.currentPresetName() + " (my)", category = userCategory;
    if (juce::isPositiveAndBelow (index, (int) processor.presets.size()))
    {
        const auto& entry = processor.presets[(size_t) index];
        if (entry.source == PresetEntry::initSource)
            name = "My Build";
        else if (entry.source == PresetEntry::userSource)
            name = entry.name, category = entry.category;
        else
            category = entry.category;
    }

    auto saved = [safe = juce::Component::SafePointer<PresetBar> (this), then] (const juce::String& typedName,
                                                                            const juce::String& typedCategory)
    {
        if (safe == nullptr)
            return;
        // A category left empty in the combo is saved under User.
        const auto chosen = typedCategory.isEmpty() ? juce::String (userCategory) : typedCategory;
        if (! safe->processor.saveUserPreset (typedName, chosen))
        {
            // Without a word the dialog would close as if the preset were safe.
            ui::showNothingSaved ("preset", safe.getComponent());
            return;
        }
        // The marks are refreshed first, and the pending action runs only after a successful save.
        safe->refresh();
        if (then != nullptr)
            then();
    };
    // The message names the default category's folder, even if the user then types another
    // category.
    ui::askName ("Save preset", "Your presets: Music / Trevanti / Presets / " + category, name, categories, category,
                 std::move (saved), this);
}

void PresetBar::step (int d)
{
    // Captures this directly: confirmThen runs it synchronously on a clean state, and otherwise
    // only from a callback that has found the bar still alive.
    confirmThen ([this, d]
    {
        processor.stepPreset (d);
        refresh();
    });
}

void PresetBar::loadEntry (int index)
{
    // A preset that does not load leaves the state, the selection and so the bar as they were.
    if (processor.loadPreset (index))
        refresh();
}
