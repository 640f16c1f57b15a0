// The module a command reads: the built-in one, or a file or standard input ("-"), which is read
// into memory first and loaded from there, so the same bytes load alike either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/options.h"
#include "vantorell/vantorell.hpp"

struct ModuleInput {
  const void* source = nullptr;  // the module's bytes
  size_t size = 0;               // how many
  const char* label = nullptr;   // names the module in messages
  std::vector<uint8_t> bytes;    // an input read into memory; `source` points into it

  ModuleInput() = default;
  ModuleInput(const ModuleInput&) = delete;
  ModuleInput& operator=(const ModuleInput&) = delete;
};

// Chooses the module `file_name` names, the built-in one when it is null; any other input is read
// whole, up to MAX_HEAP_BYTES. False, with the reason, when it cannot be opened, read or is
// larger.
bool open_module_input(const char* file_name, ModuleInput& input, std::string& reason);

// The FILEs of the command line, or one null entry for --builtin.
std::vector<const char*> module_names(const Options& options);

// Loads the opened input through the library; an empty module, with the reason in
// vantorell::last_load_error(), when the loader rejects it.
vantorell::Module load_module_input(const ModuleInput& input);
