#include "engine/Width.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
std::vector<float> widthTestNoise (size_t n, uint32_t seed)
{
    std::vector<float> v (n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = ((float) (seed >> 8) / 16777216.0f - 0.5f) * 1.6f;
    }
    return v;
}

// Frame by frame through `process`: the form the block form replaces.
template <int type>
void widthFrameByFrame (Width& w, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                        float wPlus)
{
    for (int i = 0; i < n; ++i)
    {
        const Frame out = w.process<type> ({ inLeft[i], inRight[i] }, wPlus);
        outLeft[i] = out.left;
        outRight[i] = out.right;
    }
}

template <int type>
void expectBlockFormMatchesFrames (double rate)
{
    constexpr int total = 12000;   // several line lengths at every rate: the write index wraps
    const auto left = widthTestNoise (total, 3u);
    const auto right = widthTestNoise (total, 5u);
    constexpr int blockSizes[] = { 32, 1, 7, 32, 19, 2, 32, 31 };
    constexpr float widths[] = { 1.0f, 0.0f, 0.37f, 1.0f, 0.8f, 0.05f };

    Width byBlock, byFrame;
    byBlock.prepare (rate);
    byFrame.prepare (rate);
    std::vector<float> out[2][2];
    for (auto& form : out)
        for (auto& channel : form)
            channel.resize (total);

    int from = 0;
    for (int piece = 0; from < total; ++piece)
    {
        const int n = std::min (blockSizes[(size_t) piece % std::size (blockSizes)], total - from);
        const float wPlus = widths[(size_t) (piece / 5) % std::size (widths)];
        ASSERT_TRUE (byBlock.takesBlock (n, wPlus));
        byBlock.processBlock<type> (left.data() + from, right.data() + from, out[0][0].data() + from,
                                    out[0][1].data() + from, n, wPlus);
        widthFrameByFrame<type> (byFrame, left.data() + from, right.data() + from, out[1][0].data() + from,
                                 out[1][1].data() + from, n, wPlus);
        from += n;
    }

    EXPECT_EQ (out[0][0], out[1][0]);
    EXPECT_EQ (out[0][1], out[1][1]);
    EXPECT_EQ (byBlock.widthLeft, byFrame.widthLeft);
    EXPECT_EQ (byBlock.widthRight, byFrame.widthRight);
    EXPECT_EQ (byBlock.widthWrite, byFrame.widthWrite);
    EXPECT_EQ (byBlock.chorusPhase, byFrame.chorusPhase);
    EXPECT_EQ (byBlock.haasAmount, byFrame.haasAmount);

    // And on from there frame by frame: the chorus's rotation state matches too.
    std::vector<float> tail[2][2];
    for (auto& form : tail)
        for (auto& channel : form)
            channel.resize (100);
    widthFrameByFrame<type> (byBlock, left.data(), right.data(), tail[0][0].data(), tail[0][1].data(), 100, 0.6f);
    widthFrameByFrame<type> (byFrame, left.data(), right.data(), tail[1][0].data(), tail[1][1].data(), 100, 0.6f);
    EXPECT_EQ (tail[0][0], tail[1][0]);
    EXPECT_EQ (tail[0][1], tail[1][1]);
}
} // namespace

// The delay types over a whole piece give the frame-by-frame samples and state bit for bit, for
// pieces of mixed lengths (the chorus re-synchronising inside a piece), changing widths, and the
// write index wrapping round the line inside a piece.
TEST (WidthBlockForm, DelayTypesMatchTheFrameByFrameFormBitForBit)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        {
            SCOPED_TRACE ("Haas");
            expectBlockFormMatchesFrames<widthType::haas> (rate);
        }
        {
            SCOPED_TRACE ("Chorus");
            expectBlockFormMatchesFrames<widthType::chorus> (rate);
        }
        {
            SCOPED_TRACE ("Dimension");
            expectBlockFormMatchesFrames<widthType::dimension> (rate);
        }
    }
}

// The block form takes only what it can: pieces up to its length and widenings in 0..1, where
// no read reaches a sample the piece writes after it.
TEST (WidthBlockForm, TakesOnlyPiecesWhoseReadsLieBehindTheirWrites)
{
    Width w;
    w.prepare (48000.0);
    EXPECT_TRUE (w.takesBlock (Width::maxBlockFrames, 1.0f));
    EXPECT_TRUE (w.takesBlock (1, 0.0f));
    EXPECT_FALSE (w.takesBlock (Width::maxBlockFrames + 1, 0.5f));
    EXPECT_FALSE (w.takesBlock (16, 1.5f));
    EXPECT_FALSE (w.takesBlock (16, -0.1f));
    EXPECT_FALSE (w.takesBlock (16, std::numeric_limits<float>::quiet_NaN()));
    w.prepare (500.0);   // a line of 34 samples: the longest read and a piece no longer fit
    EXPECT_FALSE (w.takesBlock (Width::maxBlockFrames, 1.0f));
}
