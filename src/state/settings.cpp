#include "state/settings.h"

// Not built yet: each call keeps its place and does nothing.
namespace state {

void read_settings_file() {}
bool write_settings_file() {
    return true;
}

}  // namespace state
