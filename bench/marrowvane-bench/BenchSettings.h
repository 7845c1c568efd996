#pragma once

#include "marrowvane-bench/BenchOptions.h"

class ViewModel;

// Writes the options that were given into the model's settings, as the window's
// controls would; settings left out keep their defaults. The output goes into the
// folder of --out, chosen the way the folder panel chooses it (a bookmark of it).
// Throws BenchOptions::UsageError for an output type the engine cannot write, and
// the bookmark's error when the folder cannot be made or marked.
namespace BenchSettings {
void apply(const BenchOptions& options, ViewModel& model);
}
