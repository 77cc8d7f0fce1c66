#pragma once

// The value on a bent segment from a to b at t (0..1): curve 0 is a straight line, a positive
// curve starts slowly and rises late, a negative one rises early. Single precision.
float curveValue (float a, float b, float curve, float t) noexcept;
