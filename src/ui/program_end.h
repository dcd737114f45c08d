// program_end.h: the one orderly way out of the game, from any depth of waits.
#pragma once

namespace ui {

// Called by the main window's close request, by "Spielende" and when the last player leaves:
// releases everything and ends the program (throws ui::ProgramEnd to the entry point).
[[noreturn]] void end_program();

}  // namespace ui
