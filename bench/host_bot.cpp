// brontal-bot: a joining game without a window for the measurements of brontal-host, on the
// server's platform (no display, sockets on Qt Network): it joins HOST:PORT with the join code
// and one player's name, and in each turn of its player fires a shell ("Feuer" in the fire dialog,
// the spread shell once the normal ones are out, "Abbruch" once both are) and ends the turn. It
// fires PACE milliseconds after its last shot began, less that shot's own time: bots that take
// turns fire about once every PACE milliseconds between them. Every notice is clicked away, every
// box takes its default answer. It ends when the host has gone.
//   brontal-bot HOST PORT CODE NAME [PACE_MS]   (PACE_MS 1000 unless given)
// BRONTAL_BOT_GO=FILE holds the shots back until FILE exists. Run it from the game folder
// (the terrain file), or it goes there itself.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "app/startup.h"
#include "display/command_windows.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "network/seam.h"
#include "network/session.h"
#include "platform/server/server_services.h"
#include "program_start.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "ui/events.h"

namespace {

using state::game;

constexpr int kFire = display::dialog_window(display::Dialog::Fire);

// The player at this bot's computer. The seam asks this platform for input only while he acts.
class Bot : public server::ServerServices {
  public:
    Bot(std::string name, int pace_ms) : name_(std::move(name)), pace_ms_(pace_ms) {}

    bool next_event(ui::EventRecord& e) override {
        if (ServerServices::next_event(e)) return true;
        e = {};
        if (!mine()) return false;
        if (game.picture_message_shown) {  // a notice: clicked away
            e.kind = 2;
            e.message = ui::kLeftButtonDown;
            e.window = ui::kMainWindow;
            return true;
        }
        if (game.open.fire && phase_ == Phase::Firing && !pressed_) {
            // Normal shells, then spread shells once a box refused those, then "Abbruch".
            pressed_ = true;
            if (refused_ < 2) {
                set_check(kFire, 351, refused_ == 0);
                set_check(kFire, 352, refused_ == 1);
            }
            e.kind = 30;
            e.window = kFire;
            e.control_id = refused_ < 2 ? 301 : 302;
            return true;
        }
        return false;
    }

    // A box while the fire dialog's button is being handled refuses the shot.
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override {
        if (mine() && phase_ == Phase::Firing && pressed_ && game.open.fire) {
            ++refused_;
            pressed_ = false;
        }
        return ServerServices::message_box(symbol, text, default_button, buttons);
    }

    ui::MouseState mouse_state(int win) override {
        if (mine()) act();
        return ServerServices::mouse_state(win);
    }

    // A wait for input in the bot's turn lasts until its next step is due at the latest, and
    // ends at once when it has one to take. A wait for a time (a shell's flight, a tick) lasts
    // its time: the game reads no input then.
    void idle(int ms) override {
        if (ms < 0)
            idle_for_input(ms);
        else
            ServerServices::idle(ms);
    }
    void idle_for_input(int ms) override {
        if (mine()) {
            if (ready()) return;
            if (phase_ == Phase::Waiting) {
                const int64_t left = due_ - clock_ms();
                if (ms < 0 || ms > left) ms = int(left);
            }
        }
        ServerServices::idle(ms);
    }
    bool input_pending() override { return ServerServices::input_pending() || (mine() && ready()); }

    long shots = 0;

  private:
    enum class Phase { Waiting, Firing, Ending, Done };

    bool mine() const {
        return game.players.count > 0 &&
               state::read_text(game.players.current, state::kName) == name_;
    }

    // BRONTAL_BOT_GO names a file: the bot fires once it exists (every game of a measurement
    // begins to shoot at once). Without it the bot fires at once.
    static bool go() {
        static const char* file = std::getenv("BRONTAL_BOT_GO");
        return !file || !*file || access(file, F_OK) == 0;
    }

    // A click not yet read whole: the script's last entry stays, the release.
    bool clicking() const { return mouse_script.size() > 1 || mouse.buttons != 0; }

    // Whether the bot has a step to take now: a notice to click away, the fire dialog to
    // answer, or a click on the command bar that is due.
    bool ready() {
        if (game.picture_message_shown) return true;
        if (clicking()) return true;
        switch (phase_) {
            case Phase::Waiting:
                return !game.open.any() && clock_ms() >= due_;
            case Phase::Firing:
                // The dialog waits for its button, or it has gone with the shot.
                return game.open.fire ? !pressed_ : pressed_;
            case Phase::Ending:
                return !game.open.any();
            case Phase::Done:
                return false;
        }
        return false;
    }

    // The bot's next click, once nothing else is open and the last click has been read.
    void act() {
        const uint32_t turn = network::session().turn();
        if (turn != turn_) {
            turn_ = turn;
            phase_ = Phase::Waiting;
            due_ = clock_ms() + std::max<int64_t>(0, pace_ms_ - shot_ms_);
        }
        if (clicking() || game.picture_message_shown) return;
        const auto click = [this](int x, int y) {
            mouse_script = std::deque<ui::MouseState>{{x, y, 1}, {x, y, 0}};
        };
        switch (phase_) {
            case Phase::Waiting:
                if (game.open.any() || clock_ms() < due_) return;
                if (!go()) {
                    due_ = clock_ms() + 200;
                    return;
                }
                pressed_ = false;
                refused_ = 0;
                phase_ = Phase::Firing;
                shot_began_ = clock_ms();
                click(20, 41);  // button 1: the fire dialog
                break;
            case Phase::Firing:
                if (game.open.fire || !pressed_) return;
                if (refused_ < 2) {
                    ++shots;
                    // One line a shot, with the bot's clock: the measurements count them.
                    std::printf("Schuss %ld %lld\n", shots, static_cast<long long>(clock_ms()));
                    std::fflush(stdout);
                }
                phase_ = Phase::Ending;
                [[fallthrough]];
            case Phase::Ending:
                if (game.open.any()) return;
                phase_ = Phase::Done;
                shot_ms_ = clock_ms() - shot_began_;
                click(20, 321);  // button 8: end of the turn
                break;
            case Phase::Done:
                break;
        }
    }

    std::string name_;
    int pace_ms_;
    Phase phase_ = Phase::Done;
    uint32_t turn_ = 0;
    int64_t due_ = 0;
    int64_t shot_began_ = 0, shot_ms_ = 0;  // the last shot: its start and how long it took
    bool pressed_ = false;                  // the fire dialog's button is pressed and not refused
    int refused_ = 0;                       // shots refused in this turn
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "Aufruf: brontal-bot ADRESSE PORT CODE NAME [TAKT_MS]\n");
        return 2;
    }
    const std::string address = argv[1], name = argv[4];
    const int port = std::atoi(argv[2]);
    const long code = std::strtol(argv[3], nullptr, 10);
    const int pace = argc > 5 ? std::atoi(argv[5]) : 1000;
    if (port < 1 || port > 65535 || code < 0 || code > 999999 || pace < 0) {
        std::fprintf(stderr, "Aufruf: brontal-bot ADRESSE PORT CODE NAME [TAKT_MS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    enter_data_folder();
    const uint64_t seed = game_seed();
    state::seed_random(seed);
    Bot bot(name, pace);
    // No journal file: a hundred bots share one folder.
    journal::Recorder recorder(bot, seed, system_random_word(), "");
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    network::Session& s = network::session();
    int status = 0;
    try {
        app::start_game_tables();
        game.settings[2] = "4";
        if (!s.join(bot, address, port, uint32_t(code), {name})) {
            std::fprintf(stderr, "brontal-bot: keine Verbindung zu %s:%d\n", address.c_str(), port);
            return 1;
        }
        for (;;) {
            const network::Session::JoinState st = s.poll_join();
            if (st == network::Session::JoinState::Started) break;
            if (st == network::Session::JoinState::Refused ||
                st == network::Session::JoinState::Lost) {
                std::fprintf(stderr, "brontal-bot: %s nicht beigetreten\n", name.c_str());
                return 1;
            }
            bot.idle(1000);
        }
        recorder.continue_game(s.game_id(), s.turn());
        network::install_seam();
        app::play_game();
    } catch (const ui::ProgramEnd&) {
    } catch (const network::HostLost&) {
    }
    std::printf("%s: %ld Schüsse\n", name.c_str(), bot.shots);
    journal::install_keeper(nullptr);
    return status;
}
