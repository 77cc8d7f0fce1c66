/*
 * Builds and answers the "HITS" pop-up menu over the build's hit pattern. hitMenuContext takes the
 * fill grid and the list of saved pattern files once, when the menu opens. buildHitMenu turns that
 * list into item ids, and handleHitMenu maps the chosen id back through the same captured list, so
 * a file saved or deleted meanwhile cannot shift which file a result means. hitMenu joins the
 * three steps: it shows the menu at the mouse and runs onChange after the handler.
 */
#include "editor/build/HitMenu.h"

#include "content/UserFiles.h"
#include "content/UserFolders.h"
#include "editor/NameDialog.h"
#include "editor/ParameterBinding.h"
#include "editor/Reveal.h"
#include "editor/build/MenuHelpers.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
// The end of the build minus a hair, so that the last grid cell is painted but none past it.
constexpr double fillEndMargin = 0.001;

// Truncates the raw "pattern" value to an index; a missing parameter gives 0, so the first pattern
// is ticked.
int patternIndex (const LofterisAudioProcessor& p)
{
    const auto* raw = p.parameters.getRawParameterValue ("pattern");
    return raw != nullptr ? (int) raw->load() : 0;
}
} // namespace

void setParamById (LofterisAudioProcessor& p, const juce::String& id, float plainValue)
{
    writeAsGesture (p.parameters, id, plainValue);
}

HitMenuContext hitMenuContext (double grid)
{
    return { grid, listUserFiles ("Patterns") };
}

juce::PopupMenu buildHitMenu (const LofterisAudioProcessor& p, const HitMenuContext& context)
{
    using namespace hitMenuIds;
    juce::PopupMenu menu;
    menu.addSectionHeader ("HITS");

    juce::PopupMenu patterns;
    const auto names = choices::hitPatternNames();
    const int current = patternIndex (p);
    // Item ids are firstPattern + index, so pattern 2 gets 302; handleHitMenu accepts ids below
    // firstPattern + 100, which stays under oneLongHit (400).
    for (int i = 0; i < names.size(); ++i)
        patterns.addItem (firstPattern + i, names[i], true, i == current);
    menu.addSubMenu ("Pattern", patterns);

    menu.addItem (oneLongHit, "One long hit (pads: the whole build)");
    menu.addItem (fillAll, "Fill all at the grid");
    menu.addItem (clearAll, "Clear all hits");
    // Enabled only while the processor holds custom hits.
    menu.addItem (resetToPattern, "Reset to the pattern", p.hasCustomHits());
    menu.addSeparator();
    menu.addSubMenu ("My patterns", savedFilesMenu (context.savedPatterns));
    menu.addItem (savePattern, "Save this pattern...");
    menu.addItem (openFolder, "Open my folder");
    return menu;
}

void handleHitMenu (LofterisAudioProcessor& p, const HitMenuContext& context, int r, juce::Component* dialogOwner)
{
    using namespace hitMenuIds;
    // Saved-file ids start at 1000, above every fixed id, so they are tested first; an id past the
    // captured list gives an empty file and nothing loads.
    if (r >= firstSavedFileId)
    {
        if (const auto file = savedFileFor (context.savedPatterns, r); file != juce::File())
            p.loadPattern (file);
        return;
    }
    // A pattern id becomes its index as the parameter value, e.g. 302 sets 2.0; any custom hits
    // are then dropped.
    if (r >= firstPattern && r < firstPattern + 100)
    {
        setParamById (p, "pattern", (float) (r - firstPattern));
        if (p.hits != nullptr)
            p.setHits (nullptr);
        return;
    }
    switch (r)
    {
        case oneLongHit: p.setOneLongHit(); break;
        case fillAll:
        {
            EngineParams params;
            p.snapshotParams (params);
            // With 2 bars and a 0.25 grid the range ends at 7.999 beats, so the cell starting at
            // 7.75 is painted and none starting at 8.0.
            p.paintHits (0.0, params.bars * 4.0 - fillEndMargin, context.grid, true);
            break;
        }
        // An empty event list removes every hit.
        case clearAll:       p.setHitEvents ({}); break;
        case resetToPattern: p.resetHits(); break;
        case savePattern:
            // The default name is the current preset name; the save lambda holds p by reference.
            askNameAndSave ("Save pattern", "Hits (with their lengths) + the sequence", p.currentPresetName(),
                            "pattern", [&p] (const juce::String& name) { return p.savePattern (name); }, dialogOwner);
            break;
        case openFolder: revealToUser (userFolder ("Patterns")); break;
        default: break;
    }
}

void hitMenu (LofterisAudioProcessor& p, juce::Component& target, double grid, std::function<void()> onChange)
{
    auto context = hitMenuContext (grid);
    auto menu = buildHitMenu (p, context);
    // The context moves into the handler, so the result is resolved against the file list the menu
    // showed; a dismissal (0) reaches the switch's default and still runs onChange.
    showAtMouse (std::move (menu), target,
                 [&p, &target, context = std::move (context), onChange = std::move (onChange)] (int r)
                 {
                     handleHitMenu (p, context, r, &target);
                     if (onChange != nullptr)
                         onChange();
                 });
}
} // namespace ui
