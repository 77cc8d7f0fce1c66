/*
 * Renders every factory preset through the preset-load path and the engine, one test per category,
 * and checks that each build is finite, heard above silence and no louder than the limiter
 * ceiling. PresetRig turns a preset into settings and lane curves, loads the preset's sound and,
 * when one is set, a seeded chop pattern, then processes the whole build in blocks while an
 * allocation guard watches each process call. The category list is gathered in table order and
 * drives the parameterised instantiation.
 */
#include "content/FactoryPresetConversion.h"
#include "content/SoundLibrary.h"
#include "engine/ChopPatterns.h"
#include "engine/RenderEngine.h"
#include "processor/LaneStore.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double tempo = 128.0;
constexpr int blockSize = 512;
constexpr float silentBelow = 0.0316f;   // -30 dBFS: a sounding build sits near -4 dBFS
// The 1e-6 margin lets a peak that lands on the ceiling, give or take float rounding, pass
// EXPECT_LE.
const float limiterCeiling = juce::Decibels::decibelsToGain (-1.0f) + 1.0e-6f; // the default ceiling

// The seed a preset load gives the chops of table entry `index` (wrapping 32-bit arithmetic).
int32_t chopSeed (int index)
{
    // Index 0 gives 12345; index 1 gives 12345 + 2654435761 = 2654448106, which is above
    // INT32_MAX, so the cast yields -1640519190.
    return (int32_t) (12345u + (uint32_t) index * 2654435761u);
}

// Peak is the largest absolute sample over both channels and the whole build; finite latches false
// at the first NaN or infinity.
struct Rendered
{
    float peak = 0.0f;
    bool finite = true;
};

class PresetRig
{
public:
    Rendered render (const FactoryPreset& preset, int index)
    {
        auto params = presetToSettings (preset);
        auto scratch = std::make_unique<LaneCurves>();
        renderPresetLanes (preset, *scratch);
        finaliseLaneCurves (params, *scratch);
        bakeBuildIntoLanes (params, *scratch);
        // The member lanes, reused across presets, is what process reads below.
        presetLaneCurves (preset, *lanes);

        auto engine = std::make_unique<RenderEngine>();
        engine->prepare (sampleRate, blockSize);
        // A negative hit index falls back to sound 0.
        const int sound = categoryHitIndex (preset, index);
        engine->setSlotSample (0, soundFor (sound >= 0 ? sound : 0));
        if (preset.chopPreset != 0)
        {
            auto chops = std::make_shared<lft::ChopPattern>();
            generateChopPattern (preset.chopPreset, params.bars, chopSeed (index), *chops);
            engine->setChops (chops);
        }

        juce::AudioBuffer<float> out (2, blockSize);
        // For a 32-beat build at 128 BPM this is 15 s, or 720000 samples: 1406 full blocks and a
        // last block of 128.
        const auto total = (int64_t) std::ceil (params.buildBeats() * 60.0 / tempo * sampleRate);
        Rendered result;
        for (int64_t done = 0; done < total; done += blockSize)
        {
            const int count = (int) std::min<int64_t> (blockSize, total - done);
            // Beat position of the block start, e.g. done = 512 gives 512 * 128 / 60 / 48000,
            // about 0.0228 beats.
            const double beat = (double) done * tempo / 60.0 / sampleRate;
            out.clear();
            {
                // The guard is scoped to process alone, so setup and the peak scan below may
                // allocate.
                AllocationGuard guard ("a factory preset's build");
                engine->process (out, 0, count, beat, tempo, true, params, *lanes);
            }
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = 0; i < count; ++i)
                {
                    const float v = out.getSample (ch, i);
                    result.finite = result.finite && std::isfinite (v);
                    result.peak = std::max (result.peak, std::abs (v));
                }
        }
        return result;
    }

private:
    std::unique_ptr<LaneCurves> lanes = std::make_unique<LaneCurves>();
    // Rendered sounds keyed by sound number, so a sound shared by several presets renders once per
    // rig.
    std::map<int, std::shared_ptr<lft::SampleData>> sounds;

    // A sound whose recipe this build lacks renders nothing; the build then plays sound 0, so
    // the preset's own settings are still heard.
    std::shared_ptr<lft::SampleData> soundFor (int n)
    {
        auto& s = sounds[n];
        if (s == nullptr)
            s = SoundLibrary::render (n, sampleRate);
        // The recursion stops at sound 0; if sound 0 also renders nothing, null is returned.
        if (s == nullptr && n != 0)
            return soundFor (0);
        return s;
    }
};
} // namespace

// One test per category, so that the categories render side by side.
class FactoryPresetRender : public testing::TestWithParam<std::string>
{
};

// Categories in order of first appearance; a category split into several runs is listed once.
std::vector<std::string> categories()
{
    std::vector<std::string> names;
    for (const auto& p : factoryPresets())
        if (std::find (names.begin(), names.end(), p.category) == names.end())
            names.push_back (p.category);
    return names;
}

// The whole table is walked so that each preset keeps its table index, which seeds its chops;
// rendered > 0 catches a category that matched nothing.
TEST_P (FactoryPresetRender, EveryPresetSoundsBelowTheCeiling)
{
    PresetRig rig;
    const auto& table = factoryPresets();
    int rendered = 0;
    for (int i = 0; i < (int) table.size(); ++i)
    {
        const auto& preset = table[(size_t) i];
        if (GetParam() != preset.category)
            continue;
        const auto r = rig.render (preset, i);
        EXPECT_TRUE (r.finite) << preset.name;
        EXPECT_GT (r.peak, silentBelow) << preset.name;
        EXPECT_LE (r.peak, limiterCeiling) << preset.name;
        ++rendered;
    }
    EXPECT_GT (rendered, 0);
}

INSTANTIATE_TEST_SUITE_P (Categories, FactoryPresetRender, testing::ValuesIn (categories()),
                          [] (const testing::TestParamInfo<std::string>& paramInfo)
                          {
                              std::string name;
                              for (const char c : paramInfo.param)
                                  name += std::isalnum ((unsigned char) c) ? c : '_';
                              return name;
                          });
