// draw_record.h: a test that reads the random source's record of draws keeps the record while
// one of these lives: on and empty from its start, off again at its end.
#pragma once

#include "state/random.h"

class DrawRecord {
  public:
    DrawRecord() { state::keep_random_draws(true); }
    ~DrawRecord() { state::keep_random_draws(false); }
    DrawRecord(const DrawRecord&) = delete;
    DrawRecord& operator=(const DrawRecord&) = delete;
};
