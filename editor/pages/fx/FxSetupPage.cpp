/*
 * Builds the FX tab from constant tables. Each knob, combo and panel heading is one row of a spec
 * array, and the constructor walks them in order: knobs, then combos, then toggles, and last it
 * hides the controls that stay bound but unshown. Knobs and combos bind to the processor's
 * parameter tree through the kit helpers. The Colour combo instead writes processor.themeIndex and
 * the live theme, then calls onThemeChanged. paint draws headings, band captions, help texts and
 * the two reduction meters into rectangles the layout fills, and showReductions repaints a meter
 * only when its reading changes as ui::reductionTenths sees it.
 */
#include "editor/pages/fx/FxSetupPage.h"

#include "editor/Fonts.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "editor/pages/PageKit.h"
#include "editor/pages/fx/FxTexts.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
using fxtext::Kind;

// Zero works as the marker because every fixed fill in these tables has alpha 0xff, so no real
// colour equals it.
constexpr std::uint32_t themeAccent = 0;  // no fixed colour: the theme's accent at build time
// Shared by the three knobs whose parameter also has a lane: reverb, delay and width.
constexpr const char* sameKnobTip = "The same knob as on the BUILD page: the lane line rides it";

// One knob: its label, its parameter ID, how its text is shown and read back (a Kind plus a suffix
// that only Kind::parameter uses), its rotary fill (themeAccent for the theme accent), and an
// optional tooltip (nullptr for none).
struct FxKnobSpec
{
    const char* label;
    const char* paramId;
    Kind text;
    const char* suffix;
    std::uint32_t fill;
    const char* tooltip;
};

// In the order of FxSetupPage::Knob, then the bend range.
constexpr FxKnobSpec fxKnobSpecs[] = {
    { "Amount", "reverb", Kind::percent, "", 0xffa78bfa, sameKnobTip },
    { "Decay", "revSize", Kind::percent, "", themeAccent, nullptr },
    { "Tone", "revTone", Kind::percent, "", themeAccent, nullptr },
    { "Pre-Delay", "revPre", Kind::parameter, " ms", themeAccent, nullptr },
    { "Amount", "delay", Kind::percent, "", 0xff2dd4bf, sameKnobTip },
    { "Feedback", "echoFb", Kind::wholePercent, "", themeAccent, nullptr },
    { "Tone", "echoTone", Kind::percent, "", themeAccent, nullptr },
    { "Low Cut", "echoHp", Kind::frequency, "", themeAccent,
      "Low cut on the echo: keeps the repeats out of the low end (no phasing on the hits)" },
    { "High Cut", "echoLp", Kind::frequency, "", themeAccent,
      "High cut on the echo: darker repeats that sit behind the dry hits" },
    { "Low / Mid", "bandLow", Kind::parameter, " Hz", 0xffff6b6b, nullptr },
    { "Mid / High", "bandHigh", Kind::parameter, " Hz", 0xff3fd1ff, nullptr },
    { "Width", "width", Kind::percent, "", 0xff93c5fd, sameKnobTip },
    { "Threshold", "compThresh", Kind::parameter, " dB", 0xffd8dde6, nullptr },
    { "Ratio", "compRatio", Kind::parameter, ":1", 0xffd8dde6, nullptr },
    { "Ceiling", "ceiling", Kind::parameter, " dB", 0xffd8dde6, nullptr },
    { "Input", "input", Kind::decibel, "", 0xffd8dde6, nullptr },
    { "Start Bar", "startBar", Kind::parameter, "", 0xffd8dde6, nullptr },
};
// Kept out of fxKnobSpecs because bendRange is a member of its own, not a Knob slot.
constexpr FxKnobSpec bendRangeSpec { "Bend Range", "pitch", Kind::semitoneRange, "", 0xffffd23f,
                                     "How far the Pitch line bends at its top / bottom (the Pitch knob takes a part of it)" };
// buildKnobs indexes knobs and fxKnobSpecs with the same i, so a knob added to the enum but not to
// the table (or the other way round) fails to compile here.
static_assert (std::size (fxKnobSpecs) == FxSetupPage::numKnobs);

// items is called once per combo in buildCombos to build its choice list. paramId is nullptr for
// Colour, which is filled from the theme names and handled by hand.
struct FxComboSpec
{
    const char* label;
    const char* paramId;
    juce::StringArray (*items)();
};

// In the order of FxSetupPage::Combo; Colour has no parameter.
const FxComboSpec fxComboSpecs[] = {
    { "Reverb", "revType", choices::reverbTypeNames },
    { "Echo", "echoType", choices::echoTypeNames },
    { "Time (synced)", "echoTime", choices::echoTimeNames },
    { "Tape Stop (before drop)", "tapeStop", choices::tapeStopNames },
    { "Colour", nullptr, ui::themeNames },
    { "Build runs", "fxMode", choices::buildRunsNames },
    { "Width Type", "widthType", choices::widthTypeNames },
};

// Indexed by band number in buildToggles, so band k has one tick colour in all three toggle
// groups; the table needs numBands entries.
constexpr std::uint32_t bandTickColours[] = { 0xffff6b6b, 0xffffd23f, 0xff3fd1ff };
// The toggle texts, indexed by band like the colours above.
constexpr const char* bandTexts[] = { "LOW", "MID", "HIGH" };

struct PanelHeading
{
    const char* title;
    std::uint32_t colour;
    const char* subtitle;
};

// One row per FxSetupPage::Panel value, in enum order; paint reads numPanels rows and draws row i
// over panels[i].
constexpr PanelHeading panelHeadings[] = {
    { "REVERB", 0xffa78bfa, "the Reverb lane rides the amount" },
    { "ECHO", 0xff2dd4bf, "the Echo lane rides the amount" },
    { "BANDS & WIDTH", 0xffffd23f, "split shared with SIDECHAIN" },
    { "TAPE STOP + PITCH", 0xffff6b6b, "pitch: right click the Pitch knob for mode / glide" },
    { "DYNAMICS", 0xffffffff, "" },
    { "LOOK", 0xffffffff, "" },
};

// Drawn by paint into the left half of the tape-stop panel, wrapped to at most six lines.
constexpr const char* tapeStopHelp =
    "Chops are painted on the rows under the lanes (BUILD page): left = add, right = delete, right click on an "
    "empty row = chop presets. A tape stop can also be painted on the TAPE row.";
// Drawn across the Look panel, at most three lines.
constexpr const char* lookHelp = "Your presets, lines, patterns, chops and shapes: Music / Trevanti.";

void setUpFxKnob (juce::Component& page, ui::LabelledKnob& k, ui::Apvts& state, const FxKnobSpec& spec)
{
    ui::bindKnob (page, k, state, spec.paramId, spec.label, -1);
    k.slider.setColour (juce::Slider::rotarySliderFillColourId,
                        spec.fill == themeAccent ? ui::currentTheme()[3] : juce::Colour (spec.fill));
    fxtext::applyText (k.slider, spec.text, spec.suffix);
    if (spec.tooltip != nullptr)
        k.slider.setTooltip (spec.tooltip);
}
} // namespace

// hideForGood runs after the build steps, so that its setVisible(false) calls are not undone by
// their addAndMakeVisible calls, such as bindToggle's on buildOnToggle.
FxSetupPage::FxSetupPage (LofterisAudioProcessor& p) : processor (p)
{
    buildKnobs();
    buildCombos();
    buildToggles();
    hideForGood();
}

FxSetupPage::~FxSetupPage() = default;

void FxSetupPage::buildKnobs()
{
    // knobs[i] takes fxKnobSpecs[i], so the table order has to match the Knob enum order.
    for (int i = 0; i < numKnobs; ++i)
        setUpFxKnob (*this, knobs[(size_t) i], processor.parameters, fxKnobSpecs[i]);
    setUpFxKnob (*this, bendRange, processor.parameters, bendRangeSpec);
}

void FxSetupPage::buildCombos()
{
    for (int i = 0; i < numCombos; ++i)
    {
        const auto& spec = fxComboSpecs[i];
        // Each combo gets its label, a freshly built item list and its parameter; the Colour row
        // passes a nullptr parameter ID.
        ui::setUpLabelledCombo (*this, combos[(size_t) i], processor.parameters, spec.label, spec.items(),
                                spec.paramId);
    }
    combos[widthType].combo.setTooltip ("Stereo = mid / side, Haas = one side arrives late, Chorus = moving doubles, "
                                        "Dimension = a wide moving copy");

    auto& colourBox = combos[colour].combo;
    // Set from processor.themeIndex without notification, so building the page does not run
    // applyColourChoice. Only a user change writes the theme.
    colourBox.setSelectedItemIndex (processor.themeIndex, juce::dontSendNotification);
    colourBox.onChange = [this] { applyColourChoice(); };
}

// Copies the combo's index into the processor, makes it the live theme, then lets the editor
// re-apply it. onThemeChanged is optional.
void FxSetupPage::applyColourChoice()
{
    processor.themeIndex = combos[colour].combo.getSelectedItemIndex();
    ui::setThemeIndex (processor.themeIndex);
    if (onThemeChanged != nullptr)
        onThemeChanged();
}

// The attachment is kept in buttonAttachments for the page's lifetime, because destroying it would
// cut the toggle off from its parameter.
void FxSetupPage::bindToggle (juce::ToggleButton& b, const juce::String& paramId)
{
    addAndMakeVisible (b);
    buttonAttachments.push_back (ui::attachButton (processor.parameters, paramId, b));
}

void FxSetupPage::buildToggles()
{
    // Each band k gets three toggles, one per group, bound to the group prefix plus the digit k.
    // For example, band 1 of the echo group binds to "echoBand1".
    for (int k = 0; k < numBands; ++k)
    {
        const auto digit = juce::String (k);
        const std::pair<juce::ToggleButton*, const char*> bands[] = {
            { &reverbBands[(size_t) k], "revBand" }, { &echoBands[(size_t) k], "echoBand" }, { &widthBands[(size_t) k], "widthBand" }
        };
        // The three groups share this band's text and tick colour; only the parameter prefix
        // differs.
        for (const auto& [toggle, prefix] : bands)
        {
            toggle->setButtonText (bandTexts[k]);
            toggle->setColour (juce::ToggleButton::tickColourId, juce::Colour (bandTickColours[k]));
            bindToggle (*toggle, prefix + digit);
        }
    }
    bindToggle (compressorToggle, "compOn");
    bindToggle (limiterToggle, "limOn");
    bindToggle (buildOnToggle, "buildOn");
    buildOnToggle.setTooltip ("Automate this in your DAW: the build starts on the beat it is switched on and runs once");
}

void FxSetupPage::hideForGood()
{
    // The input and start-bar knobs, the build-mode combo and the Build On toggle stay built and
    // bound to their parameters, but are hidden on this page.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &knobs[input].slider, &knobs[input].label, &knobs[startBar].slider, &knobs[startBar].label,
             &combos[buildMode].combo, &combos[buildMode].label, &buildOnToggle })
        c->setVisible (false);
}

void FxSetupPage::paint (juce::Graphics& g)
{
    for (int i = 0; i < numPanels; ++i)
    {
        const auto& h = panelHeadings[i];
        ui::drawPanelHeader (g, panels[(size_t) i], h.title, juce::Colour (h.colour), h.subtitle);
    }

    // Each caption is placed from its group's first (LOW) toggle, so it follows wherever the
    // layout puts that toggle.
    paintBandCaption (g, reverbBands[0], "send bands:");
    paintBandCaption (g, echoBands[0], "send bands:");
    paintBandCaption (g, widthBands[0], "widen:");

    // Help texts start 90 px below their panel's top. The jmax(0, ...) calls keep the sizes from
    // going negative: an 80 px high panel gives a text height of max(0, -20) = 0.
    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (11.0f));
    const auto& tape = panels[tapeStopPanel];
    g.drawFittedText (tapeStopHelp, tape.getX() + 14, tape.getY() + 90, juce::jmax (0, tape.getWidth() / 2 - 14),
                      juce::jmax (0, tape.getHeight() - 100), juce::Justification::topLeft, 6, 0.0f);
    const auto& look = panels[lookPanel];
    g.drawFittedText (lookHelp, look.getX() + 14, look.getY() + 90, juce::jmax (0, look.getWidth() - 28),
                      juce::jmax (0, look.getHeight() - 100), juce::Justification::topLeft, 3, 0.0f);

    // The meter rectangles are copied before drawing, so whatever drawReductionMeter does to its
    // rectangle argument never reaches compMeter or limitMeter.
    auto comp = compMeter;
    ui::drawReductionMeter (g, comp, "COMP", compDisplayDb, 8.0f);
    auto limit = limitMeter;
    ui::drawReductionMeter (g, limit, "LIMIT", limitDisplayDb, 3.0f);
}

void FxSetupPage::showReductions (float compDb, float limitDb)
{
    // The comparison has to run before the stored readings are overwritten, or both sides would
    // hold the new value and no meter would ever repaint. Each meter repaints only its own
    // rectangle.
    const bool compMoves = ui::reductionTenths (compDb) != ui::reductionTenths (compDisplayDb);
    const bool limitMoves = ui::reductionTenths (limitDb) != ui::reductionTenths (limitDisplayDb);
    compDisplayDb = compDb;
    limitDisplayDb = limitDb;
    if (compMoves)
        repaint (compMeter);
    if (limitMoves)
        repaint (limitMeter);
}

// Sets its own colour and font and draws right-aligned into a 90 px box that ends 2 px left of the
// toggle, at the toggle's height. With the toggle at x = 200, the box runs from 108 to 198.
void FxSetupPage::paintBandCaption (juce::Graphics& g, const juce::ToggleButton& first, const juce::String& caption) const
{
    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    g.drawText (caption, first.getX() - 92, first.getY(), 90, first.getHeight(), juce::Justification::centredRight, true);
}
