#include "state/high_scores.h"

#include <cstdint>

#include "state/numbers.h"
#include "state/text_file.h"

namespace state {

namespace {

// Name and points lines of the 50 entries, then the check value.
constexpr size_t kLines = 101;
// A genuine list is a few kilobytes; a foreign huge file reads as its beginning.
constexpr size_t kMaxBytes = 1u << 20;

// A number line counts as readable when it is written exactly as the game writes numbers.
bool readable(const std::string& field, double& value) {
    value = text_to_number(field);
    return number_to_text(value) == field;
}

}  // namespace

// Written and read back with the last entry: each byte of the name, a line feed, then each
// byte of the points as the file writes them, folded in as h = (h * 31 + byte) mod 65536,
// starting from 4711.
int high_score_check_value(const Game::HighScore& entry) {
    uint32_t h = 4711;
    for (unsigned char c : entry.name + "\n" + number_to_text(entry.points))
        h = (h * 31 + c) & 0xFFFF;
    return static_cast<int>(h);
}

// Called by start-up. A list changed outside the game, cut short or with an unreadable number
// keeps its names, loses its points and is deleted.
void load_high_scores() {
    auto& list = game.high_scores;
    list = {};
    if (!file_exists(kHighScoreFile)) return;
    TextReader in(kHighScoreFile, kMaxBytes);
    if (!in.opened()) return;
    bool sound = in.line_count() >= kLines && !in.overlong();
    for (int i = 1; i <= 50; ++i) {
        list[i].name = in.read_line();
        sound = readable(in.read_field(), list[i].points) && sound;
    }
    double check = -1;
    sound = readable(in.read_field(), check) && sound;
    sound = sound && check == high_score_check_value(list[50]);
    if (sound) return;
    for (auto& entry : list) entry.points = 0;
    delete_file(kHighScoreFile);
}

int enter_high_score(const std::string& name, double points) {
    auto& list = game.high_scores;
    if (!(points > 0) || !(list[50].points <= points)) return 0;
    // Shown as the file will read it back.
    list[50] = {one_line(name), points};
    int position = 50;
    while (position > 1 && list[position - 1].points <= list[position].points) {
        list[0] = list[position - 1];
        list[position - 1] = list[position];
        list[position] = list[0];
        position -= 1;
    }
    return position;
}

bool write_high_scores() {
    TextWriter out;
    for (int i = 1; i <= 50; ++i) {
        out.write_line(game.high_scores[i].name);
        out.write_number(game.high_scores[i].points);
    }
    // Over the last entry as the file holds it: a name read from a foreign file may hold a CR,
    // which the writer turns into a blank.
    const Game::HighScore& last = game.high_scores[50];
    out.write_number(high_score_check_value({one_line(last.name), last.points}));
    return out.commit(kHighScoreFile);
}

}  // namespace state
