#include "artillery/wind.h"

#include "state/game.h"
#include "state/random.h"

namespace artillery {

using state::game;

// Called once by start-up; a restarted game keeps the wind, a loaded one reads it.
void InitialiseWind() {
    game.wind.trend = 1;
    game.wind.strength = state::Random(50);
    game.wind.direction = state::Random(359);
    ChangeWind();
}

// Called by InitialiseWind and by the start of every round.
void ChangeWind() {
    state::Wind& w = game.wind;
    w.strength = w.strength + state::Random(8) - 4 + w.trend;
    if (w.strength < 0) w.strength = 0;
    if (w.strength > 40) w.strength = 40;
    // The trend turns only at the limits.
    if (w.strength == 0)
        w.trend = 1;
    else if (w.strength == 40)
        w.trend = -1;
    w.direction = w.direction + state::Random(80);
    if (w.direction < 0)
        w.direction += 360;
    else if (w.direction > 359)
        w.direction -= 360;
    w.label = wind_label(w.direction);
}

std::string wind_label(double direction) {
    if (direction == 0) return "N";
    if (direction < 90) return "NO";
    if (direction == 90) return "O";
    if (direction < 180) return "SO";
    if (direction == 180) return "S";
    if (direction < 270) return "SW";
    if (direction == 270) return "W";
    return "NW";
}

}  // namespace artillery
