// seam.h: where the answers of a network game come from. Sits below the journal's recorder and
// above the platform: while this computer's player acts, the platform answers and the answers
// travel; while another's acts, the answers come from the network and the window's own input
// goes nowhere. Everything else (drawing, windows, sounds) stays with the platform here.
#pragma once

#include "journal/answering.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "network/session.h"

namespace network {

// A window's size and scroll positions are not among the answers that travel: every computer
// keeps its own view, so they come from this computer's platform as they pass through.
class Seam : public journal::AnsweringServices {
  public:
    explicit Seam(ui::Services& platform, Session& s = session())
        : AnsweringServices(platform), s_(s) {}

    // The answers from outside pass answer(); these have more to them.
    bool next_event(ui::EventRecord& e) override;
    MouseState mouse_state(int win) override;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
    int64_t clock_ms() override;
    std::string media_command(const std::string& command) override;
    std::string choose_file(const std::string& title) override;
    // This computer's own view.
    Size client_size(int win) override { return base_->client_size(win); }
    int main_scroll_pos(bool vertical) override { return base_->main_scroll_pos(vertical); }
    void idle(int ms) override;
    void idle_for_input(int ms) override;

  private:
    // The waits of both kinds; `for_player`: the game waits for the player alone.
    void wait(int ms, bool for_player);
    // An answer: the platform's (and it travels) or the acting computer's.
    journal::Answer answer(journal::Kind k, journal::OwnAnswer own) override;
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
