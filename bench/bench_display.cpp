// The cost of the battle display on the real platform: a full 1920 x 1080 repaint, measured
// against a plain copy of as many pixels in the same run, and one step of a shell's flight.
// Run from the game folder; without its pictures, plain placeholders are written to a
// temporary folder first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "artillery/flight.h"
#include "bench_main.h"
#include "dialogs/dialog_events.h"
#include "display/battle_display.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_widgets.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/text_file.h"
#include "ui/events.h"
#include "ui/services.h"

namespace {

using state::game;

constexpr int kW = 1920, kH = 1080;

// What keeps the set-up from being the display it claims to measure; empty when nothing does.
std::string set_up_fault;

// The yardstick of the full redraw: the window's pixels copied once from one picture to
// another, as the repaint's copy to the window does at the least.
class PlainCopy {
  public:
    PlainCopy() {
        from_.fill(Qt::gray);
        to_.fill(Qt::white);
    }
    void run() {
        std::memcpy(to_.bits(), from_.constBits(), size_t(from_.sizeInBytes()));
        benchmark::ClobberMemory();
    }

  private:
    QImage from_{kW, kH, QImage::Format_RGB32}, to_{kW, kH, QImage::Format_RGB32};
};

// The plain copy's time per copy in each of its runs so far.
std::vector<double> copy_seconds;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds per iteration of a loop begun at `start`.
using Clock = std::chrono::steady_clock;
double per_iteration(Clock::time_point start, const benchmark::State& st) {
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    return st.iterations() ? spent / double(st.iterations()) : 0;
}

// The real platform with its clock running 1 s per reading: the 10 ms spacing of small copies
// to the window (animation pacing) never waits, so the drawing cost alone is measured.
class UnpacedServices : public qtplatform::QtServices {
  public:
    int64_t clock_ms() override { return now_ += 1000; }

  private:
    int64_t now_ = 0;
};

// The main window's client as the window system holds it: what the copies to the window gave
// it. Null when there is no such window.
QImage window_pixels() {
    auto& qt = static_cast<qtplatform::QtServices&>(ui::services());
    QWidget* window = qt.window_widget(ui::kMainWindow);
    QWidget* canvas = window ? window->findChild<qtplatform::Canvas*>() : nullptr;
    if (!canvas) return {};
    const QPoint at = canvas->mapTo(window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), kW, kH)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// True when the window shows the off-screen picture, looked at every 7th pixel each way.
bool window_shows_picture() {
    const QImage shown = window_pixels();
    if (shown.width() != kW || shown.height() != kH) return false;
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 7) {
            const ui::Color c = ui::services().pixel(x, y);
            if (shown.pixel(x, y) != qRgb(c.r, c.g, c.b)) return false;
        }
    return true;
}

// Qt's warnings (the offscreen platform cannot raise windows) are not printed while measuring.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A picture of one colour; 8 bits with a grey colour table, or 24 bits.
void write_bmp(const std::string& name, int w, int h, int bits, unsigned char shade) {
    const int bytes = bits / 8;
    const int row = (w * bytes + 3) / 4 * 4;
    const int table = bits == 8 ? 1024 : 0;
    std::vector<unsigned char> b(54 + table + row * h, shade);
    auto le32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
    };
    std::fill(b.begin(), b.begin() + 54, 0);
    b[0] = 'B';
    b[1] = 'M';
    le32(2, uint32_t(b.size()));
    le32(10, 54 + table);
    le32(14, 40);
    le32(18, w);
    le32(22, h);
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    for (int k = 0; k < table / 4; ++k) {
        b[54 + 4 * k] = b[54 + 4 * k + 1] = b[54 + 4 * k + 2] = static_cast<unsigned char>(k);
        b[54 + 4 * k + 3] = 0;
    }
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
}

// Without the game's pictures in the current folder, placeholders in a temporary one.
void ensure_pictures() {
    if (state::file_exists("karte1.bmp")) return;
    char tmpl[] = "/tmp/brontal-bench-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return;
    for (int n = 1; n <= 16; ++n) write_bmp("karte" + std::to_string(n) + ".bmp", 300, 200, 8, 100);
    write_bmp("karte17.bmp", 240, 160, 8, 120);
    for (int n = 1; n <= 20; ++n) write_bmp("panzer" + std::to_string(n) + ".bmp", 16, 14, 24, 40);
    for (int n : {1, 2, 3, 5, 6, 7, 8, 9})
        write_bmp("symb" + std::to_string(n) + ".bmp", 32, 32, 24, 200);
    write_bmp("depot.bmp", 20, 20, 24, 80);
}

int load_if_present(const std::string& file) {
    return state::file_exists(file) ? ui::services().load_picture(file) : 0;
}

// The main window with a 1920 x 1080 client, every picture, 16 players, 10 depots, 20 impact
// marks and 99 fog clouds.
void set_up_game() {
    ui::Services& ui = ui::services();
    ui.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                   {0, 0, 630, 400});
    ui.show_window(ui::kMainWindow);
    ui::Size client = ui.client_size(ui::kMainWindow);
    const int frame_w = 630 - client.w, frame_h = 400 - client.h;
    ui.close_window(ui::kMainWindow);
    ui.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                   {0, 0, kW + frame_w, kH + frame_h});
    ui.show_window(ui::kMainWindow);
    client = ui.client_size(ui::kMainWindow);
    if (client.w != kW || client.h != kH)
        set_up_fault = "the client is " + std::to_string(client.w) + " x " +
                       std::to_string(client.h) + ", not 1920 x 1080";

    game = state::Game{};
    state::fill_fixed_positions();
    state::seed_random(1);
    display::build_palette("karte1.bmp", ui::kMainWindow);
    state::Pictures& pics = game.pictures;
    for (int n = 1; n <= 20; ++n) {
        pics.symbols[n] = load_if_present("symb" + std::to_string(n) + ".bmp");
        if (pics.symbols[n]) pics.symbols_found = n;
    }
    for (int n = 1; n <= 16; ++n) {
        pics.tiles[n] = load_if_present("karte" + std::to_string(n) + ".bmp");
        if (pics.tiles[n]) pics.tiles_found = n;
    }
    pics.overview = load_if_present("karte17.bmp");
    for (int n = 1; n <= 20; ++n)
        pics.tanks[n] = load_if_present("panzer" + std::to_string(n) + ".bmp");
    pics.depot = load_if_present("depot.bmp");
    if (pics.tiles_found != 16 || std::count(pics.tiles.begin() + 1, pics.tiles.end(), 0) != 0)
        set_up_fault = "not all sixteen map tiles were loaded";

    for (int p = 1; p <= 16; ++p) {
        state::add_row();
        state::write_text(p, state::kName, "Spieler " + std::to_string(p));
        state::write_number(p, state::kGroup, p % 4 + 1);
    }
    game.players.current = 1;
    state::write_text(1, state::kSummitMarks, "X-X--");
    for (int k = 1; k <= 10; ++k)
        game.depots[k] = {40.0 + 20 * state::Random(57), 40.0 + 20 * state::Random(37)};
    for (int k = 1; k <= 20; ++k)
        game.impacts[k] = {1.0 + state::Random(1199), 1.0 + state::Random(799)};
    for (int k = 1; k <= 99; ++k)
        game.fog[k] = {double(state::Random(1200)), double(state::Random(800)), 3};
    game.wind = {12, 225, "SW"};

    game.view = {};
    game.view.width = kW - 44;
    game.view.height = kH - 20;
    game.view.hp_last = 1 + (kW - 44) / 300;
    game.view.vp_last = 1 + (kH - 20) / 200;

    ui.create_offscreen(kW, kH);
    ui.set_draw_target(ui::kMainWindow);
    ui.set_font("times new roman", 16);
    display::RedrawRegion(0, 0, kW, kH);
}

void BM_PlainCopy(benchmark::State& st) {
    PlainCopy copy;
    const Clock::time_point start = Clock::now();
    for (auto _ : st) copy.run();
    copy_seconds.push_back(per_iteration(start, st));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The whole window; "copies" is its time in plain copies, the median of the copy's runs above.
void BM_FullWindowRedraw(benchmark::State& st) {
    if (!set_up_fault.empty()) return st.SkipWithError(set_up_fault.c_str());
    game.shot = {};
    const Clock::time_point start = Clock::now();
    for (auto _ : st) display::RedrawRegion(0, 0, kW, kH);
    if (!copy_seconds.empty())
        st.counters["copies"] = per_iteration(start, st) / median(copy_seconds);
    // A repaint that never reaches the window would measure the drawing alone.
    if (!window_shows_picture()) st.SkipWithError("the window does not show the picture drawn");
}
BENCHMARK(BM_FullWindowRedraw)->Unit(benchmark::kMillisecond);

void BM_FlightStepRegion(benchmark::State& st) {
    if (!set_up_fault.empty()) return st.SkipWithError(set_up_fault.c_str());
    game.shot = {};
    game.shot.in_flight = true;
    game.shot.z = 900;
    game.shot.ground_distance = 345;
    int step = 0;
    for (auto _ : st) {
        // The shell moves along a line across the middle of the first pages.
        game.shot.x = 100 + (step % 700);
        game.shot.y = 300 + (step % 700) / 3;
        game.shot.ground_distance = 345 + step % 100;
        ++step;
        const double cx = game.shot.x + 46, cy = game.shot.y + 21;
        display::RedrawRegion(cx - 30, cy - 30, 60, 60);
    }
    // The last region shows the shell, in the picture and in the window: a black disc of
    // radius 6 at its client position.
    const int sx = int(game.shot.x) + 46, sy = int(game.shot.y) + 21;
    const ui::Color centre = ui::services().pixel(sx, sy);
    const QImage shown = window_pixels();
    if (centre.r != 0 || centre.g != 0 || centre.b != 0 || shown.isNull() ||
        shown.pixel(sx, sy) != qRgb(0, 0, 0))
        st.SkipWithError("the region drawn does not show the shell");
    game.shot = {};
}
BENCHMARK(BM_FlightStepRegion)->Unit(benchmark::kMicrosecond);

// One whole step of a real flight: the pending event, gravity and wind, the 60 x 60 region with
// the in-flight status strip, both copies and keep in view. A 50 kg shot at 45 degrees from
// player 1's tank, launched again whenever it lands.
void BM_FlightStep(benchmark::State& st) {
    if (!set_up_fault.empty()) return st.SkipWithError(set_up_fault.c_str());
    game.players.current = 1;
    state::set_cur(state::kElevation, 45);
    state::set_cur(state::kDirection, 100);
    state::set_cur(state::kCharge, 50);
    artillery::launch_shell();
    int64_t steps = 0, shortest = INT64_MAX;
    for (auto _ : st) {
        ++steps;
        if (!artillery::flight_step()) {
            shortest = std::min(shortest, steps);
            steps = 0;
            artillery::launch_shell();
        }
    }
    // Such a shot flies over a hundred steps; far fewer means the flight is not what is measured.
    if (shortest < 100) st.SkipWithError("the shell landed within 100 steps");
    game.shot = {};
}
BENCHMARK(BM_FlightStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ensure_pictures();
    qInstallMessageHandler(quiet);
    UnpacedServices platform;
    ui::set_services(&platform);
    ui::install_event_receiver(dialogs::HandleDialogEvent);
    set_up_game();
    return bench::run_benchmarks(argc, argv);
}
