// computer_fighter.h: the computer players that fight, in three strengths (1 "Rekrut",
// 2 "Kanonier", 3 "Meisterkanonier"). They play with the commands a human has: every click
// goes through the command bar and the command dialogs.
#pragma once

#include <string>

#include "computers/computer_aim.h"
#include "ui/events.h"

namespace computers {

// Plays the whole turn of the current player, a computer of strength 1 to 3.
void fighter_turn();

// The answer a computer that fights gives to a box of its own (a button number), by what the
// box asks.
int fighter_answer(ui::Question question, const std::string& buttons);

// Where a computer of the strength given aims when it fires its shot number `shots` (0 for
// the first) at the same player, whose tank's reference point is (x, y) at `range` from its
// own: strength 3 at the point itself, strength 2 off by an error that halves with every
// shot, strength 1 off by a wide error (300, or three quarters of a shorter range) that
// shrinks slowly. Draws from Random for strengths 1 and 2.
state::Point aim_point(int strength, int shots, double range, double x, double y);

// The shot a computer player p would fire now: the target's row (0 for none), the shell type
// and the gun's settings. Draws from Random as aim_point does.
struct FighterShot {
    int target = 0;
    int shell = 1;
    GunLaying laying;
};
FighterShot choose_shot(int p);

// The longest distance at which a computer player looks for a target (from a summit a shell
// flies far), and the distance at which it counts another tank as a threat.
constexpr double kFighterReach = 1300;
constexpr double kThreatReach = 800;

// Whether player p's tank can be seen: a cloud of fog hides it.
bool tank_visible(int p);

}  // namespace computers
