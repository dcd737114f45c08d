// The journal of a game: recorded at the services seam, replayed to the same state, turn by turn.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "journal/start_state.h"
#include "journal_game.h"
#include "scratch_folder.h"
#include "state/text_file.h"

namespace {

using state::game;

class JournalTest : public ::testing::Test {
  protected:
    void TearDown() override {
        turns::hand_over() = saved_hand_over;
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
    }
    ScratchFolder folder;
    turns::TurnHandOver saved_hand_over = turns::hand_over();
};

// A whole game replays to the same saved game; every turn end's check value held, and the
// replay wrote no file of the player's (the live game's save did).
TEST_F(JournalTest, ReplayEndsInTheSameGame) {
    const PlayedGame live = play_recorded_game(5, 3);
    ASSERT_GE(live.turns, 6) << "three turns of Anna, each followed by two computer turns";
    ASSERT_TRUE(state::file_exists(state::kSaveFile));
    std::remove(state::kSaveFile);
    std::string saved;
    const app::ReplayResult r = replay_text(live.journal, &saved);
    EXPECT_EQ(r.outcome, app::ReplayResult::Complete) << r.message;
    EXPECT_EQ(r.turns_checked, live.turns);
    EXPECT_EQ(saved, live.saved_at_end);
    EXPECT_FALSE(state::file_exists(state::kSaveFile)) << "the replay wrote the saved game";
    // Twice the same journal: the same check values, the same end.
    std::string again;
    EXPECT_EQ(replay_text(live.journal, &again).outcome, app::ReplayResult::Complete);
    EXPECT_EQ(again, saved);
}

// Two games of different seeds write different journals, and each replays as its own.
TEST_F(JournalTest, EachSeedItsOwnJournal) {
    const PlayedGame a = play_recorded_game(1, 2, false);
    const PlayedGame b = play_recorded_game(2, 2, false);
    EXPECT_NE(a.journal, b.journal);
    EXPECT_EQ(replay_text(a.journal).outcome, app::ReplayResult::Complete);
    EXPECT_EQ(replay_text(b.journal).outcome, app::ReplayResult::Complete);
}

// A rule that reads the clock around the seam plays a game the journal cannot hold: the replay
// names the first turn in which it differs.
TEST_F(JournalTest, RuleThatReadsTheClockIsCaught) {
    const auto real_start = turns::hand_over().start_of_turn;
    // From the third turn on, each turn's start puts the clock's nanoseconds into the capital.
    const auto clock_rule = [real_start] {
        real_start();
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        state::write_number(game.players.current, state::kCapital, double(now % 1000003));
    };
    long turn = 0;
    turns::hand_over().start_of_turn = [&] { ++turn < 3 ? real_start() : clock_rule(); };
    const PlayedGame live = play_recorded_game(3, 3, false);
    turn = 0;
    const app::ReplayResult r = replay_text(live.journal);
    EXPECT_EQ(r.outcome, app::ReplayResult::Differs);
    EXPECT_EQ(r.turn, 3);
    EXPECT_EQ(r.turns_checked, 2);
    EXPECT_NE(r.message.find("weicht in Zug"), std::string::npos) << r.message;
}

// A check value changed in the journal is a turn that differs: that turn is named.
TEST_F(JournalTest, WrongCheckValueNamesItsTurn) {
    const PlayedGame live = play_recorded_game(4, 2, false);
    std::string text = live.journal;
    const size_t at = text.find("\nT 2 ");
    ASSERT_NE(at, std::string::npos);
    char& digit = text[at + 5];
    digit = digit == '0' ? '1' : '0';
    const app::ReplayResult r = replay_text(text);
    EXPECT_EQ(r.outcome, app::ReplayResult::Differs);
    EXPECT_EQ(r.turn, 2);
    EXPECT_EQ(r.turns_checked, 1);
}

// Cut after any line, or in the middle of one, the journal replays up to its last whole line:
// every turn that is there holds, and the replay says it ended early.
TEST_F(JournalTest, CutJournalReplaysUpToItsLastWholeLine) {
    const PlayedGame live = play_recorded_game(6, 2, false);
    const size_t records = live.journal.find("records\n") + 8;
    long last_checked = -1;
    for (size_t cut = records; cut < live.journal.size(); ++cut) {
        // Each cut at a line end and the byte after it.
        if (live.journal[cut - 1] != '\n' && live.journal[cut - 2] != '\n') continue;
        const std::string text = live.journal.substr(0, cut);
        journal::Journal j;
        std::string reason;
        ASSERT_TRUE(journal::read_journal(text, j, reason)) << cut << ": " << reason;
        EXPECT_EQ(j.whole_bytes, text.rfind('\n') + 1);
        const app::ReplayResult r = replay_text(text);
        ASSERT_EQ(r.outcome, app::ReplayResult::JournalEnds)
            << "cut at " << cut << ": " << r.message;
        EXPECT_GE(r.turns_checked, last_checked);
        last_checked = r.turns_checked;
        EXPECT_NE(r.message.find("Protokoll endet in Zug"), std::string::npos);
    }
    EXPECT_EQ(last_checked, live.turns);
}

// A journal cut in its head, or damaged anywhere, is refused with the line at fault.
TEST_F(JournalTest, DamagedJournalIsRefused) {
    const PlayedGame live = play_recorded_game(7, 1, false);
    const std::string& t = live.journal;
    const size_t records = t.find("records\n");
    ASSERT_NE(records, std::string::npos);
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {t.substr(0, records), "unvollständig"},
        {"kein Protokoll\n", "kein Spielprotokoll"},
        {t.substr(0, records + 8) + "q 1\n", "Eintrag"},
        {t.substr(0, records + 8) + "m 1 2\n", "Eintrag"},
        {t.substr(0, records + 8) + "c -5\n", "Eintrag"},
        {t.substr(0, records + 8) + "T 2 0000000000000000\n", "Zugende"},
        {t.substr(0, records + 8) + "X\nm 1 2 0\n", "Nach dem Ende"},
        {t.substr(0, records + 8) + std::string(5000, 'e') + "\n", "zu lang"},
    };
    for (const Case& c : cases) {
        journal::Journal j;
        std::string reason;
        EXPECT_FALSE(journal::read_journal(c.text, j, reason)) << c.why;
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
        EXPECT_NE(reason.find("Zeile"), std::string::npos) << reason;
    }
}

// The head's picture of the game puts back exactly the game it was taken from; a damaged one
// leaves the game untouched.
TEST_F(JournalTest, StartStateRestoresTheGameOrNothing) {
    const PlayedGame live = play_recorded_game(8, 1, false);
    journal::Journal j;
    std::string reason;
    ASSERT_TRUE(journal::read_journal(live.journal, j, reason)) << reason;
    const uint64_t check = state::game_check_value();
    const auto market = game.market.price;
    journal::StartState broken = journal::take_start_state();
    broken.extra[1] = "trend zz";
    EXPECT_FALSE(journal::apply_start_state(broken, reason));
    EXPECT_EQ(state::game_check_value(), check);
    // A crater and a wind that the saved game's 15 digits would round.
    game.impacts[2] = {4.936426627745371, 62.40361961776391};
    game.wind.direction = 1.0 / 3;
    // A Kanonier's memory of its last shot, at a target whose name holds a blank.
    game.computer_aims[3] = {"Anna Maria", 2, 1.0 / 3, 600.25};
    const uint64_t exact_check = state::game_check_value();
    journal::StartState whole = journal::take_start_state();
    for (const char* bad : {"aim 21 1 0000000000000000 0000000000000000 A",
                            "aim 3 -1 0000000000000000 0000000000000000 A",
                            "aim 3 1 zz 0000000000000000 A", "aim 3 1 0000000000000000"}) {
        journal::StartState damaged = whole;
        damaged.extra.push_back(bad);
        EXPECT_FALSE(journal::apply_start_state(damaged, reason)) << bad;
        EXPECT_EQ(game.computer_aims[3].shots, 2) << bad;
    }
    game = state::Game{};
    ASSERT_TRUE(journal::apply_start_state(whole, reason)) << reason;
    EXPECT_EQ(state::game_check_value(), exact_check);
    EXPECT_NE(exact_check, check);
    EXPECT_EQ(game.impacts[2].x, 4.936426627745371);
    EXPECT_EQ(game.computer_aims[3].target, "Anna Maria");
    EXPECT_EQ(game.computer_aims[3].shots, 2);
    EXPECT_EQ(game.computer_aims[3].x, 1.0 / 3);
    EXPECT_EQ(game.computer_aims[3].y, 600.25);
    EXPECT_EQ(game.computer_aims[1].target, "");
    EXPECT_EQ(game.market.price, market);
    // Written and read back through the head of a journal: the same picture.
    journal::Header h;
    h.start = whole;
    journal::Journal back;
    ASSERT_TRUE(journal::read_journal(journal::header_text(h), back, reason)) << reason;
    EXPECT_EQ(back.header.start.saved_game, whole.saved_game);
    EXPECT_EQ(back.header.start.extra, whole.extra);
}

// The journal lies beside the saved game and holds, at the start of every turn, everything up to
// the end of the turn before; at the close it ends with "X".
TEST_F(JournalTest, FileHoldsEveryEndedTurn) {
    std::vector<std::string> at_turn_start;
    const auto real_start = turns::hand_over().start_of_turn;
    turns::hand_over().start_of_turn = [&] {
        real_start();
        at_turn_start.push_back(ScratchFolder::read_file(state::kJournalFile));
    };
    const PlayedGame live = play_recorded_game(9, 2, false, state::kJournalFile);
    ASSERT_GE(at_turn_start.size(), 3u);
    for (size_t t = 0; t < at_turn_start.size(); ++t) {
        const std::string& file = at_turn_start[t];
        EXPECT_EQ(live.journal.compare(0, file.size(), file), 0) << "turn " << t + 1;
        if (t == 0) {
            EXPECT_EQ(file.rfind("records\n"), file.size() - 8) << "the head alone";
            continue;
        }
        const std::string end = "\nT " + std::to_string(t) + " ";
        const size_t at = file.rfind(end);
        ASSERT_NE(at, std::string::npos) << "turn " << t + 1;
        EXPECT_EQ(file.find('\n', at + end.size()), file.size() - 1) << "turn " << t + 1;
    }
    EXPECT_EQ(ScratchFolder::read_file(state::kJournalFile), live.journal);
    EXPECT_TRUE(journal::journal_closed(live.journal));
}

// Written to its file, the journal is not held in memory: at every turn start the recorder holds
// less than the journal's head. Without a file, or with one that cannot be made, it holds the
// whole journal. Either way its text is the whole journal, which replays the game.
TEST_F(JournalTest, RecorderHoldsOnlyTheTurnInProgressBesideItsFile) {
    const struct {
        const char* file;
        bool written;
    } cases[] = {{state::kJournalFile, true}, {"", false}, {"kein-ordner/spiel.jnl", false}};
    const auto real_start = turns::hand_over().start_of_turn;
    for (const auto& c : cases) {
        std::vector<size_t> held;
        turns::hand_over().start_of_turn = [&] {
            real_start();
            held.push_back(journal::Recorder::active()->held_bytes());
        };
        const PlayedGame live = play_recorded_game(9, 2, false, c.file);
        turns::hand_over().start_of_turn = real_start;
        const size_t head = live.journal.find("records\n") + 8;
        ASSERT_GE(held.size(), 3u) << c.file;
        for (size_t t = 0; t < held.size(); ++t) {
            if (c.written)
                EXPECT_LT(held[t], head) << c.file << ", turn " << t + 1;
            else
                EXPECT_GE(held[t], head) << c.file << ", turn " << t + 1;
        }
        EXPECT_TRUE(journal::journal_closed(live.journal)) << c.file;
        EXPECT_EQ(replay_text(live.journal).outcome, app::ReplayResult::Complete) << c.file;
        if (c.written) {
            EXPECT_EQ(ScratchFolder::read_file(c.file), live.journal);
        }
    }
}

// A file that takes no more (a full disk, here a limit on the file's size from the second turn
// on) stays a journal cut where the writing stopped; the journal goes on in memory, whole.
TEST_F(JournalTest, JournalGoesOnInMemoryWhenItsFileTakesNoMore) {
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // Beyond the limit a write fails instead of ending the process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    const auto real_start = turns::hand_over().start_of_turn;
    int turn = 0;
    turns::hand_over().start_of_turn = [&] {
        real_start();
        if (++turn != 2) return;
        rlimit limit = unlimited;
        limit.rlim_cur = ScratchFolder::read_file(state::kJournalFile).size() + 20;
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const PlayedGame live = play_recorded_game(9, 2, false, state::kJournalFile);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_GE(turn, 3);
    const std::string file = ScratchFolder::read_file(state::kJournalFile);
    EXPECT_LT(file.size(), live.journal.size());
    EXPECT_EQ(live.journal.compare(0, file.size(), file), 0) << "the file is the journal, cut";
    EXPECT_NE(file.back(), '\n') << "the writing stopped inside a line";
    EXPECT_EQ(replay_text(live.journal).outcome, app::ReplayResult::Complete);
    const app::ReplayResult cut = replay_text(file);
    EXPECT_EQ(cut.outcome, app::ReplayResult::JournalEnds) << cut.message;
    EXPECT_EQ(cut.turns_checked, 1);
}

// The turns of a journal come one at a time, each with its answers kind by kind in their order,
// its count of repeats and its check value; the open turn after the last "T" comes last.
TEST(TurnReader, GivesEachTurnWithItsAnswersThenTheOpenOne) {
    const std::string records =
        "c 5\nm 1 2 0\nc 6\nT 1 0000000000000001\nc*3 7\nT 2 00000000000000ff\nm 3 4 1\n";
    journal::Journal j;
    std::string reason;
    ASSERT_TRUE(journal::read_journal(journal::header_text({}) + records, j, reason)) << reason;
    EXPECT_EQ(j.ended_turns, 2);
    EXPECT_FALSE(j.open_turn_empty);
    const int clock = journal::kind_index('c'), mouse = journal::kind_index('m');
    journal::TurnReader reader(j);
    journal::Turn t;
    ASSERT_TRUE(reader.next(t));
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.check, 1u);
    ASSERT_EQ(t.answers[clock].size(), 2u);
    EXPECT_EQ(t.answers[clock][0].v[0], 5);
    EXPECT_EQ(t.answers[clock][1].v[0], 6);
    ASSERT_EQ(t.answers[mouse].size(), 1u);
    EXPECT_EQ(t.answers[mouse][0], journal::answer_of({1, 2, 0}));
    ASSERT_TRUE(reader.next(t));
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.check, 0xffu);
    ASSERT_EQ(t.answers[clock].size(), 1u) << "the turn before is gone";
    EXPECT_EQ(t.answers[clock][0].v[0], 7);
    EXPECT_EQ(t.answers[clock][0].count, 3);
    EXPECT_TRUE(t.answers[mouse].empty());
    ASSERT_TRUE(reader.next(t));
    EXPECT_FALSE(t.ended);
    EXPECT_TRUE(t.answers[clock].empty());
    ASSERT_EQ(t.answers[mouse].size(), 1u);
    EXPECT_EQ(t.answers[mouse][0], journal::answer_of({3, 4, 1}));
    EXPECT_FALSE(reader.next(t));
    // A journal that ends with a turn end has an empty open turn, and one that closed, too.
    for (const char* end : {"T 1 0000000000000001\n", "T 1 0000000000000001\nX\n"}) {
        ASSERT_TRUE(journal::read_journal(journal::header_text({}) + "c 5\n" + end, j, reason));
        EXPECT_TRUE(j.open_turn_empty) << end;
        journal::TurnReader again(j);
        ASSERT_TRUE(again.next(t) && t.ended) << end;
        ASSERT_TRUE(again.next(t)) << end;
        EXPECT_FALSE(t.ended) << end;
        for (const auto& kind : t.answers) EXPECT_TRUE(kind.empty()) << end;
        EXPECT_FALSE(again.next(t)) << end;
    }
}

// A journal left open by a game that crashed becomes the next free bug report at the next start;
// a closed one stays; asked for, the last journal is kept under a name of its own as well.
TEST_F(JournalTest, BugReportsKeepTheJournal) {
    EXPECT_EQ(journal::keep_unfinished_journal(), "");
    EXPECT_EQ(journal::keep_bug_report(), "");
    const std::string open = "BRONTAL-JOURNAL 1\nT 1 0000000000000000\n";
    ScratchFolder::write_file(state::kJournalFile, open);
    EXPECT_EQ(journal::keep_unfinished_journal(), "fehlerbericht-1.jnl");
    EXPECT_FALSE(state::file_exists(state::kJournalFile));
    EXPECT_EQ(ScratchFolder::read_file("fehlerbericht-1.jnl"), open);
    ScratchFolder::write_file(state::kJournalFile, open);
    EXPECT_EQ(journal::keep_unfinished_journal(), "fehlerbericht-2.jnl");
    const std::string closed = open + "X\n";
    ScratchFolder::write_file(state::kJournalFile, closed);
    EXPECT_EQ(journal::keep_unfinished_journal(), "");
    EXPECT_EQ(ScratchFolder::read_file(state::kJournalFile), closed);
    EXPECT_EQ(journal::keep_bug_report(), "fehlerbericht-3.jnl");
    EXPECT_EQ(ScratchFolder::read_file("fehlerbericht-3.jnl"), closed);
    EXPECT_EQ(ScratchFolder::read_file(state::kJournalFile), closed);
}

}  // namespace

namespace {

// How a replay ended, in the player's words: turns are named by their number in the game (a
// journal that goes on from a turn file begins with a later one), and one turn is "1 Zug".
TEST(ReplayMessage, NamesTheGamesTurnAndCountsInGerman) {
    using app::ReplayResult;
    const struct {
        ReplayResult::Outcome outcome;
        long checked, turn;
        int64_t first_turn;
        bool cut;
        const char* message;
    } cases[] = {
        {ReplayResult::Complete, 1, 2, 1, false, "1 Zug stimmt; das Spiel endet wie im Protokoll."},
        {ReplayResult::Complete, 0, 1, 1, false,
         "0 Züge stimmen; das Spiel endet wie im Protokoll."},
        {ReplayResult::Complete, 3, 4, 5, false,
         "Alle 3 Züge stimmen; das Spiel endet wie im Protokoll."},
        {ReplayResult::Differs, 1, 2, 1, false,
         "Das Spiel weicht in Zug 2 vom Protokoll ab (1 Zug stimmt)."},
        {ReplayResult::Differs, 0, 1, 2, false,
         "Das Spiel weicht in Zug 2 vom Protokoll ab (0 Züge stimmen)."},
        {ReplayResult::Differs, 2, 3, 7, false,
         "Das Spiel weicht in Zug 9 vom Protokoll ab (2 Züge stimmen)."},
        {ReplayResult::JournalEnds, 1, 2, 3, true,
         "1 Zug stimmt; das Protokoll endet in Zug 4 nach Zeile 12 (Byte 345), der Rest ist "
         "abgeschnitten."},
        {ReplayResult::JournalEnds, 2, 3, 1, false,
         "2 Züge stimmen; das Protokoll endet in Zug 3 nach Zeile 12 (Byte 345)."},
    };
    for (const auto& c : cases) {
        ReplayResult r;
        r.outcome = c.outcome;
        r.turns_checked = c.checked;
        r.turn = c.turn;
        journal::Journal j;
        j.header.first_turn = c.first_turn;
        j.cut = c.cut;
        j.whole_lines = 12;
        j.whole_bytes = 345;
        EXPECT_EQ(app::describe(r, j), c.message);
    }
}

}  // namespace

namespace {

// A terrain file of 2400 levels, all of one.
std::string terrain_of(int level) {
    std::string text;
    for (int k = 0; k < 2400; ++k) text += std::to_string(level) + "\r\n";
    return text;
}

// A journal replayed where the game's terrain is the one it was played on, missing, or another:
// only another map is named as such; a missing terrain file is named by its name.
TEST_F(JournalTest, AMissingTerrainFileIsNamedAndAnotherMapIsRefused) {
    ScratchFolder::write_file("felder.dat", terrain_of(5));
    const PlayedGame played = play_recorded_game(3, 1, false);
    const struct {
        const char* terrain;  // the folder's felder.dat then; "" none
        app::ReplayResult::Outcome outcome;
        const char* message;
    } cases[] = {
        {"5", app::ReplayResult::Complete, ""},
        {"", app::ReplayResult::Refused, "Die Spieldatei felder.dat fehlt in diesem Ordner."},
        {"6", app::ReplayResult::Refused, "Das Spielprotokoll gehört zu einer anderen Karte."},
    };
    for (const auto& c : cases) {
        std::remove("felder.dat");
        if (*c.terrain) ScratchFolder::write_file("felder.dat", terrain_of(std::atoi(c.terrain)));
        const app::ReplayResult r = replay_text(played.journal);
        EXPECT_EQ(r.outcome, c.outcome) << c.terrain << ": " << r.message;
        if (*c.message) {
            EXPECT_EQ(r.message, c.message) << c.terrain;
        }
    }
}

}  // namespace

namespace {

// A journal watched in a window (brontal-replay --show, a turn file's replay) plays in that
// window's own size: the view scrolls where this window needs it, which may be more or less
// often than where the game was played, and every turn still holds.
TEST_F(JournalTest, AWatchedReplayKeepsItsWindowsOwnSize) {
    const PlayedGame played = play_recorded_game(11, 3, false, "", {616, 386});
    ASSERT_GE(played.turns, 6);
    journal::Journal j;
    std::string reason;
    ASSERT_TRUE(journal::read_journal(played.journal, j, reason)) << reason;
    for (const ui::Size size : {ui::Size{616, 386}, ui::Size{1920, 1080}, ui::Size{400, 300}}) {
        headless::HeadlessServices window;
        window.record_ops = false;
        window.main_client = size;
        const app::ReplayResult r = app::replay_journal(j, window, true, 1000);
        EXPECT_EQ(r.outcome, app::ReplayResult::Complete)
            << size.w << "x" << size.h << ": " << r.message;
        // The whole window was drawn, at its own size.
        EXPECT_TRUE(std::any_of(window.copies.begin(), window.copies.end(),
                                [&](const ui::Rect& r) { return r.w == size.w && r.h == size.h; }))
            << size.w << "x" << size.h;
    }
}

}  // namespace
