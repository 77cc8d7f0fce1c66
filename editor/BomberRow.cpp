#include "editor/BomberRow.h"

#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace ui
{
namespace
{
constexpr int bomberLane = 14;
constexpr int pitchTarget = 0;
constexpr juce::uint32 barFill = 0x733fd1ff;
constexpr int knobTextWidth = 70, knobTextHeight = 18;

// The pairs shown, in their layout order (column-major, three rows).
constexpr int shownTargets[] = { 0, 1, 2, 3, 4, 6 };
} // namespace

BomberRow::BomberRow (LofterisAudioProcessor& p)
{
    setInterceptsMouseClicks (false, true);
    bindKnob (*this, bomberKnob, p.parameters, "transition", {}, bomberLane);
    bomberKnob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobTextWidth, knobTextHeight);
    bomberKnob.slider.onDragStart = [this]
    {
        if (onSelectLane != nullptr)
            onSelectLane (bomberLane);
    };
    percentText (bomberKnob.slider, 1.0f, "%");

    for (int j = 0; j < numTargets; ++j)
    {
        const auto key = choices::bomberKey (j);
        const juce::String text (bomberButtonTexts[j]);
        auto& toggle = bomberToggles[(size_t) j];
        toggle.setButtonText (text);
        toggle.setTooltip ("Full ranges: SETUP tab");
        addAndMakeVisible (toggle);
        toggleAttachments[(size_t) j] = attachButton (p.parameters, "tk_on_" + key, toggle);

        auto& bar = bomberBars[(size_t) j];
        makeBarKnob (bar, juce::Colour (barFill));
        bar.setTooltip ("How far BOMBER pushes " + text + " at 100% - drag up / down");
        addAndMakeVisible (bar);
        barAttachments[(size_t) j] = attachSlider (p.parameters, "tk_hi_" + key, bar);
        if (j == pitchTarget)
            percentText (bar, 24.0f, "st");
        else
            percentText (bar, 1.0f, "%");
    }
    for (const int hidden : { gateTarget, chopTarget })
    {
        bomberToggles[(size_t) hidden].setVisible (false);
        bomberBars[(size_t) hidden].setVisible (false);
    }
}

BomberRow::~BomberRow() = default;

void BomberRow::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inner = h < 13 ? 0 : h - 12;
    const int head = juce::jmin (inner, 24);
    const int rowH = (inner - head) / 3;
    const int kb = juce::jmin (w - 20, 112);
    bomberKnob.slider.setBounds (10, head + 6, kb, inner - head);
    bomberKnob.label.setBounds ({});

    const int rest = w - 20 - kb;
    const int gap = juce::jmin (rest, 8);
    const int colW = (rest - gap) / 2;
    const int cell = rest - gap < 10 ? 0 : colW - 4;
    const int tw = juce::jmin (colW - 4, (52 * colW - 208) / 100);
    for (int k = 0; k < (int) std::size (shownTargets); ++k)
    {
        const int column = k / 3, row = k % 3;
        const int j = shownTargets[k];
        const juce::Rectangle<int> toggle (12 + kb + gap + column * colW, head + row * rowH + 9, tw,
                                           rowH < 7 ? 0 : rowH - 6);
        bomberToggles[(size_t) j].setBounds (toggle);
        bomberBars[(size_t) j].setBounds (toggle.getX() + tw, head + row * rowH + 10, juce::jmax (0, cell - tw),
                                          juce::jmax (0, rowH - 8));
    }
}
} // namespace ui
