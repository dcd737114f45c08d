// mailbox.h: "Mailbox - Modus": the players of one game sit at different computers and pass
// one file from turn to turn.
//
// The end of a player's turn writes the turn file: the game as it stood at the start of the
// turns since the next player's last one, and the journal of those turns. The next player opens
// it from the title screen ("Zugdatei"), watches those turns replayed as they were played, plays
// their own, and the game writes the next file. Each computer keeps in "mailbox.dat" the games
// it plays by mail, with the check value at the end of its last turn, its seats in it and the
// file it sent last, so a file that does not continue that game, or gives the turn to a player of
// another computer, is refused; the first file of a game new to it asks first. A saved game by
// mail keeps the turn so far beside it ("mailbox-stand.brz"): "Altes Spiel" goes on with a turn
// not yet sent and refuses one that was.
#pragma once

#include <cstdint>
#include <string>

#include "ui/services.h"

namespace app {

// The game is played by mail (settings line 2 is "3").
bool mailbox_mode();

// Called by start-up before the battlefield opens: a new game by mail writes its turn files.
void begin_mailbox_game();

// "Zugdatei" on the title: the player picks a turn file; true when it was taken (the game then
// opens on its state and replays its turns). Otherwise the player was told why, and nothing in
// memory has changed.
bool open_turn_file();

// The checks of a turn file before anything of it is used; "" when it may be played, otherwise
// the German reason. `bytes` is the file's content.
std::string check_turn_file(const std::string& bytes);

// The game by mail of this program has ended: the next one starts afresh (tests play several
// computers' parts in one process).
void forget_mailbox_game();

// Whether bytes are a turn file rather than a single journal, and whether such a file is
// damaged or cut off.
bool is_turn_file(const std::string& bytes);
bool turn_file_damaged(const std::string& bytes);

// "Altes Spiel": a saved game by mail goes on by mail. NotByMail: the saved game is not one (it
// loads as any other); Refused: the player was told why not (its turn was sent already), and
// nothing has changed; Resumed: the game stands where it was saved, its turn ends by mail.
enum class ResumeByMail { NotByMail, Refused, Resumed };
ResumeByMail resume_by_mail();

// A replay of the journal of a game by mail ends as the game did at the end of a turn there:
// the box that named the turn file, answered as it was, then the end.
void end_replayed_turn_by_mail();
// Replays every sitting of a turn file on `platform` (brontal-replay); "" when every turn
// held, otherwise the German reason.
std::string replay_turn_file(const std::string& bytes, ui::Services& platform, bool show);

// The name of the turn file written at the end of the last turn played here, "" before.
const std::string& last_turn_file();

}  // namespace app
