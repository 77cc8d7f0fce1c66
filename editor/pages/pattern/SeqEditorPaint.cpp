/*
 * Paints the two faces of the pitch editor: the background, then the pitch rows with their
 * keyboard, then the beat grid, and then either the melody notes with a play head or the step
 * blocks. If seqOn is off, a banner is drawn on top. Every layer reads one Shown built at the
 * start of paint, so they all share the same geometry. The play position comes from
 * processor.buildBeat and is only used while isPlaying is set.
 */
#include "editor/pages/pattern/SeqEditor.h"

#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour seqNoteYellow (0xffffd23f);
const juce::Colour seqBlackKey (0xff1b1e24), seqWhiteKey (0xffd9dde4);
constexpr float seqBlackKeyWidth = 17.36f, seqWhiteKeyWidth = 28.0f;
constexpr juce::uint8 seqBackgroundAlpha = 0x99, seqShadedAlpha = 0x8c, seqWhiteRowAlpha = 0x06, seqKeyTextAlpha = 0xcc,
                      seqDimLineAlpha = 0x80, seqOutlineAlpha = 0x73, seqDashAlpha = 0x80, seqPlayheadAlpha = 0xb2;
constexpr juce::uint8 seqPlayingAlpha = 0xff, seqOnAlpha = 0xcc, seqOffAlpha = 0x59;

bool seqIsBlackKey (int pitch)
{
    // The double modulo keeps negative pitches in 0..11, so -1 is treated like 11.
    switch (((pitch % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

bool seqOnNow (const LofterisAudioProcessor& p)
{
    const auto* v = p.parameters.getRawParameterValue ("seqOn");
    // A missing parameter counts as off, and any value above 0.5 counts as on.
    return v != nullptr && v->load() > 0.5f;
}

// When the sequencer is off, every block is dimmed. When it is on, the playing block is fully
// opaque.
juce::uint8 seqBlockAlpha (bool seqOn, bool playing) { return ! seqOn ? seqOffAlpha : (playing ? seqPlayingAlpha : seqOnAlpha); }

void drawSeqBlock (juce::Graphics& g, juce::Rectangle<float> r, juce::uint8 alpha)
{
    g.setColour (seqNoteYellow.withAlpha (alpha));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (seqOutlineAlpha));
    g.drawRoundedRectangle (r, 2.0f, 1.0f);
}
} // namespace

void SeqEditor::paint (juce::Graphics& g)
{
    const auto s = shown();
    const auto& theme = ui::currentTheme();
    g.setColour (theme[0].withAlpha (seqBackgroundAlpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    paintRows (g, s);
    paintBeatLines (g, s);

    double playBeat = -1.0;
    int playStep = -1;
    if (processor.isPlaying.load())
    {
        const double beat = processor.buildBeat.load();
        if (std::isfinite (beat))
        {
            // Negative beats clamp to 0 before wrapping into the shown span.
            playBeat = std::fmod (std::max (beat, 0.0), s.span);
            // The step loop length in sixteenths, rounded and at least 1. A 12-step sequence gives
            // 12, and a two-bar melody gives 32.
            const long long steps = std::max ((long long) std::llround (4.0 * s.melodySpan), 1LL);
            // The clamp keeps the floored value inside long long range.
            const auto sixteenth = (long long) std::floor (4.0 * std::clamp (beat, -1.0e12, 1.0e12));
            // The double modulo keeps a negative position positive. Beat -0.25 gives sixteenth -1,
            // which is step 15 of 16.
            playStep = (int) (((sixteenth % steps) + steps) % steps);
        }
    }

    if (s.melodyMode)
        paintNotes (g, s, playBeat);
    else
        paintSteps (g, s, playStep);

    if (s.melodyMode && playBeat >= 0.0)
    {
        g.setColour (juce::Colours::white.withAlpha (seqPlayheadAlpha));
        // The play head is snapped to a whole pixel so it stays one pixel wide.
        g.fillRect ((float) (int) s.xOf (playBeat), areaTop, 1.0f, s.ah);
    }

    if (! seqOnNow (processor))
    {
        g.setColour (theme[4]);
        g.setFont (ui::uiFont (11.0f, juce::Font::bold));
        g.drawText ("sequencer off - tick On", juce::Rectangle<float> (keyboardWidth, areaTop, s.aw, 18.0f),
                    juce::Justification::centred, true);
    }
}

void SeqEditor::paintRows (juce::Graphics& g, const Shown& s) const
{
    const auto& theme = ui::currentTheme();
    const auto clip = g.getClipBounds().toFloat();
    const auto cLine = ui::brightened (theme[2], 0.3);

    for (int p = s.lo; p <= s.hi; ++p)
    {
        const float top = s.top (p);
        // The slack of one pixel keeps a C row's line, drawn just below the row, from being
        // skipped.
        if (top > clip.getBottom() || top + s.rowH + 1.0f < clip.getY())
            continue;  // the row and its line lie outside what is repainted

        const bool black = seqIsBlackKey (p);
        g.setColour (black ? theme[0].withAlpha (seqShadedAlpha) : juce::Colours::white.withAlpha (seqWhiteRowAlpha));
        g.fillRect (keyboardWidth, top, s.aw, s.rowH);
        g.setColour (black ? seqBlackKey : seqWhiteKey);
        // The keyboard keys are drawn in the left strip, with black keys narrower than white ones.
        g.fillRect (4.0f, top + 0.5f, black ? seqBlackKeyWidth : seqWhiteKeyWidth, s.rowH - 1.0f);

        // Every C row gets a line along its bottom edge, and a label when there is room.
        if (((p % 12) + 12) % 12 == 0)
        {
            g.setColour (cLine);
            g.fillRect (keyboardWidth, std::floor (top + s.rowH), s.aw, 1.0f);
            // Labels are drawn only when rows are at least 7 px high, and the font never goes
            // above 9.5.
            if (s.rowH >= 7.0f)
            {
                g.setColour (juce::Colours::black.withAlpha (seqKeyTextAlpha));
                g.setFont (ui::uiFont (std::min (s.rowH, 9.5f), juce::Font::bold));
                // Pitch 0 is labelled C3, -12 is labelled C2 and 12 is labelled C4.
                const int octave = (int) std::floor (p / 12.0) + 3;
                g.drawText ("C" + juce::String (octave), juce::Rectangle<float> (4.0f, top, 26.0f, s.rowH),
                            juce::Justification::centredRight, true);
            }
        }
    }
}

void SeqEditor::paintBeatLines (juce::Graphics& g, const Shown& s) const
{
    const auto& theme = ui::currentTheme();
    const auto bar = ui::brightened (theme[2], 0.5), beat = ui::brightened (theme[2], 0.15),
               sixteenth = theme[2].withAlpha (seqDimLineAlpha);
    // One line per sixteenth, including both edges. A 3-beat span draws 13 lines, with every 16th
    // line a bar and every 4th a beat.
    const int lines = (int) std::lround (s.span * 4.0);
    for (int j = 0; j <= lines; ++j)
    {
        g.setColour (j % 16 == 0 ? bar : (j % 4 == 0 ? beat : sixteenth));
        g.fillRect ((float) (int) s.xOf (j / 4.0), areaTop, 1.0f, s.ah);
    }
}

void SeqEditor::paintNotes (juce::Graphics& g, const Shown& s, double playBeat) const
{
    if (s.melody == nullptr)
        return;
    const bool seqOn = seqOnNow (processor);
    // Expanded by a pixel so that blocks touching the repainted edge are still drawn.
    const auto clip = g.getClipBounds().toFloat().expanded (1.0f);
    for (const auto& n : s.melody->notes)
    {
        const float x0 = s.xOf (n.start), x1 = s.xOf (n.start + n.length), top = s.top (n.pitch);
        const juce::Rectangle<float> r (x0 + 0.5f, top + 0.5f, std::max (x1 - x0 - 1.0f, 0.0f), std::max (s.rowH - 1.0f, 0.0f));
        if (! r.intersects (clip))
            continue;  // outside what is repainted (the play head's strip, say)
        // A note plays from its start up to, but not including, its end.
        const bool playing = playBeat >= n.start && playBeat < n.start + n.length;
        const auto alpha = seqBlockAlpha (seqOn, playing);
        drawSeqBlock (g, r, alpha);
        g.setColour (seqNoteYellow.withAlpha (alpha));
        // A 3 px bar along the note's right end, inset from the row's top and bottom.
        g.fillRect (r.getRight() - 3.0f, top + 2.5f, 3.0f, std::max (s.rowH - 5.0f, 0.0f));
    }
}

void SeqEditor::paintSteps (juce::Graphics& g, const Shown& s, int playStep) const
{
    const auto& theme = ui::currentTheme();
    const bool seqOn = seqOnNow (processor);
    const int n = stepCount();
    const auto mask = processor.hitStepMask (n);
    // Always 16 columns. Steps past the step count are shaded the same way as steps without a hit.
    const float colW = s.aw / (float) numSteps;

    g.setFont (ui::uiFont (9.0f));
    for (int j = 0; j < numSteps; ++j)
    {
        const float x = keyboardWidth + (float) j * colW;
        // Only steps in use that have a hit get a block, placed at their semitone offset.
        if (j < n && mask[(size_t) j])
        {
            const int v = processor.seqSteps[j].load();
            drawSeqBlock (g, { x + 1.0f, s.top (v) + 0.5f, std::max (colW - 2.0f, 0.0f), std::max (s.rowH - 1.0f, 0.0f) },
                       seqBlockAlpha (seqOn, j == playStep));
        }
        else
        {
            g.setColour (theme[0].withAlpha (seqShadedAlpha));
            g.fillRect (x, areaTop, colW, s.ah);
            // The dash marks a step in use that has no hit. Unused steps get only the shading.
            if (j < n)
            {
                g.setColour (theme[4].withAlpha (seqDashAlpha));
                g.drawText ("-", juce::Rectangle<float> (x, areaTop, colW, 14.0f), juce::Justification::centred, true);
            }
        }
    }

    g.setColour (theme[4]);
    // The step numbers sit in a 12 px strip at the bottom of the area.
    for (int j = 0; j < numSteps; ++j)
        g.drawText (juce::String (j + 1), juce::Rectangle<float> (keyboardWidth + (float) j * colW, s.ah + areaTop - 12.0f, colW, 12.0f),
                    juce::Justification::centred, true);
}
