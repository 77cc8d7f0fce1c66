/*
 * Draws the sample-slot panel in layers: a rounded panel whose fill brightens while a drop hovers,
 * a padlock taken from the lock toggle's state, and a row of tabs built from the processor's slot
 * list. After those comes either a hint text, when no waveform is loaded, or the waveform with its
 * played span, fade shading, fade handles and a text strip. paint runs these steps in a fixed
 * order, so each later layer sits over the earlier ones. paint calls region() once and passes the
 * result to the three waveform painters, so they share the same span, reversal and loop flag.
 */
#include "editor/build/SampleSlots.h"

#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// Passed to ui::brightened for the panel fill while a drag hovers over it.
constexpr float dropBrighten = 0.15f;
constexpr juce::uint8 markerAlpha = 0xcc;
constexpr juce::uint8 fadeShadeAlpha = 0xb2;
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

// The hint is centred in the wave area when there are no peaks, and drawFittedText allows it up to
// three lines.
constexpr const char* emptyText = "Drop a one-shot here or click for the\nbuilt-in library (snares, claps, vox, synths...)\n"
                                  "+ layers up to 5 sounds on every hit";
} // namespace

void SampleSlots::paint (juce::Graphics& g)
{
    paintPanel (g);
    paintPadlock (g);
    paintTabs (g);

    // With no peaks, paintWave would divide the width by a count of zero, so the region, fades and
    // strip are all skipped.
    if (waveform.empty())
    {
        g.setColour (ui::currentTheme()[4]);
        g.setFont (ui::uiFont (12.5f));
        g.drawFittedText (emptyText, waveBounds().toNearestInt(), juce::Justification::centred, 3);
        return;
    }

    // One Region value feeds all three painters, so the played span, handles and flags agree
    // within a paint.
    const auto r = region();
    paintWave (g, r);
    paintFades (g, r);
    paintTextStrip (g, r);
}

void SampleSlots::paintPanel (juce::Graphics& g) const
{
    const auto& theme = ui::currentTheme();
    const auto panel = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (dropHover ? ui::brightened (theme[1], dropBrighten) : theme[1]);
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (dropHover ? theme[3] : theme[2]);
    g.drawRoundedRectangle (panel, 8.0f, 1.5f);
}

void SampleSlots::paintPadlock (juce::Graphics& g) const
{
    const bool locked = lockToggle.getToggleState();
    // Centres an 11 x 14 px padlock in the icon area: an area 20 px wide at x 100 gives bx = 100 +
    // 4.5 = 104.5.
    const float bx = lockIconArea.getX() + (lockIconArea.getWidth() - 11.0f) / 2.0f;
    const float by = lockIconArea.getY() + (lockIconArea.getHeight() - 14.0f) / 2.0f;
    g.setColour (locked ? ui::currentTheme()[3] : ui::currentTheme()[4]);
    g.fillRoundedRectangle (bx, by + 6.0f, 11.0f, 8.0f, 2.0f);

    // The shackle rises from the left of the body and arcs over a 3 px radius half-circle. When
    // locked it comes back down to the body top; when open it stops at the arc's right end,
    // leaving a gap.
    juce::Path shackle;
    shackle.startNewSubPath (bx + 2.5f, by + 6.5f);
    shackle.lineTo (bx + 2.5f, by + 4.0f);
    shackle.addCentredArc (bx + 5.5f, by + 4.0f, 3.0f, 3.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi);
    shackle.lineTo (bx + 8.5f, locked ? by + 6.5f : by + 4.0f);
    g.strokePath (shackle, juce::PathStrokeType (1.6f));
}

void SampleSlots::paintTabs (juce::Graphics& g) const
{
    const auto& theme = ui::currentTheme();
    // Each filled slot gets a tab, followed by one '+' tab: with count 2, tabs 0 and 1 show slots
    // and tab 2 shows '+'. Once count reaches numSlots, the loop ends before i equals count, so no
    // '+' tab appears.
    const int count = processor.slotCount;
    for (int i = 0; i < LofterisAudioProcessor::numSlots && i <= count; ++i)
    {
        const auto t = tabBounds (i).reduced (2.0f, 0.0f);
        if (i == count)
        {
            g.setColour (theme[4]);
            g.drawRoundedRectangle (t, 5.0f, 1.0f);
            g.setFont (ui::condensedFont (17.0f));
            g.drawText ("+", t, juce::Justification::centred, false);
            break;
        }

        const bool current = i == processor.currentSlot;
        const auto sample = processor.slotSamples[(size_t) i];
        g.setColour (current ? theme[3] : theme[0].withAlpha (0.6f));
        g.fillRoundedRectangle (t, 5.0f);
        g.setColour (current ? theme[3] : theme[2]);
        g.drawRoundedRectangle (t, 5.0f, 1.0f);

        // The label is the 1-based slot number followed by the sample's name, or by "empty".
        const auto label = juce::String (i + 1) + (sample != nullptr ? " " + sample->name : juce::String (" empty"));
        g.setColour (current ? black : sample != nullptr ? white : theme[4]);
        g.setFont (ui::uiFont (10.0f, juce::Font::bold));
        const int th = (int) tabBounds (i).getHeight();
        // The text width is the tab width less 3 px on each side, and the current tab loses 12 px
        // more for the remove cross. Each step clamps at zero: a 60 px current tab gives 60 - 6 -
        // 12 = 42.
        const int labelWidth = std::max (std::max ((int) std::lround (t.getWidth()) - 6, 0) - (current ? 12 : 0), 0);
        // The label fits on one line and may be squeezed horizontally to 70% before it is cut
        // short.
        g.drawFittedText (label, { (int) std::lround (t.getX()) + 3, 6, labelWidth, th }, juce::Justification::centred, 1, 0.7f);

        if (current)
        {
            // Only the current tab carries the remove cross, made of two 8 x 6 px strokes inside
            // removeBoxBounds.
            const auto box = removeBoxBounds (i);
            const float cy = box.getCentreY();
            g.setColour (black.withAlpha (0.7f));
            g.drawLine (box.getX() + 2.0f, cy - 3.0f, box.getX() + 10.0f, cy + 3.0f, 1.5f);
            g.drawLine (box.getX() + 2.0f, cy + 3.0f, box.getX() + 10.0f, cy - 3.0f, 1.5f);
        }
    }
}

void SampleSlots::paintWave (juce::Graphics& g, const Region& r) const
{
    const auto accent = ui::currentTheme()[3];
    const auto wave = waveBounds();
    const float ww = wave.getWidth();
    // Bars use the wave height above the text strip, held at zero or more.
    const float bh = std::max (wave.getHeight() - textStrip, 0.0f);
    const int n = (int) waveform.size();
    // Each peak gets an equal column: 400 px over 200 peaks gives 2 px, filled 1 px narrower to
    // leave a gap, and never under 1 px.
    const float cw = ww / (float) n;

    for (int i = 0; i < n; ++i)
    {
        // A reversed region reads the peaks from the end, so the picture mirrors while the played
        // test below still uses screen position.
        const float peak = waveform[(size_t) (r.reversed ? n - 1 - i : i)];
        // At least 1 px, so silence still shows a line at the centre.
        const float h = std::max (bh * peak, 1.0f);
        const float at = (float) i / (float) n;
        // A column counts as played when its left edge lies within r.from..r.to, with 0.001 of
        // slack so a bar starting on a marker is included.
        const bool played = at >= r.from - 0.001f && at <= r.to + 0.001f;
        g.setColour (accent.withAlpha (played ? 0.85f : 0.18f));
        g.fillRect (waveX + (float) i * cw, waveY + bh / 2.0f - h / 2.0f, std::max (cw - 1.0f, 1.0f), h);
    }

    g.setColour (white.withAlpha (markerAlpha));
    // Two 2 px markers are centred on the from and to fractions, across the full bar height.
    for (const float fraction : { r.from, r.to })
        g.fillRect (waveX + ww * fraction - 1.0f, waveY, 2.0f, bh);
}

void SampleSlots::paintFades (juce::Graphics& g, const Region& r) const
{
    const float bh = std::max (waveBounds().getHeight() - textStrip, 0.0f);
    const auto fadeIn = handlePosition (0), fadeOut = handlePosition (1);
    // A fade exists only when its handle is more than half a pixel inside the region's edge.
    // Otherwise its shade and line are skipped, while its handle dot is still drawn.
    const bool hasFadeIn = fadeIn.x > r.left + 0.5f;
    const bool hasFadeOut = fadeOut.x < r.right - 0.5f;

    juce::Path shade;
    if (hasFadeIn)
        shade.addTriangle (r.left, waveY, fadeIn.x, waveY, r.left, waveY + bh);
    if (hasFadeOut)
        shade.addTriangle (r.right, waveY, fadeOut.x, waveY, r.right, waveY + bh);
    // Both triangles share one path and are filled in a single call with the panel colour, which
    // dims the wave beneath them.
    g.setColour (ui::currentTheme()[1].withAlpha (fadeShadeAlpha));
    g.fillPath (shade);

    g.setColour (white);
    if (hasFadeIn)
        g.drawLine (r.left, waveY + bh, fadeIn.x, fadeIn.y, 1.5f);
    if (hasFadeOut)
        g.drawLine (fadeOut.x, fadeOut.y, r.right, waveY + bh, 1.5f);

    // Both handle dots are drawn whether or not their fade is present.
    for (const auto handle : { fadeIn, fadeOut })
    {
        const auto dot = juce::Rectangle<float> (8.0f, 8.0f).withCentre (handle);
        g.setColour (white);
        g.fillEllipse (dot);
        g.setColour (ui::currentTheme()[3]);
        g.drawEllipse (dot, 1.2f);
    }
}

void SampleSlots::paintTextStrip (juce::Graphics& g, const Region& r) const
{
    const auto accent = ui::currentTheme()[3];
    const auto wave = waveBounds();
    // The strip is the bottom textStrip px of the wave area, or the whole area when that is
    // shorter.
    const float stripHeight = std::min (wave.getHeight(), textStrip);
    const juce::Rectangle<float> strip (waveX, waveY + wave.getHeight() - stripHeight, wave.getWidth(), stripHeight);

    if (r.looped)
    {
        g.setColour (accent);
        g.setFont (ui::uiFont (10.5f, juce::Font::bold));
        // LOOP is centred, the name is left-aligned and REVERSED is right-aligned, so all three
        // share one strip.
        g.drawText ("LOOP", strip, juce::Justification::centred, false);
    }

    g.setFont (ui::uiFont (11.5f, juce::Font::bold));
    g.setColour (white);
    g.drawText (sampleName, strip, juce::Justification::centredLeft, false);

    if (r.reversed)
    {
        // The embedded face has no geometric-shape glyphs, so the left-pointing triangle in front
        // of the word is drawn as a shape where the glyph would stand.
        const auto font = ui::uiFont (11.5f, juce::Font::bold);
        const juce::String word (" REVERSED");
        const float wordWidth = font.getStringWidthFloat (word);
        const float size = font.getHeight() * 0.55f;
        // The triangle's left tip sits just before the right-aligned word. A 12 px font gives size
        // 6.6 and a base 7.26 px tall.
        const float x = strip.getRight() - wordWidth - size;
        const float cy = strip.getCentreY();
        juce::Path triangle;
        triangle.addTriangle (x, cy, x + size, cy - size * 0.55f, x + size, cy + size * 0.55f);
        g.setColour (accent);
        g.fillPath (triangle);
        g.drawText (word, strip, juce::Justification::centredRight, false);
    }
}
