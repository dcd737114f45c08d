// keeper.h: who keeps the journal of the game in progress: the recorder of a game played, the
// replayer of a journal played again, or nobody (tests of single rules).
#pragma once

namespace journal {

class Keeper {
  public:
    virtual ~Keeper() = default;
    // The game is set up (new or loaded) and the main window is about to open.
    virtual void game_begins() = 0;
    // A turn has ended and the next one has begun.
    virtual void turn_ends() = 0;
};

void install_keeper(Keeper* k);
Keeper* keeper();

// Called by start-up once the players are there, before the main window opens.
void game_begins();
// Called by the turn driver at the end of every turn, computer turns too.
void turn_ends();

}  // namespace journal
