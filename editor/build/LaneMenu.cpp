/*
 * Provides the lane context menu and the copy/paste clipboard for lane lines. laneMenuContext
 * fixes the clamped current lane and the saved line files when the menu opens. buildLaneMenu
 * numbers items from that context, and handleLaneMenu applies the result to the captured lane, not
 * to whatever lane is current when the answer arrives. Copy and paste go through one static vector
 * of laneSize values that every caller in the process shares.
 */
#include "editor/build/LaneMenu.h"

#include "content/CurveShapes.h"
#include "content/UserFiles.h"
#include "editor/LaneSwitch.h"
#include "editor/NameDialog.h"
#include "editor/ParameterBinding.h"
#include "editor/build/MenuHelpers.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
constexpr int lineSize = LofterisAudioProcessor::laneSize;
// The "Rhythmic" header goes just before shape 17, wherever that shape falls in shapeMenuOrder.
constexpr int firstRhythmicShape = 17;

// Only lanes 1 to 10 and 14 get the "Lane on" item.
bool hasOwnSwitch (int lane) { return (lane >= 1 && lane <= 10) || lane == 14; }

int currentLaneOf (const LofterisAudioProcessor& p)
{
    return juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, p.currentLane);
}

juce::PopupMenu shapeMenu()
{
    juce::PopupMenu sub;
    const auto names = shapeNames();
    // Shape ids are 1 + s, so shape 0 gets id 1 and no item takes 0, the dismissal result.
    for (const int s : shapeMenuOrder())
    {
        if (s == firstRhythmicShape)
            sub.addSectionHeader ("Rhythmic");
        sub.addItem (laneMenuIds::firstShape + s, names[s]);
    }
    return sub;
}
} // namespace

std::vector<float>& lineClipboard()
{
    static std::vector<float> clipboard;
    return clipboard;
}

void copyLine (const LofterisAudioProcessor& p)
{
    const int lane = currentLaneOf (p);
    auto& clipboard = lineClipboard();
    // Always sized to a full line; any other size counts as empty for pasteLine and for the Paste
    // item.
    clipboard.resize ((size_t) lineSize);
    for (int i = 0; i < lineSize; ++i)
        clipboard[(size_t) i] = p.lanes[lane][i].load();
}

bool pasteLine (LofterisAudioProcessor& p)
{
    const auto& clipboard = lineClipboard();
    if (clipboard.size() != (size_t) lineSize)
        return false;
    const int lane = currentLaneOf (p);
    // The lane is enabled first, then written one entry at a time through setLaneValue.
    p.enableLane (lane);
    for (int i = 0; i < lineSize; ++i)
        p.setLaneValue (lane, i, clipboard[(size_t) i]);
    return true;
}

LaneMenuContext laneMenuContext (const LofterisAudioProcessor& p)
{
    return { currentLaneOf (p), listUserFiles ("Lines") };
}

juce::PopupMenu buildLaneMenu (const LofterisAudioProcessor& p, const LaneMenuContext& context)
{
    using namespace laneMenuIds;
    const int lane = context.lane;
    juce::PopupMenu menu;
    // The header uses context.lane, already clamped, so the name lookup stays in range.
    menu.addSectionHeader (choices::laneNames()[lane].toUpperCase());
    menu.addSubMenu ("Shape", shapeMenu());
    const auto transforms = transformNames();
    // Transform ids are 300 + i, matched in handleLaneMenu against numCurveTransforms.
    for (int i = 0; i < transforms.size(); ++i)
        menu.addItem (firstTransform + i, transforms[i]);
    menu.addSeparator();
    menu.addSubMenu ("My lines", savedFilesMenu (context.savedLines));
    menu.addItem (saveLine, "Save this line...");
    menu.addSeparator();
    if (hasOwnSwitch (lane))
        menu.addItem (laneOn, "Lane on", true, laneSwitchOn (p, lane));
    menu.addItem (dryWetOn, "Dry/Wet line on (scales every lane)", true, p.masterOn.isOn());
    menu.addItem (smooth, "Smooth");
    menu.addItem (resetLine, "Reset line (flat)");
    menu.addItem (copy, "Copy line");
    // Paste is enabled only while the clipboard holds a whole line.
    menu.addItem (paste, "Paste line", lineClipboard().size() == (size_t) lineSize);
    menu.addSeparator();
    menu.addItem (resetPattern, "Reset pattern edits", p.hasCustomHits());
    return menu;
}

void handleLaneMenu (LofterisAudioProcessor& p, const LaneMenuContext& context, int r, juce::Component* dialogOwner)
{
    using namespace laneMenuIds;
    const int lane = context.lane;
    // Ranges are tested in order: shapes from 1, transforms from 300, saved files from 1000, then
    // the fixed ids. A chosen shape is stored in laneShape before it is applied.
    if (r >= firstShape && r < firstShape + numCurveShapes)
    {
        p.laneShape[lane] = r - firstShape;
        p.applyLaneShape (lane, r - firstShape, false);
    }
    else if (r >= firstTransform && r < firstTransform + numCurveTransforms)
        p.transformLane (lane, r - firstTransform);
    else if (r >= firstSavedFileId)
    {
        if (const auto file = savedFileFor (context.savedLines, r); file != juce::File())
            p.loadLine (lane, file);
    }
    else
    {
        switch (r)
        {
            case smooth:       p.smoothLane (lane); break;
            case resetLine:    p.resetLane (lane); break;
            case resetPattern: p.resetHits(); break;
            case laneOn:       switchLane (p, lane, ! laneSwitchOn (p, lane)); break;
            case dryWetOn:
                // Writes the opposite of masterOn's current state, 0 or 1, as one host gesture,
                // then bumps laneParamsVersion.
                writeAsGesture (p.parameters, "masterOn", p.masterOn.isOn() ? 0.0f : 1.0f);
                ++p.laneParamsVersion;
                break;
            case copy:         copyLine (p); break;
            // The bool is ignored; with a short clipboard pasteLine changes nothing.
            case paste:        pasteLine (p); break;
            case saveLine:     askToSaveLine (p, lane, dialogOwner); break;
            default:           break;
        }
    }
}

void showLaneMenu (juce::Component& curveEditor, LofterisAudioProcessor& p, std::function<void()> afterResult)
{
    auto context = laneMenuContext (p);
    auto menu = buildLaneMenu (p, context);
    // The context moves into the handler, so a saved-line result resolves against the list that
    // was shown; afterResult runs even on dismissal.
    showAtMouse (std::move (menu), curveEditor,
                 [&p, &curveEditor, context = std::move (context), afterResult = std::move (afterResult)] (int r)
                 {
                     handleLaneMenu (p, context, r, &curveEditor);
                     if (afterResult != nullptr)
                         afterResult();
                 });
}

void askToSaveLine (LofterisAudioProcessor& p, int lane, juce::Component* dialogOwner)
{
    // The lane is clamped once, so the default name (the lane name plus " line") and saveLine use
    // the same valid index; p is held by reference.
    const int safeLane = juce::jlimit (0, LofterisAudioProcessor::numLanes - 1, lane);
    askNameAndSave ("Save line", "Saved lines can go on any lane", choices::laneNames()[safeLane] + " line", "line",
                    [&p, safeLane] (const juce::String& name) { return p.saveLine (safeLane, name); }, dialogOwner);
}
} // namespace ui
