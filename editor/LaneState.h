#pragma once

class LofterisAudioProcessor;

// Whether a lane's switch is on (defined with the editor window, which shares them with the
// build page's views): reads atomics only, no lock.
bool isLaneOn (const LofterisAudioProcessor& p, int lane);
bool isMasterOn (const LofterisAudioProcessor& p);

namespace ui
{
// A click on a lane switch: setLaneOn wrapped in one host gesture on every parameter it writes
// (the switch, and "pattern" for the hit-rate lane), so the host records one undoable change.
void switchLaneAsGesture (LofterisAudioProcessor& p, int lane, bool on);

// A click on a lane's LFO switch: only its "on" field changes, as one host gesture.
void switchLaneLfoAsGesture (LofterisAudioProcessor& p, int lane, bool on);
} // namespace ui
