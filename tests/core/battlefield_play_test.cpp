// A new battlefield by number: chosen in the set-up with its picture, kept beside the saved
// game, named in a journal's head and in a turn file, and generated alike by every computer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "dialogs/options_dialog.h"
#include "journal/journal_file.h"
#include "journal/start_state.h"
#include "journal_game.h"
#include "landscape/battlefield.h"
#include "landscape/in_play.h"
#include "mail_game.h"
#include "network/lobby.h"
#include "network/message.h"
#include "network/session.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "setup_platform.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/saved_game.h"
#include "state/text_file.h"

namespace {

namespace program_controls = dialogs::program_controls;

using display::Dialog;
using state::game;

// A terrain file of 2400 levels, all of one: Brontal's grid in these tests.
std::string terrain_of(int level) {
    std::string text;
    for (int k = 0; k < 2400; ++k) text += std::to_string(level) + "\r\n";
    return text;
}

// Whether the game's grid is the one battlefield `number` generates.
bool grid_of(uint32_t number) {
    const landscape::Battlefield b = landscape::generate_battlefield(number);
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j)
            if (game.terrain[i][j] != b.grid[size_t(i)][size_t(j)]) return false;
    return true;
}

bool flat_grid(int level) {
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j)
            if (game.terrain[i][j] != level) return false;
    return true;
}

TEST(BattlefieldText, NamesBrontalOrANumberAndReadsNothingElse) {
    const struct {
        const char* text;
        bool read;
        int64_t battlefield;
    } cases[] = {
        {"Brontal", true, state::kBrontal},
        {"0", true, 0},
        {"4711", true, 4711},
        {"4294967295", true, 4294967295},
        {"4294967296", false, 0},
        {"00000000001", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"47 11", false, 0},
        {"brontal", false, 0},
        {"12a", false, 0},
    };
    for (const auto& c : cases) {
        int64_t b = 99;
        EXPECT_EQ(state::battlefield_from_text(c.text, b), c.read) << c.text;
        EXPECT_EQ(b, c.read ? c.battlefield : 99) << c.text;
        if (c.read) {
            EXPECT_EQ(state::battlefield_text(b), c.text);
        }
    }
}

class BattlefieldSaved : public FreshGame<> {
  protected:
    void SetUp() override {
        FreshGame<>::SetUp();
        write_file("felder.dat", terrain_of(5));
        state::read_terrain_file();
        state::add_row();
        state::write_text(1, state::kName, "Anna");
        state::add_row();
        state::write_text(2, state::kName, "Bert");
    }
};

// A saved game of a new battlefield resumes on it; without its note, with a damaged note or
// with the note of another saved game, it resumes on Brontal. The saved game keeps the rules'
// 50 lines a player and 4416 more.
TEST_F(BattlefieldSaved, ResumesOnTheBattlefieldItsNoteNames) {
    const struct {
        const char* what;
        int64_t played_on;
        const char* note;  // "=" the note the save wrote, "-" none, else this text
        int64_t resumed_on;
    } cases[] = {
        {"new battlefield", 4711, "=", 4711},
        {"number 0", 0, "=", 0},
        {"Brontal", state::kBrontal, "=", state::kBrontal},
        {"no note", 4711, "-", state::kBrontal},
        {"damaged note", 4711, "47x1\r\n0000000000000000\r\n", state::kBrontal},
        {"note of another game", 4711, "4711\r\n0123456789abcdef\r\n", state::kBrontal},
        {"empty note", 4711, "", state::kBrontal},
    };
    for (const auto& c : cases) {
        landscape::use_battlefield(c.played_on);
        ASSERT_TRUE(state::save_game()) << c.what;
        const std::string saved = read_file(state::kSaveFile);
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 50 * 2 + 4416) << c.what;
        if (std::string(c.note) == "-") std::remove(state::kBattlefieldNoteFile);
        if (std::string(c.note) != "-" && std::string(c.note) != "=")
            write_file(state::kBattlefieldNoteFile, c.note);
        // Another battlefield in memory before "Altes Spiel".
        landscape::use_battlefield(c.played_on == 99 ? 98 : 99);
        ASSERT_EQ(landscape::resume_saved_game(), state::LoadResult::Loaded) << c.what;
        EXPECT_EQ(game.battlefield, c.resumed_on) << c.what;
        if (c.resumed_on == state::kBrontal) {
            EXPECT_TRUE(flat_grid(5)) << c.what << ": Brontal's grid is its terrain file's";
        } else {
            EXPECT_TRUE(grid_of(uint32_t(c.resumed_on))) << c.what;
        }
    }
}

// A damaged saved game leaves the battlefield in memory as it was, whatever its note says.
TEST_F(BattlefieldSaved, ARefusedSavedGameKeepsTheBattlefieldInMemory) {
    landscape::use_battlefield(4711);
    ASSERT_TRUE(state::save_game());
    std::string saved = read_file(state::kSaveFile);
    write_file(state::kSaveFile, saved.substr(0, saved.size() / 2));
    landscape::use_battlefield(12);
    EXPECT_EQ(landscape::resume_saved_game(), state::LoadResult::Damaged);
    EXPECT_EQ(game.battlefield, 12);
    EXPECT_TRUE(grid_of(12));
}

// The set-up's choice: Brontal at first with its overview; "Neues Schlachtfeld Nr." without a
// number draws one and shows it; each number typed shows its own picture; " OK " takes it.
class BattlefieldChoice : public FreshGame<> {
  protected:
    void SetUp() override {
        FreshGame<>::SetUp();
        ScratchFolder::write_picture("karte17.bmp", 240, 160);
        platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
        dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    }
    // The bytes of the picture the dialog shows; "file" for one loaded from a file, "" none.
    std::string shown() {
        const headless::Control& c =
            platform.windows[win].controls[program_controls::kBattlefieldPicture];
        if (!c.picture) return "";
        auto it = platform.picture_bytes.find(c.picture);
        return it == platform.picture_bytes.end() ? "file" : it->second;
    }
    void click(int id) {
        if (id == program_controls::kBrontal || id == program_controls::kNewBattlefield) {
            platform.set_check(win, program_controls::kBrontal, id == program_controls::kBrontal);
            platform.set_check(win, program_controls::kNewBattlefield,
                               id == program_controls::kNewBattlefield);
        }
        ui::EventRecord e;
        e.kind = ui::kControl;
        e.window = win;
        e.control_id = id;
        ui::event = e;
        dialogs::HandleDialogEvent();
    }
    void type(const std::string& text) {
        platform.set_control_text(win, program_controls::kBattlefieldNumber, text);
        click(program_controls::kBattlefieldNumber);
    }
    const int win = display::dialog_window(Dialog::ProgramFunction);
};

TEST_F(BattlefieldChoice, ThePictureFollowsTheChoiceAndTheNumber) {
    EXPECT_EQ(platform.check(win, program_controls::kBrontal), 1);
    EXPECT_EQ(platform.check(win, program_controls::kNewBattlefield), 0);
    EXPECT_EQ(platform.control_text(win, program_controls::kBattlefieldNumber), "");
    EXPECT_EQ(shown(), "file") << "Brontal's overview, karte17.bmp";
    const struct {
        const char* typed;
        const char* picture;  // the number whose overview shows; "" none
    } cases[] = {
        {"4711", "4711"}, {"4712", "4712"}, {"", ""}, {"12x", ""}, {"0", "0"}, {"4711", "4711"},
    };
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(platform.check(win, program_controls::kNewBattlefield), 1)
            << c.typed << ": typing chooses a new one";
        EXPECT_EQ(platform.check(win, program_controls::kBrontal), 0) << c.typed;
        const std::string expected =
            *c.picture ? landscape::battlefield_overview(std::stoll(c.picture)) : "";
        EXPECT_EQ(shown(), expected) << c.typed;
    }
    EXPECT_NE(landscape::battlefield_overview(4711), landscape::battlefield_overview(4712));
    click(program_controls::kBrontal);
    EXPECT_EQ(shown(), "file");
    // Only the picture shown is kept: the ones before it are gone.
    EXPECT_EQ(platform.pictures.size(), 1u);
    click(program_controls::kOk);
    EXPECT_EQ(game.battlefield, state::kBrontal);
    EXPECT_TRUE(platform.pictures.empty()) << "the dialog's picture goes with it";
}

TEST_F(BattlefieldChoice, ANewBattlefieldWithoutNumberGetsOneDrawnAndShown) {
    const state::RandomState before = state::random_state();
    click(program_controls::kNewBattlefield);
    const std::string drawn = platform.control_text(win, program_controls::kBattlefieldNumber);
    int64_t number = -5;
    ASSERT_TRUE(state::battlefield_from_text(drawn, number)) << drawn;
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 999999);
    EXPECT_EQ(shown(), landscape::battlefield_overview(number));
    click(program_controls::kOk);
    EXPECT_EQ(game.battlefield, number);
    EXPECT_EQ(state::random_state(), before) << "the game's own draws stay as they were";
}

TEST_F(BattlefieldChoice, OKTakesTheNumberTypedOrDrawsOneForAnEmptyField) {
    const struct {
        const char* typed;
        bool drawn;  // a number is drawn and shown instead
    } cases[] = {
        {"4711", false}, {"4294967295", false}, {"", true}, {"abc", true}, {"4294967296", true}};
    for (const auto& c : cases) {
        if (!platform.window_exists(win)) dialogs::OpenCommandDialog(Dialog::ProgramFunction);
        type(c.typed);
        click(program_controls::kOk);
        if (c.drawn) {
            EXPECT_GE(game.battlefield, 1) << c.typed;
            EXPECT_LE(game.battlefield, 999999) << c.typed;
        } else {
            EXPECT_EQ(state::battlefield_text(game.battlefield), c.typed);
        }
        // The next set-up shows the battlefield chosen last.
        dialogs::OpenCommandDialog(Dialog::ProgramFunction);
        EXPECT_EQ(platform.check(win, program_controls::kNewBattlefield), 1) << c.typed;
        EXPECT_EQ(platform.control_text(win, program_controls::kBattlefieldNumber),
                  state::battlefield_text(game.battlefield));
        platform.close_window(win);
        game.open.program_function = false;
    }
}

// The journal's head names a new battlefield and its check value after the map's; a head
// without them (every journal before there were new battlefields) is Brontal's.
TEST(BattlefieldJournalHead, ReadsOldHeadsAsBrontalAndRefusesBadNumbers) {
    game = state::Game{};
    journal::Header h;
    h.terrain = 0x1111222233334444ull;
    h.start = journal::take_start_state();
    const std::string brontal = journal::header_text(h);
    ASSERT_NE(brontal.find("\nterrain 1111222233334444\n"), std::string::npos)
        << "Brontal's head is written as it always was";
    const struct {
        const char* terrain_line;
        bool read;
        int64_t battlefield;
        uint64_t check;
    } cases[] = {
        {"terrain 1111222233334444", true, -1, 0},
        {"terrain 1111222233334444 4711 00000000000000ab", true, 4711, 0xab},
        {"terrain 1111222233334444 0 00000000000000cd", true, 0, 0xcd},
        {"terrain 1111222233334444 4294967295 00000000000000ef", true, 4294967295, 0xef},
        {"terrain 1111222233334444 4294967296 00000000000000ef", false, 0, 0},
        {"terrain 1111222233334444 -4711 00000000000000ab", false, 0, 0},
        {"terrain 1111222233334444 4711 ab", false, 0, 0},
        {"terrain 1111222233334444 4711", false, 0, 0},
        {"terrain 1111222233334444 Brontal 00000000000000ab", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string text = brontal;
        text.replace(text.find("terrain "), std::string("terrain 1111222233334444").size(),
                     c.terrain_line);
        journal::Journal j;
        std::string reason;
        EXPECT_EQ(journal::read_journal(text, j, reason), c.read) << c.terrain_line << reason;
        if (!c.read) continue;
        EXPECT_EQ(j.header.battlefield, c.battlefield) << c.terrain_line;
        EXPECT_EQ(j.header.battlefield_check, c.check) << c.terrain_line;
        EXPECT_EQ(j.header.terrain, 0x1111222233334444ull);
        // Written again, the head reads the same.
        journal::Journal again;
        ASSERT_TRUE(journal::read_journal(journal::header_text(j.header), again, reason));
        EXPECT_EQ(again.header.battlefield, c.battlefield);
        EXPECT_EQ(again.header.battlefield_check, c.check);
    }
}

class BattlefieldJournal : public ::testing::Test {
  protected:
    void TearDown() override {
        turns::hand_over() = saved_hand_over;
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
    }
    // A game of Anna and a computer on `battlefield`, its journal kept in memory.
    std::string play_on(int64_t battlefield) {
        TestPlayer player;
        player.human_turns = 2;
        player.save_in_first_turn = false;
        journal::Recorder recorder(player, 7, 0x4711, "");
        journal::install_keeper(&recorder);
        ui::set_services(&recorder);
        game = state::Game{};
        state::clear_random_script();
        state::seed_random(7);
        try {
            app::start_game_tables();
            game.players.count = 0;
            for (const char* name : {"Anna", "Computer 1"}) {
                state::add_row();
                state::write_text(game.players.count, state::kName, name);
            }
            landscape::use_battlefield(battlefield);
            state::place_first_depots();
            app::play_game();
        } catch (const ui::ProgramEnd&) {
            recorder.close();
        }
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        turns_played = recorder.turns();
        return recorder.text();
    }
    ScratchFolder folder;
    turns::TurnHandOver saved_hand_over = turns::hand_over();
    long turns_played = 0;
};

// A journal of a new battlefield replays on a computer that begins on Brontal: the replay
// generates the battlefield its head names. A head whose check value this computer's
// battlefield does not give is refused.
TEST_F(BattlefieldJournal, ANewBattlefieldReplaysAndAnotherCheckValueIsRefused) {
    const std::string text = play_on(4711);
    ASSERT_GE(turns_played, 3);
    journal::Journal j;
    std::string reason;
    ASSERT_TRUE(journal::read_journal(text, j, reason)) << reason;
    EXPECT_EQ(j.header.battlefield, 4711);
    EXPECT_EQ(j.header.battlefield_check, landscape::battlefield_check_of(4711));
    EXPECT_NE(landscape::battlefield_check_of(4711), landscape::battlefield_check_of(4712));
    const app::ReplayResult r = replay_text(text);
    EXPECT_EQ(r.outcome, app::ReplayResult::Complete) << r.message;
    EXPECT_EQ(r.turns_checked, turns_played);
    EXPECT_EQ(game.battlefield, 4711);
    EXPECT_TRUE(grid_of(4711));

    const std::string check = journal::hex64(landscape::battlefield_check_of(4711));
    const struct {
        const char *from, *to;
        const char* message;
    } cases[] = {
        {" 4711 ", " 4712 ", "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders."},
        {check.c_str(), "0123456789abcdef",
         "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders."},
    };
    for (const auto& c : cases) {
        std::string changed = text;
        const size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, std::string(c.from).size(), c.to);
        const app::ReplayResult refused = replay_text(changed);
        EXPECT_EQ(refused.outcome, app::ReplayResult::Refused) << c.to;
        EXPECT_EQ(refused.message, c.message) << c.to;
    }
}

// A game by mail on a new battlefield: the next computer generates it from the turn file; a
// turn file whose check value differs from this computer's battlefield is refused.
class BattlefieldMail : public MailGame {};

TEST_F(BattlefieldMail, TheTurnFileCarriesTheBattlefieldAndItsCheckValue) {
    battlefield = 4711;
    const auto anna = computer(), bert = computer();
    const MailSitting first = sit(anna, "", {"Anna", "Bert"});
    ASSERT_TRUE(first.played);
    ASSERT_FALSE(first.written.empty());
    battlefield = state::kBrontal;
    const std::string file = ScratchFolder::read_file(first.written);
    const std::string check = journal::hex64(landscape::battlefield_check_of(4711));
    ASSERT_NE(file.find(" 4711 " + check + "\n"), std::string::npos);
    // The check value changed in the file, the sitting's length as it was.
    std::string changed = file;
    changed.replace(changed.find(check), check.size(), "0123456789abcdef");
    const std::string changed_file = (bert / "zug-anders.brz").string();
    ScratchFolder::write_file(changed_file, changed);
    const MailSitting refused = sit(bert, changed_file);
    EXPECT_FALSE(refused.played);
    ASSERT_EQ(refused.boxes.size(), 1u);
    EXPECT_EQ(refused.boxes[0], "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders.");

    const MailSitting second = sit(bert, first.written);
    EXPECT_TRUE(second.played) << (second.boxes.empty() ? "" : second.boxes[0]);
    EXPECT_EQ(game.battlefield, 4711);
    EXPECT_TRUE(grid_of(4711));
}

}  // namespace

namespace {

using network::Message;
using network::Type;

// A Welcome names the host's battlefield and its check value after the secret; one without
// them (a host from before new battlefields) names Brontal. Anything else there is malformed.
TEST(BattlefieldWelcome, ReadsBackAndAWelcomeWithoutItIsBrontals) {
    const struct {
        int64_t battlefield;
        uint64_t check;
        bool secret;
    } cases[] = {{-1, 0, false},
                 {4711, 0x0123456789abcdefull, false},
                 {0, 1, true},
                 {4294967295, ~0ull, true}};
    for (const auto& c : cases) {
        Message m;
        m.type = Type::Welcome;
        m.peer = 3;
        if (c.secret) m.secret = std::string(network::kSecretBytes, 'S');
        m.battlefield = c.battlefield;
        m.battlefield_check = c.check;
        network::FrameReader r;
        r.feed(network::encode(m));
        Message got;
        ASSERT_EQ(r.next(got), network::FrameReader::Result::Message) << c.battlefield;
        EXPECT_EQ(got.battlefield, c.battlefield);
        EXPECT_EQ(got.battlefield_check, c.battlefield < 0 ? 0 : c.check);
        EXPECT_EQ(got.secret, m.secret);
    }
    // Peer 3 without a secret, then what may follow it.
    const std::string head("\x03\x00", 2);
    const struct {
        const char* what;
        std::string tail;
        bool read;
    } tails[] = {
        {"nothing: Brontal", "", true},
        {"a battlefield", std::string("\x01\x00\x00\x12\x67", 5) + std::string(8, '\x07'), true},
        {"flag 0", std::string("\x00\x00\x00\x12\x67", 5) + std::string(8, '\x07'), false},
        {"flag 2", std::string("\x02\x00\x00\x12\x67", 5) + std::string(8, '\x07'), false},
        {"the check cut short", std::string("\x01\x00\x00\x12\x67", 5) + std::string(7, 'x'),
         false},
        {"a byte too many", std::string("\x01\x00\x00\x12\x67", 5) + std::string(9, 'x'), false},
    };
    for (const auto& t : tails) {
        Message got;
        EXPECT_EQ(network::parse(uint8_t(Type::Welcome), head + t.tail, got), t.read) << t.what;
    }
}

class BattlefieldJoin : public ::testing::Test {
  protected:
    void SetUp() override {
        game = state::Game{};
        write_file("felder.dat", terrain_of(5));
        landscape::use_battlefield(state::kBrontal);
        ui::set_services(&joining_platform);
    }
    void TearDown() override {
        joining.end();
        ui::set_services(nullptr);
    }
    static void write_file(const std::string& name, const std::string& text) {
        ScratchFolder::write_file(name, text);
    }
    ScratchFolder folder;
    headless::HeadlessServices host_platform, joining_platform;
    network::Session joining;
};

// A joining computer generates the battlefield the host names and compares its check value: a
// difference is refused with a German message, and the game in memory stays as it was.
TEST_F(BattlefieldJoin, AnotherCheckValueIsRefusedAndTheSameOneJoinsOnIt) {
    const uint64_t right = landscape::battlefield_check_of(4711);
    const struct {
        const char* what;
        int64_t battlefield;
        uint64_t check;
        network::Session::JoinState state;
        int64_t battlefield_after;
    } cases[] = {
        {"the same battlefield", 4711, right, network::Session::JoinState::Joined, 4711},
        {"another check value", 4711, right ^ 1, network::Session::JoinState::Refused,
         state::kBrontal},
        {"a host on Brontal", state::kBrontal, 0, network::Session::JoinState::Joined,
         state::kBrontal},
    };
    int port = 4731;
    for (const auto& c : cases) {
        SetUp();
        const int listener = host_platform.net_listen(++port);
        ASSERT_NE(listener, 0);
        ASSERT_TRUE(joining.join(joining_platform, "127.0.0.1", port, 482915, {"Jörg"}));
        joining.poll_join();
        const int conn = host_platform.net_accept(listener);
        ASSERT_NE(conn, 0) << c.what;
        Message welcome;
        welcome.type = Type::Welcome;
        welcome.peer = 1;
        welcome.battlefield = c.battlefield;
        welcome.battlefield_check = c.check;
        host_platform.net_send(conn, network::encode(welcome));
        EXPECT_EQ(joining.poll_join(), c.state) << c.what;
        EXPECT_EQ(game.battlefield, c.battlefield_after) << c.what;
        if (c.battlefield_after == state::kBrontal) {
            EXPECT_TRUE(flat_grid(5)) << c.what;
        } else {
            EXPECT_TRUE(grid_of(uint32_t(c.battlefield_after))) << c.what;
        }
        if (c.state == network::Session::JoinState::Refused) {
            EXPECT_EQ(network::refusal_text(int(joining.refusal())),
                      "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders.");
        }
        joining.end();
        host_platform.net_close(conn);
    }
}

// The host's Welcome names its battlefield and the check value of its grid and pictures.
TEST_F(BattlefieldJoin, TheHostNamesItsBattlefieldInTheWelcome) {
    for (int64_t battlefield : {int64_t(4711), state::kBrontal}) {
        landscape::use_battlefield(battlefield);
        network::Session host;
        ui::set_services(&host_platform);
        ASSERT_TRUE(host.host(host_platform, 4741, 482915, {"Anna"}));
        Message hello;
        hello.type = Type::Hello;
        hello.code = 482915;
        hello.names = {"Jörg"};
        const int c = joining_platform.net_connect("127.0.0.1", 4741);
        joining_platform.net_send(c, network::encode(hello));
        host.poll_lobby();
        network::FrameReader reader;
        reader.feed(joining_platform.net_receive(c, 1 << 20));
        Message got;
        bool welcomed = false;
        while (reader.next(got) == network::FrameReader::Result::Message)
            if (got.type == Type::Welcome) {
                welcomed = true;
                EXPECT_EQ(got.battlefield, battlefield);
                EXPECT_EQ(got.battlefield_check, battlefield == state::kBrontal
                                                     ? 0
                                                     : landscape::battlefield_check_of(4711));
            }
        EXPECT_TRUE(welcomed) << battlefield;
        host.end();
        joining_platform.net_close(c);
        ui::set_services(&joining_platform);
    }
}

}  // namespace
