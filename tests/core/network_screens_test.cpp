// A network game as every screen sees it: a computer that goes silent, a spectator who comes
// late, each window's own view, the boxes the acting player answers, and a window that closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "network/lobby.h"
#include "network/own_view.h"
#include "network/seam.h"
#include "network/session.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "small_game.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "ui/events.h"
#include "ui/program_end.h"

namespace {

using journal::Answer;
using journal::Kind;
using network::Session;

// Whether a log line from line `from` on holds `part`.
bool logged(const Session& s, const std::string& part, size_t from = 0) {
    for (size_t k = from; k < s.log().size(); ++k)
        if (s.log()[k].find(part) != std::string::npos) return true;
    return false;
}

// The position of the first log line holding `part`, or -1.
int line_of(const Session& s, const std::string& part) {
    for (size_t k = 0; k < s.log().size(); ++k)
        if (s.log()[k].find(part) != std::string::npos) return int(k);
    return -1;
}

ui::EventRecord main_window_event(int kind) {
    ui::EventRecord e;
    e.kind = kind;
    e.window = ui::kMainWindow;
    return e;
}

// Anna hosts (row 1, acting), Jörg's computer has joined (row 2); the game is under way.
class LiveGame : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_player("Anna", 300, 600);
        add_player("Jörg", 700, 600);
        state::write_number(1, state::kNetworkSeat, 0);
        state::write_number(2, state::kNetworkSeat, 1);
        state::game.players.current = 1;
        host.end();
        joerg.end();
        joerg_platform.frozen = platform.frozen = false;
        ASSERT_TRUE(host.host(platform, 4721, 9, {"Anna"}));
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4721, 9, {"Jörg"}));
        joerg.poll_join();
        host.poll_lobby();
        host.begin_as_host(79);
        ASSERT_EQ(joerg.poll_join(), Session::JoinState::Started);
    }
    void TearDown() override {
        host.end();
        joerg.end();
        SmallGame::TearDown();
    }

    Session host, joerg;
    headless::HeadlessServices joerg_platform;
};

// Both games' platforms say once a second that they are there, whatever their games do; one
// that stands still, its connection open, is dropped after four seconds without a word.
TEST_F(LiveGame, AJoinedComputerThatSaysNothingForFiveSecondsHasGone) {
    const struct {
        const char* what;
        bool frozen;
    } cases[] = {{"Jörg's computer stands still", true},
                 {"Jörg's computer says it is there, its game busy", false}};
    for (const auto& c : cases) {
        SetUp();
        const size_t from = host.log().size();
        joerg_platform.frozen = c.frozen;
        const int64_t t0 = platform.now;
        while (platform.now - t0 < 20000 && host.peer_present(1)) {
            host.pump();
            platform.idle(100);
        }
        if (c.frozen) {
            EXPECT_FALSE(host.peer_present(1)) << c.what;
            EXPECT_GT(platform.now - t0, 4000) << c.what;
            EXPECT_LE(platform.now - t0, 4200) << c.what;
            EXPECT_TRUE(logged(host, "Jörg getrennt: schweigt seit 4 Sekunden", from)) << c.what;
        } else {
            EXPECT_TRUE(host.peer_present(1)) << c.what;
            EXPECT_FALSE(logged(host, "schweigt", from)) << c.what;
        }
        TearDown();
    }
}

// In his turn: the host notices, every screen waits for him, and a minute later the computer
// plays his seat.
TEST_F(LiveGame, ASilentComputerInItsTurnIsWaitedForThenStoodInFor) {
    state::game.players.current = 2;
    joerg_platform.frozen = true;
    const int64_t t0 = platform.now;
    Answer a;
    EXPECT_FALSE(host.take(Kind::Clock, a));
    EXPECT_TRUE(host.standing_in());
    const int dropped = line_of(host, "Jörg getrennt: schweigt seit 4 Sekunden");
    const int waits = line_of(host, "warte auf Jörg");
    const int stands_in = line_of(host, "der Computer spielt für Jörg");
    ASSERT_GE(dropped, 0);
    EXPECT_GT(waits, dropped);
    EXPECT_GT(stands_in, waits);
    EXPECT_GE(platform.now - t0, 64000);
    EXPECT_LT(platform.now - t0, 66000);
    // The title waits for him from the pass that dropped him: the host's clock steps 10 ms a
    // pass, and the drop came at the first pass past 4 s of silence.
    int64_t waiting_since = -1;
    for (const auto& [at, title] : platform.titles_set)
        if (waiting_since < 0 && title.find("Warte auf Jörg …") != std::string::npos)
            waiting_since = at;
    EXPECT_GT(waiting_since - t0, 4000);
    EXPECT_LE(waiting_since - t0, 4010);
}

// A joined game whose host stands still keeps the turn's start as its saved game.
TEST_F(LiveGame, AJoinedGameWhoseHostIsSilentKeepsTheGameAndEnds) {
    ScratchFolder folder;
    platform.frozen = true;
    const int64_t t0 = joerg_platform.now;
    bool ended = false;
    try {
        while (joerg_platform.now - t0 < 20000) {
            joerg.pump();
            joerg_platform.idle(100);
        }
    } catch (const ui::ProgramEnd&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(joerg_platform.now - t0, 4000);
    EXPECT_LE(joerg_platform.now - t0, 4200);
    EXPECT_TRUE(logged(joerg, "der Gastgeber schweigt seit 4 Sekunden"));
    EXPECT_TRUE(std::filesystem::exists("sp_stand.dat"));
    ASSERT_FALSE(joerg_platform.boxes.empty());
    EXPECT_NE(joerg_platform.boxes.back().text.find("Die Verbindung zum Gastgeber ist abgebrochen"),
              std::string::npos);
}

// A spectator who joins in the middle of a turn gets where the turn began and the turn so far;
// a new player is refused once the game is under way.
TEST_F(LiveGame, ASpectatorJoinsTheGameUnderWayAndANewPlayerIsRefused) {
    Answer clock;
    clock.v[0] = 1234;
    host.emit(Kind::Clock, clock);
    host.emit(Kind::Mouse, journal::answer_of({20, 100, 1}));
    host.flush();

    headless::HeadlessServices late_platform, bert_platform;
    Session late, bert;
    ASSERT_TRUE(late.join(late_platform, "127.0.0.1", 4721, 9, {}));
    ASSERT_TRUE(bert.join(bert_platform, "127.0.0.1", 4721, 9, {"Bert"}));
    late.poll_join();
    bert.poll_join();
    host.pump();
    EXPECT_EQ(late.poll_join(), Session::JoinState::Started);
    EXPECT_EQ(bert.poll_join(), Session::JoinState::Refused);
    EXPECT_EQ(bert.refusal(), network::Refusal::Started);
    EXPECT_TRUE(logged(host, "ein Zuschauer ist beigetreten"));
    EXPECT_TRUE(late.rejoined());
    late.battlefield_open();
    EXPECT_EQ(late.game_id(), 79u);
    Answer got;
    ASSERT_TRUE(late.take(Kind::Clock, got));
    EXPECT_EQ(got.v[0], 1234);
    ASSERT_TRUE(late.take(Kind::Mouse, got));
    EXPECT_EQ(got.v[1], 100);
    // From here on it gets what the host's game answers, as every joined game does.
    clock.v[0] = 1300;
    host.emit(Kind::Clock, clock);
    host.flush();
    ASSERT_TRUE(late.take(Kind::Clock, got));
    EXPECT_EQ(got.v[0], 1300);
    late.end();
    bert.end();
}

// A press travels as a point of the map: every watching computer finds it in its own view. The
// command bar and the strip stay where they are; a map point this view does not show, or one
// that came without its mark, lands nowhere.
TEST_F(LiveGame, APressOnTheMapLandsOnTheSameMapPointInEveryView) {
    const struct {
        int hp, vp;    // the acting computer's view
        int x, y;      // its press
        int whp, wvp;  // the watching computer's view
        int wx, wy;    // where the press lands there
    } cases[] = {
        {2, 1, 100, 100, 1, 1, 400, 100}, {1, 2, 100, 100, 1, 1, 100, 300},
        {2, 2, 500, 300, 2, 2, 500, 300}, {1, 1, 45, 21, 1, 1, 45, 21},
        {1, 1, 100, 100, 3, 1, -1, -1},   {1, 1, 100, 100, 1, 2, -1, -1},
        {3, 4, 44, 100, 1, 1, 44, 100},   {3, 4, 500, 20, 1, 1, 500, 20},
        {4, 4, 20, 300, 1, 1, 20, 300},
    };
    // Views of windows small enough that no page goes past the map's edge.
    const auto view_at = [](int hp, int vp) {
        state::game.view.hp = hp;
        state::game.view.vp = vp;
        state::game.view.origin_x = 300 * (hp - 1);
        state::game.view.origin_y = 200 * (vp - 1);
    };
    for (const auto& c : cases) {
        view_at(c.hp, c.vp);
        const Answer sent = network::mouse_on_the_map(journal::answer_of({c.x, c.y, 2}));
        view_at(c.whp, c.wvp);
        const Answer landed = network::mouse_in_own_view(sent);
        EXPECT_EQ(landed.v[0], c.wx) << c.x << "," << c.y << " at " << c.hp << "/" << c.vp;
        EXPECT_EQ(landed.v[1], c.wy) << c.x << "," << c.y << " at " << c.hp << "/" << c.vp;
        EXPECT_EQ(landed.v[2], 2);
    }
    // A map point that came as a window point (no game sends one) lands nowhere.
    const Answer raw = network::mouse_in_own_view(journal::answer_of({500, 300, 1}));
    EXPECT_EQ(raw.v[0], -1);
    EXPECT_EQ(raw.v[1], -1);
}

// Scrolling, sizing and repainting are each window's own: the acting computer's view scrolls,
// the game at every computer takes an empty event in its place, and a watching window's own
// scroll and height click change nothing of the game.
TEST_F(LiveGame, EachWindowScrollsItsOwnViewAndTheGameTakesNothingOfIt) {
    state::game.view.hp = state::game.view.vp = 1;
    display::compute_view();
    platform.events.push_back(main_window_event(ui::kLineRight));  // one page right
    ui::EventRecord e;
    {
        network::Seam seam(platform, host);
        ASSERT_TRUE(seam.next_event(e));
    }
    EXPECT_EQ(e.kind, ui::kNoEventKind);
    EXPECT_EQ(state::game.view.hp, 2);
    host.flush();
    // At Jörg's computer, the same event is the empty one.
    state::game.view.hp = 1;
    {
        network::Seam seam(joerg_platform, joerg);
        ASSERT_TRUE(seam.next_event(e));
    }
    EXPECT_EQ(e.kind, ui::kNoEventKind);
    EXPECT_EQ(state::game.view.hp, 1);

    // Jörg's own scroll bar and a click on his map, while Anna acts.
    const uint64_t check = state::game_check_value();
    state::game.height = 123;
    network::own_input(joerg_platform, main_window_event(ui::kPageDown), true);  // two pages down
    EXPECT_EQ(state::game.view.vp, 3);
    ui::EventRecord press = main_window_event(ui::kPress);
    press.message = ui::kLeftButtonDown;
    joerg_platform.mouse = {500, 300, 1};
    network::own_input(joerg_platform, press, true);
    EXPECT_EQ(state::game.height, 123);
    EXPECT_EQ(state::game_check_value(), check);
    EXPECT_EQ(&ui::services(), &platform);
}

// A box is answered at the acting computer and shown at every other one until then.
TEST_F(LiveGame, ABoxShowsAtTheWatchingComputerUntilTheActingPlayerAnswers) {
    platform.box_answers.push_back(2);
    int at_host;
    {
        network::Seam seam(platform, host);
        at_host = seam.message_box(2, "Wirklich?", 1, "Ja|Nein");
    }
    host.flush();
    EXPECT_EQ(at_host, 2);
    EXPECT_TRUE(platform.shown_boxes.empty());
    int at_joerg;
    {
        network::Seam seam(joerg_platform, joerg);
        at_joerg = seam.message_box(2, "Wirklich?", 1, "Ja|Nein");
    }
    EXPECT_EQ(at_joerg, 2);
    EXPECT_TRUE(joerg_platform.boxes.empty());  // none to answer there
    ASSERT_EQ(joerg_platform.shown_boxes.size(), 1u);
    EXPECT_EQ(joerg_platform.shown_boxes[0].box.text, "Wirklich?");
    EXPECT_EQ(joerg_platform.shown_boxes[0].box.buttons, "Ja|Nein");
    EXPECT_FALSE(joerg_platform.shown_boxes[0].up);
}

// A closed window ends the game at its own computer alone; a joined game whose answers would
// close everybody's window is dropped instead.
TEST_F(LiveGame, AClosedWindowEndsTheGameOnlyWhereItWasClosed) {
    state::game.players.current = 2;
    joerg_platform.events.push_back(main_window_event(ui::kCloseAsked));
    bool ended = false;
    {
        network::Seam seam(joerg_platform, joerg);
        try {
            ui::EventRecord e;
            seam.next_event(e);
        } catch (const ui::ProgramEnd&) {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(joerg.role(), Session::Role::None);
    host.pump();
    EXPECT_FALSE(host.peer_present(1));
    EXPECT_TRUE(logged(host, "Jörg getrennt: Verbindung beendet"));

    SetUp();
    state::game.players.current = 2;
    joerg.emit(Kind::Event, journal::answer_of({4, 0, 0, 0, ui::kMainWindow, 0, 0, 0, 0, 0, 0, 0}));
    joerg.flush();
    bool host_ended = false;
    try {
        Answer a;
        EXPECT_FALSE(host.take(Kind::Event, a));
    } catch (const ui::ProgramEnd&) {
        host_ended = true;
    }
    EXPECT_FALSE(host_ended);
    EXPECT_FALSE(host.peer_present(1));
    EXPECT_TRUE(logged(host, "Jörg getrennt: wollte das Spiel aller beenden"));
}

}  // namespace
