/*
 * Stands between the game and its outside services, hands their answers on and writes them to a
 * journal as they come. Answers gather in one run per kind, move as lines to a pending buffer and
 * reach the file at each turn end or at close. If the file cannot be opened or takes no more, the
 * journal goes on in memory. game_begins must come first, since nothing is recorded before it. The
 * last functions keep a journal under a report name.
 */
#include "journal/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "journal/answers.h"
#include "journal/replayer.h"
#include "journal/start_state.h"
#include "landscape/in_play.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "state/text_file.h"

namespace journal {

namespace {

Recorder* active_recorder = nullptr;

// Whether a write worked is an answer from outside too, so it is recorded. During a replay nothing
// is written here and the replayer supplies the result.
bool gate(const std::string& name, const std::string& text) {
    // Under a replay (a turn file's turns) the answer is the one of the game that was played.
    Replayer* replay = Replayer::active();
    const bool ok =
        replay && replay->replaying() ? replay->written() : state::write_game_file(name, text);
    if (active_recorder) active_recorder->record_written(ok);
    return ok;
}

std::string read_whole(const std::string& path) {
    std::string data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && data.size() < kMaxJournalBytes)
        data.append(buf, n);
    std::fclose(f);
    return data;
}

// The first free name "fehlerbericht-N.jnl".
std::string free_report_name() {
    // Tries the numbers 1 to 9999 and gives an empty name when all are taken, which the callers
    // treat as nothing kept.
    for (int n = 1; n < 10000; ++n) {
        const std::string name = std::string(state::kBugReportPrefix) + std::to_string(n) + ".jnl";
        if (!state::file_exists(name)) return name;
    }
    return "";
}

}  // namespace

Recorder::Recorder(ui::Services& base, uint64_t seed, uint64_t game_id, std::string file)
    : AnsweringServices(base), seed_(seed), game_id_(game_id), file_(std::move(file)) {}

Recorder::~Recorder() {
    // Only the recorder still in charge takes down the gate, so destroying an older one leaves its
    // successor's in place. No "X" is written here: a journal not closed before stays marked as
    // unfinished.
    if (active_recorder == this) {
        active_recorder = nullptr;
        state::set_write_gate(nullptr);
    }
    if (fd_ >= 0) ::close(fd_);
}

Recorder* Recorder::active() {
    return active_recorder;
}

void Recorder::game_begins() {
    Header h;
    h.game_id = game_id_;
    h.seed = seed_;
    h.random = state::random_state();
    h.terrain = terrain_check();
    h.battlefield = state::game.battlefield;
    if (h.battlefield != state::kBrontal)
        h.battlefield_check = landscape::battlefield_check_of(h.battlefield);
    h.first_turn = first_turn_;
    h.start = take_start_state();
    const std::string head = header_text(h);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    text_.clear();
    pending_.clear();
    path_ = state::file_path(file_);
    // The header is written first and the file then opened for appending, without creating it, so
    // the records land right behind "records".
    if (!file_.empty() && state::write_game_file(file_, head))
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Kept apart from fd_, because after close() the descriptor is gone while the text is still to
    // be read from the file.
    to_file_ = fd_ >= 0;
    if (!to_file_) text_ = head;
    recording_ = true;
    closed_ = false;
    turn_ = 0;
    last_clock_ = 0;
    in_run_.fill(false);
    active_recorder = this;
    state::set_write_gate(gate);
}

void Recorder::record(Kind k, Answer a) {
    if (!recording_) return;
    const int i = kind_index(static_cast<char>(k));
    // The comparison leaves out the count, so equal answers only raise it. For scroll positions 5,
    // 5, 7 the third call writes "s*2 5" and starts a new run with 7. Events must come in as
    // Kind::Event, with -1 first for none, since k chooses the letter of the run being ended.
    if (in_run_[i] && run_[i] == a) {
        run_[i].count += 1;
        return;
    }
    if (in_run_[i]) pending_ += answer_line(k, run_[i]) + "\n";
    run_[i] = std::move(a);
    run_[i].count = 1;
    in_run_[i] = true;
}

// Has to run before a "T" or "X" line is added, or the last answers of a turn would land in the
// next one or behind the end.
void Recorder::end_runs() {
    for (int i = 0; i < kKindCount; ++i)
        if (in_run_[i]) {
            pending_ += answer_line(static_cast<Kind>(kind_letter(i)), run_[i]) + "\n";
            in_run_[i] = false;
        }
}

void Recorder::write_out() {
    if (fd_ < 0) {
        text_ += pending_;
    } else {
        size_t done = 0;
        // A write may take only part of the bytes, so it goes on from where the last one stopped.
        while (done < pending_.size()) {
            const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < pending_.size()) {
            // The file takes no more (a full disk): it stays a journal cut where the writing
            // stopped, and the journal goes on in memory from what the file holds.
            ::close(fd_);
            fd_ = -1;
            to_file_ = false;
            // The file already holds the first done bytes of the buffer, so only the rest is added
            // and nothing appears twice.
            text_ = read_whole(path_) + pending_.substr(done);
        }
    }
    pending_.clear();
    // A turn of many answers leaves no large buffer behind.
    if (pending_.capacity() > (size_t(64) << 10)) pending_.shrink_to_fit();
}

std::string Recorder::text() const {
    return to_file_ ? read_whole(path_) : text_;
}

// Adds the pending lines and open runs to a copy and changes nothing, so it can be called in the
// middle of a turn and the runs go on counting.
std::string Recorder::text_so_far() const {
    std::string t = text() + pending_;
    for (int i = 0; i < kKindCount; ++i)
        if (in_run_[i]) t += answer_line(static_cast<Kind>(kind_letter(i)), run_[i]) + "\n";
    return t;
}

void Recorder::turn_ends() {
    if (!recording_) return;
    end_runs();
    turn_ += 1;
    pending_ += turn_line(turn_, state::game_check_value()) + "\n";
    write_out();
}

void Recorder::close() {
    // A second call does nothing, so only one "X" is written. The runs are ended first, because
    // the reader accepts no line after it.
    if (!recording_ || closed_) return;
    end_runs();
    pending_ += "X\n";
    write_out();
    closed_ = true;
    recording_ = false;
    if (fd_ >= 0) {
        ::fsync(fd_);
        ::close(fd_);
        fd_ = -1;
    }
}

void Recorder::record_written(bool ok) {
    record(Kind::FileWritten, flag_answer(ok));
}

Answer Recorder::answer(Kind k, OwnAnswer own) {
    Answer a = own();
    // Cut before it is recorded and returned, so the game gets exactly the text a replay will give
    // it.
    if (kind_is_text(k)) a.text = cut_text(std::move(a.text));
    record(k, a);
    return a;
}

int64_t Recorder::clock_ms() {
    int64_t v = base_->clock_ms();
    // A clock that went back is read as standing still: the game only ever waits forward.
    if (recording_ && v < last_clock_) v = last_clock_;
    // Records the step since the last reading: 1000 and then 1016 give 1000 and 16. A reading of
    // 990 after that gives 0, and the game is told 1016 again.
    record(Kind::Clock, number_answer(v - last_clock_));
    if (recording_) last_clock_ = v;
    return v;
}

std::string Recorder::choose_file(const std::string& title) {
    std::string v = base_->choose_file(title);
    if (v.size() > kMaxTextLength) v.clear();  // no path of the game's is that long
    record(Kind::FileChosen, text_answer(v));
    return v;
}

bool journal_closed(const std::string& bytes) {
    return bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "X\n") == 0;
}

std::string keep_unfinished_journal() {
    if (!state::file_exists(state::kJournalFile)) return "";
    const std::string path = state::file_path(state::kJournalFile);
    if (journal_closed(read_whole(path))) return "";
    const std::string name = free_report_name();
    if (name.empty()) return "";
    // Moves the journal away instead of copying it, so this must happen before a new recording
    // overwrites the file. An empty result means there was nothing to keep or the move failed.
    return std::rename(path.c_str(), state::file_path(name).c_str()) == 0 ? name : "";
}

std::string keep_bug_report() {
    if (!state::file_exists(state::kJournalFile)) return "";
    const std::string name = free_report_name();
    if (name.empty()) return "";
    // Copies the file and leaves the journal in place. The copy reaches as far as the last write,
    // without the answers the recorder still holds.
    const std::string data = read_whole(state::file_path(state::kJournalFile));
    return state::write_game_file(name, data) ? name : "";
}

}  // namespace journal
