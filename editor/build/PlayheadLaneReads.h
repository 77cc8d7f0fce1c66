#pragma once

#include "engine/LaneCurves.h"

class LofterisAudioProcessor;

// The lanes as the play head's dots need them, read without copying every lane. Evaluating a
// lane at one position reads two neighbouring entries of its values and its flags; the dots are
// drawn every frame while the host plays, where a full copy reads 15 × 1024 entries. Message
// thread.
namespace playheadlanes
{
// Copies into curves what evaluating any lane at position x (0..1, clamped like the lanes'
// own lookup) reads: each lane's entries around x, its custom and on flags, the master switch.
// Other entries of curves are left as they are.
void readAround (const LofterisAudioProcessor& processor, double x, LaneCurves& curves);
} // namespace playheadlanes
