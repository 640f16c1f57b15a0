/*
 * Refills the play's finetune table from the module's samples, skipping null entries, so changes
 * made during play are lost.
 */
#include "sequencer/sequencer.h"

void reset_finetunes(Sequencer& sequencer) {
  const Song& song = sequencer.song;
  sequencer.finetunes[0] = empty_sample.finetune;
  for (uint32_t i = 0; i < song.module->instrument_count; ++i)
    for (const Sample* sample : song.module->instruments[i].samples)
      if (sample) finetune_of(sequencer, *sample) = sample->finetune;
}
