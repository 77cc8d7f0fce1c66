#pragma once

namespace editorcheck
{
// Runs the head detector on synthetic pictures whose lines are known (a head alone, an
// anti-aliased one, a head and a ghost, a head crossed by a curve, a veiled head, and lines that
// are no heads: dim grid lines, a coloured bar's edge, a bright area, a short near-white line);
// prints each case and returns the number that failed.
int checkHeadDetector();
} // namespace editorcheck
