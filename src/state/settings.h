// settings.h: the settings lines of the program-function dialog, kept in "panzer.log".
#pragma once

namespace state {

// At start-up.
void read_settings_file();
// "Speichern" in the program-function dialog. False when the file could not be written.
bool write_settings_file();

}  // namespace state
