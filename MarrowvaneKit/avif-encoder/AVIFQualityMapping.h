#pragma once

// libavif before 1.0 has no quality setting, only quantizers. These map a quality onto
// them the way newer libavif does internally, so a quality gives the same encoder
// setting whichever libavif the engine is built with.
namespace AVIFQualityMapping {

// The encoder quality for a fraction from 0 to 1: the integer part of fraction × 100,
// truncated toward zero and not clamped (0.29 gives 28).
int qualityForFraction(double fraction);

// The quantizer (0 best, 63 worst) for a quality from 0 to 100; out-of-range
// qualities give the nearest end.
int quantizerForQuality(int quality);

} // namespace AVIFQualityMapping
