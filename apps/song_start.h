// What the command line asks of a play before its first frame: muted channels, repeats and
// where it starts. Shared by live play and the renders, so both start at the same frame.
#pragma once

#include <string>

#include "apps/options.h"
#include "vantorell/vantorell.hpp"

// Mutes the channels `options` names that the module has, sets the repeats (--loop, --repeat)
// and seeks to --start or --order. False, with the reason, when the song never reaches the
// start asked for.
bool start_player(vantorell::Player& player, const vantorell::Module& module,
                  const Options& options, uint32_t rate, std::string& reason);

// The channels of `muted` (bit k: channel k + 1) that a module of `channel_count` has.
uint32_t module_channels(uint32_t muted, uint32_t channel_count);
