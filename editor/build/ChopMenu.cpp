/*
 * Builds the chop popup menu from the processor's state and applies the chosen item back to the
 * processor. chopMenuContext takes the row and the saved chop files when the menu opens.
 * buildChopMenu gives items ids from that snapshot, and handleChopMenu decodes a result by id
 * ranges against the same snapshot, so a saved file is found by the id it was given even if the
 * folder changes while the menu is open. chopMenu joins the three steps and runs onChange after
 * each result.
 */
#include "editor/build/ChopMenu.h"

#include "content/UserFiles.h"
#include "content/UserFolders.h"
#include "editor/NameDialog.h"
#include "editor/Reveal.h"
#include "editor/build/HitMenu.h"
#include "editor/build/MenuHelpers.h"
#include "engine/ChoiceLists.h"
#include "engine/ChopPatterns.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
// Styles 1 to 12 are listed as build chops and 13 to 22 as groove chops; style 0 is never listed.
constexpr int firstGrooveStyle = 13;
constexpr int lastStyle = 22;

int choiceIndex (const LofterisAudioProcessor& p, const char* id)
{
    const auto* raw = p.parameters.getRawParameterValue (id);
    // A parameter that is missing from the tree reads as choice 0, so that item is ticked.
    return raw != nullptr ? (int) raw->load() : 0;
}

bool isChopRow (int row) { return row >= 0 && row < LofterisAudioProcessor::numChopRows; }

juce::PopupMenu styleMenu (int from, int to, int tickedStyle)
{
    juce::PopupMenu sub;
    const auto names = chopStyleNames();
    for (int i = from; i <= to; ++i)
        sub.addItem (chopMenuIds::firstStyle + i, names[i], true, i == tickedStyle);
    return sub;
}

juce::PopupMenu choiceMenu (const juce::StringArray& names, int firstId, int ticked)
{
    juce::PopupMenu sub;
    for (int i = 0; i < names.size(); ++i)
        sub.addItem (firstId + i, names[i], true, i == ticked);
    return sub;
}
} // namespace

juce::StringArray chopStyleNames() { return chopPresetNames(); }
juce::StringArray chopKindNames() { return chopActionNames(); }

ChopMenuContext chopMenuContext (int row)
{
    // A row outside 0 .. numChopRows - 1 is stored as -1; the menu then has no "This row paints"
    // submenu, and the handler ignores kind ids.
    return { isChopRow (row) ? row : -1, listUserFiles ("Chops") };
}

juce::PopupMenu buildChopMenu (const LofterisAudioProcessor& p, const ChopMenuContext& context)
{
    using namespace chopMenuIds;
    const auto chops = p.chops;
    // With no chops loaded, -1 matches no style, so nothing is ticked.
    const int tickedStyle = chops != nullptr ? chops->preset : -1;

    juce::PopupMenu menu;
    menu.addSectionHeader ("CHOPS");
    menu.addSubMenu ("Build chops (grow to the drop)", styleMenu (1, firstGrooveStyle - 1, tickedStyle));
    menu.addSubMenu ("Groove chops (every bar)", styleMenu (firstGrooveStyle, lastStyle, tickedStyle));

    if (isChopRow (context.row))
    {
        juce::PopupMenu kinds;
        const auto names = chopKindNames();
        // k starts at 1, so erase is never offered; only actions that chopActionRow puts in this
        // row are listed, and the row's current kind is ticked.
        for (int k = 1; k <= numChopActions; ++k)
            if (chopActionRow (k) == context.row)
                kinds.addItem (firstKind + k, names[k], true, k == p.chopRowKind[context.row]);
        menu.addSubMenu ("This row paints", kinds);
    }

    menu.addSubMenu ("Tape stop before the drop",
                     choiceMenu (choices::tapeStopNames(), firstTapeStop, choiceIndex (p, "tapeStop")));
    menu.addSubMenu ("End fill (last bar)", choiceMenu (choices::endFillNames(), firstEndFill, choiceIndex (p, "endFill")));
    menu.addItem (randomSameStyle, "Random (same style)");
    // Clearing and saving are disabled when the processor holds no chops.
    menu.addItem (clearAll, "Clear all chops", chops != nullptr);
    menu.addSeparator();
    menu.addSubMenu ("My chops", savedFilesMenu (context.savedChops));
    menu.addItem (saveChops, "Save these chops...", chops != nullptr);
    menu.addItem (openFolder, "Open my folder");
    return menu;
}

void handleChopMenu (LofterisAudioProcessor& p, const ChopMenuContext& context, int r, juce::Component* dialogOwner)
{
    using namespace chopMenuIds;
    // Saved-file ids are tested first; the other ranges follow from the highest id down, and a
    // result of 0 from a dismissed menu matches no branch and changes nothing.
    if (r >= firstSavedFileId)
    {
        // A default-constructed File means the id matched no saved file, so nothing is loaded.
        if (const auto file = savedFileFor (context.savedChops, r); file != juce::File())
            p.loadChops (file);
    }
    else if (r >= firstEndFill && r < nothingSavedId)
        setParamById (p, "endFill", (float) (r - firstEndFill));
    else if (r >= firstTapeStop && r < firstEndFill)
        setParamById (p, "tapeStop", (float) (r - firstTapeStop));
    else if (r >= firstKind && r < firstTapeStop)
    {
        const int kind = r - firstKind;
        // The kind is checked against the row again, so a kind id that belongs to another row
        // changes nothing.
        if (isChopRow (context.row) && chopActionRow (kind) == context.row)
            p.chopRowKind[context.row] = kind;
    }
    else if (r >= firstStyle && r < randomSameStyle)
        p.randomizeChops (r - firstStyle);
    else if (r == randomSameStyle)
        p.randomizeChops (-1);
    else if (r == clearAll)
        p.setChops (nullptr);
    else if (r == openFolder)
        revealToUser (userFolder ("Chops"));
    else if (r == saveChops)
        askNameAndSave ("Save chops", "The chop rows + the tape stop", p.currentPresetName(), "chop rows",
                        [&p] (const juce::String& name) { return p.saveChops (name); }, dialogOwner);
}

void chopMenu (LofterisAudioProcessor& p, juce::Component& target, int row, std::function<void()> onChange)
{
    auto context = chopMenuContext (row);
    auto menu = buildChopMenu (p, context);
    // The context is moved into the callback, so the result is decoded against the same snapshot
    // the menu was built from.
    showAtMouse (std::move (menu), target,
                 [&p, &target, context = std::move (context), onChange = std::move (onChange)] (int r)
                 {
                     handleChopMenu (p, context, r, &target);
                     if (onChange != nullptr)
                         onChange();
                 });
}
} // namespace ui
