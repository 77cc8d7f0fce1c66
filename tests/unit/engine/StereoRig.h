#pragma once

// Renders test signals through the stereo stage with chosen amounts.

#include "EffectMeasures.h"

#include "engine/StereoStage.h"

namespace fxtest
{
struct StereoRig
{
    EngineParams params;
    StereoAmounts amounts;
    double bpm = 120.0;
    bool stereo = true;
    // Called before every sub-block with its sample offset; may change the rig's settings.
    std::function<void (size_t, StereoRig&)> before;

    StereoRig()
    {
        // Echo filters out of the way unless a test asks for them.
        params.echoType = echoType::stereo;
        params.echoTone = 1.0f;
        params.echoHp = 20.0f;
        params.echoLp = 20000.0f;
        params.echoFb = 0.0f;
        amounts.echoFeedback = 0.0f;
    }

    Stereo render (Stereo io)
    {
        StereoStage stage;
        stage.prepare (rate);
        stage.setCrossovers (params.bandLow, params.bandHigh);
        forEachSubBlock (io, stereo, [&] (size_t offset, StereoBlock block) {
            if (before)
                before (offset, *this);
            stage.process (block, StereoSettings::make (params, amounts, bpm / 60.0 / rate, rate));
        });
        return io;
    }

    Stereo render (const Signal& mono) { return render (Stereo (mono, mono)); }
};
} // namespace fxtest
