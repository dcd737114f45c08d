// recorder.h: the journal of the game in progress, kept at the services seam.
//
// Every answer that came from a person or the clock on its way to the game passes here: events,
// the mouse, the values and texts of dialog controls, message-box answers, the clock, window and
// screen sizes, media replies, whether a file could be written. From the moment the game begins
// (set up or loaded) they are written to the journal beside the saved game, with the whole state
// at that moment in its head; each turn end adds the game's check value and writes the turn out,
// so a crash loses at most the turn in progress. Once written, a turn is in the file alone: the
// memory holds the turn in progress, however long the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "journal/answering.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"

namespace journal {

class Recorder : public AnsweringServices, public Keeper {
  public:
    // `file`: the journal's name among the game's files; empty keeps the journal in memory only.
    Recorder(ui::Services& base, uint64_t seed, uint64_t game_id, std::string file = "spiel.jnl");
    ~Recorder() override;

    void game_begins() override;
    void turn_ends() override;
    // The program ends as it should: the answers of the turn in progress, then "X".
    void close();

    // A game continued from a turn file keeps that game's name and its count of turns.
    void continue_game(uint64_t game_id, int64_t first_turn) {
        game_id_ = game_id;
        first_turn_ = first_turn;
    }
    uint64_t game_id() const { return game_id_; }
    int64_t first_turn() const { return first_turn_; }

    bool recording() const { return recording_; }
    long turns() const { return turn_; }
    // Everything written so far (for turn files): read back from the file, or the journal held
    // in memory when there is no file.
    std::string text() const;
    // The same with the answers of the turn in progress so far: a journal that stops where the
    // game stands now (a saved game by mail goes on from there).
    std::string text_so_far() const;
    // Whether the journal is written to its file (false when it could not be created, or took
    // no more: the journal goes on in memory then).
    bool writing() const { return fd_ >= 0; }
    // The bytes of journal text held in memory: the lines of the turn in progress, and the
    // whole journal when it has no file.
    size_t held_bytes() const { return text_.size() + pending_.size(); }

    // The answers from outside pass answer(); the clock's and a chosen file's have more to it.
    int64_t clock_ms() override;
    std::string choose_file(const std::string& title) override;

    // Whether a game file could be written: the gate of the game's file writes.
    void record_written(bool ok);
    static Recorder* active();

  private:
    Answer answer(Kind k, OwnAnswer own) override;
    void record(Kind k, Answer a);
    void end_runs();
    void write_out();

    uint64_t seed_, game_id_;
    int64_t first_turn_ = 1;
    std::string file_;
    bool recording_ = false;
    long turn_ = 0;
    int64_t last_clock_ = 0;
    std::array<Answer, kKindCount> run_{};
    std::array<bool, kKindCount> in_run_{};
    std::string pending_;   // lines not yet written out
    std::string text_;      // everything written, when there is no file
    std::string path_;      // the file, once it was created
    bool to_file_ = false;  // everything written is in the file at path_
    int fd_ = -1;
    bool closed_ = false;
};

// Whether a journal file ends as a closed game does.
bool journal_closed(const std::string& bytes);
// At start: a journal of the game in progress that did not close (the program was killed or
// crashed) is kept as a bug report. Returns the report's name, or "".
std::string keep_unfinished_journal();
// The player asks for a bug report: the journal of the last game is kept under a name of its
// own. Returns that name, or "" when there is no journal.
std::string keep_bug_report();

}  // namespace journal
