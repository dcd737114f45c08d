// seam.h: where the answers of a network game come from. Sits below the journal's recorder and
// above the platform: while this computer's player acts, the platform answers and the answers
// travel; while another's acts, the answers come from the network and the window's own input
// goes nowhere. Everything else (drawing, windows, sounds) stays with the platform here.
#pragma once

#include <functional>

#include "journal/forwarding.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "network/session.h"

namespace network {

// A window's size and scroll positions are not among the answers that travel: every computer
// keeps its own view, so they come from this computer's platform as they pass through.
class Seam : public journal::ForwardingServices {
  public:
    explicit Seam(ui::Services& platform, Session& s = session())
        : ForwardingServices(platform), s_(s) {}

    bool next_event(ui::EventRecord& e) override;
    MouseState mouse_state(int win) override;
    std::string control_text(int win, int id) override;
    int check(int win, int id) override;
    int scroll_pos(int win, int id) override;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
    int64_t clock_ms() override;
    Size screen_size() override;
    Size client_origin(int win) override;
    WindowAt window_at(int screen_x, int screen_y) override;
    bool window_exists(int win) override;
    bool window_enabled(int win) override;
    std::string media_command(const std::string& command) override;
    std::string choose_file(const std::string& title) override;
    int screen_depth() override;
    int64_t free_memory() override;
    void idle(int ms) override;
    void idle_for_input(int ms) override;

  private:
    // The waits of both kinds; `for_player`: the game waits for the player alone.
    void wait(int ms, bool for_player);
    // A number answer: the platform's (and it travels) or the acting computer's.
    journal::Answer answer(journal::Kind k, const std::function<journal::Answer()>& own);
    // The game's clock is one for all computers: the acting one's platform clock, shifted so
    // that it goes on from the last reading wherever the acting player changes.
    int64_t game_clock_ = -1;
    int64_t clock_shift_ = 0;
    bool clock_local_ = false;  // the last reading was this platform's
    Session& s_;
};

// The journal's keeper in a network game: the recorder's turn end, then the network's.
class NetworkKeeper : public journal::Keeper {
  public:
    explicit NetworkKeeper(journal::Recorder& recorder, Session& s = session())
        : recorder_(recorder), s_(s) {}
    void game_begins() override { recorder_.game_begins(); }
    void turn_ends() override;

  private:
    journal::Recorder& recorder_;
    Session& s_;
};

// Slides a seam in below the recorder of the game in progress and makes the network the
// keeper's partner; false when the game keeps no journal. Undone by leave().
bool install_seam();
void remove_seam();

}  // namespace network
