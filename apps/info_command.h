// vantorell-play --info: loads a module and prints what it holds.
#pragma once

#include <cstdio>

#include "apps/options.h"
#include "vantorell/vantorell.hpp"

// Loads the module that `options` names through the player's own sources and loader and prints
// it to `out`; a module that does not load gets one line on `err`. Returns the exit status.
int info_command(const Options& options, std::FILE* out, std::FILE* err);

// The loaded module as text: header values, order list, pattern sizes, instruments with their
// envelopes and samples.
void print_module(std::FILE* out, const vantorell::Module& module);
