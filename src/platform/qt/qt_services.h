// qt_services.h: the game's windowing platform on Qt 6 Widgets and Multimedia.
//
// One thread. Qt event handlers only queue event records; the game takes them with
// next_event and runs its own code outside Qt's handlers. Drawing for the main window goes to
// an RGB32 off-screen picture that the window's canvas shows; its steps wait until the
// picture's pixels are needed and are then drawn in bands of rows. Copies to the window are
// synchronous repaints. Sound goes through a module of its own (sound/sound_module.h), loaded
// at the first sound. Needs a QApplication.
//
// The files call one another top to bottom only, never in a circle: qt_windows.cpp (events and
// waits), qt_dialogs.cpp, qt_frames.cpp (the windows), qt_drawing.cpp, then qt_network.cpp and
// qt_system.cpp (media, clock, trace, mouse, the wait in Qt's event loop), and at the bottom
// qt_window_table.cpp (the table of windows).
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_widgets.h"
#include "platform/qtnet/sockets.h"
#include "ui/services.h"

class QAbstractButton;
class QMessageBox;
class QPainter;
class QPushButton;

namespace qtplatform {

// Loads Qt's German translations for its own dialogs and buttons; false where none are
// installed. Called by the platform when it is made.
bool load_german_translations();

class EventWatcher;

// The sound back end's functions, found in its module when the first sound is opened.
struct SoundModule {
    bool tried = false;  // loading was tried; the functions are set when it worked
    int (*outputs)() = nullptr;
    void* (*open)(const char* file) = nullptr;
    void (*play)(void* sound) = nullptr;
    void (*close)(void* sound) = nullptr;
};

// What the platform keeps for one of the game's windows.
struct GameWindow {
    ui::WindowStyle style = ui::WindowStyle::Dialog;
    QPointer<QWidget> frame;        // the top-level widget
    Canvas* canvas = nullptr;       // main window: its client; title window: the frame
    StepScrollBar* vbar = nullptr;  // main window only
    StepScrollBar* hbar = nullptr;
    std::map<int, QWidget*> controls;  // dialogs: controls by id
    QPointer<QWidget> first_tab_stop;  // dialogs: takes the focus when shown
    std::map<int, int> radio_group;    // radio button id -> its group
    int groups = 0;                    // radio groups begun so far
    bool group_open = false;           // the last radio button's group still takes more
    ui::Palette palette{};
    bool just_shown = false;  // shown, and not yet waited for at a copy
    // Dialogs: the window they belong to, which keeps them above itself, and the push buttons
    // that Return and Escape press.
    int owner = ui::kNoWindow;
    QPointer<QPushButton> default_button;
    QPointer<QPushButton> cancel_button;
};

class QtServices : public ui::Services {
  public:
    QtServices();
    ~QtServices() override;
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;

    // For tests: the top-level widget of a window, and a dialog control (nullptr if missing).
    QWidget* window_widget(int win);
    QWidget* control_widget(int win, int id);

    // --- Windows (qt_frames.cpp) ---
    void open_window(int win, ui::WindowStyle style, const std::string& title, ui::Rect r) override;
    void set_window_title(int win, const std::string& title) override;
    void show_window(int win) override;
    void show_maximised(int win) override;
    void close_window(int win) override;
    bool window_exists(int win) override;
    void enable_window(int win, bool enabled) override;
    bool window_enabled(int win) override;
    void bring_to_front(int win) override;
    ui::Size screen_size() override;
    ui::Size client_origin(int win) override;
    ui::WindowAt window_at(int screen_x, int screen_y) override;
    void set_main_scroll_range(bool vertical, int low, int high) override;
    void set_main_scroll_pos(bool vertical, int pos) override;
    int main_scroll_pos(bool vertical) override;
    // (qt_window_table.cpp)
    ui::Size client_size(int win) override;

    // --- Events and waits (qt_windows.cpp) ---
    bool next_event(ui::EventRecord& e) override;
    void idle(int ms) override;
    void idle_for_input(int ms) override;
    bool input_pending() override;
    void validate_window(int win) override;

    // --- Dialogs, controls, message box (qt_dialogs.cpp) ---
    void create_dialog(int win, const std::string& title, ui::Rect r, const std::string& font_name,
                       int font_height) override;
    void add_control(int win, ui::ControlClass cls, const std::string& text, int id, int style,
                     ui::Rect r) override;
    void show_dialog(int win) override;
    void set_background(int win, ui::Color c) override;
    void set_control_text(int win, int id, const std::string& text) override;
    std::string control_text(int win, int id) override;
    void set_check(int win, int id, int state) override;
    int check(int win, int id) override;
    void set_scroll_range(int win, int id, int low, int high) override;
    void set_scroll_pos(int win, int id, int pos) override;
    int scroll_pos(int win, int id) override;
    void enable_control(int win, int id, bool enabled) override;
    void set_control_picture(int win, int id, int pic) override;
    std::string choose_file(const std::string& title) override;
    void open_folder(const std::string& path) override;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
    // The box looks as message_box's does but takes no input and keeps none from the other
    // windows; it stays until closed by its number (from 1 on).
    int show_box(int symbol, const std::string& text, int default_button,
                 const std::string& buttons) override;
    void close_shown_box(int box) override;
    // For tests: the shown box of that number, nullptr when it is not up.
    QMessageBox* shown_box(int box) const;

    // --- Drawing and pictures (qt_drawing.cpp) ---
    void create_offscreen(int w, int h) override;
    void delete_offscreen() override;
    // The main window's off-screen picture as it stands (a replay keeps its last one).
    const QImage& main_picture() const { return main_picture_; }
    void set_draw_target(int win) override;
    void set_clip(ui::Rect r) override;
    void clear_clip() override;
    void fill_rect(int x1, int y1, int x2, int y2, ui::Color fill, ui::Color outline) override;
    void frame_rect(int x1, int y1, int x2, int y2, ui::Color outline) override;
    void fill_disc(int cx, int cy, int radius, ui::Color fill, ui::Color outline) override;
    void draw_circle(int cx, int cy, int radius, ui::Color pen, int pen_width) override;
    void draw_line(int x1, int y1, int x2, int y2, ui::Color pen, int pen_width) override;
    void set_pixel(int x, int y, ui::Color c) override;
    ui::Color pixel(int x, int y) override;
    void set_font(const std::string& name, int height) override;
    int text_width(const std::string& text) override;
    void draw_text(int x, int y, const std::string& text, ui::Color color, ui::TextBackground bg,
                   ui::Color background) override;
    void draw_text_in_rect(ui::Rect r, const std::string& text, int flags,
                           ui::Color color) override;
    void copy_to_window(int win, ui::Rect r) override;
    int load_picture(const std::string& file) override;
    int load_picture_data(const std::string& bmp_bytes) override;
    ui::Size picture_size(int pic) override;
    void draw_picture(int pic, int x, int y) override;
    void draw_picture_and(int pic, int x, int y, ui::Color brush) override;
    int capture_picture(ui::Rect r) override;
    void delete_picture(int pic) override;
    void set_palette(int win, const ui::Palette& palette) override;
    void delete_palette(int win) override;

    // --- Media, clock, mouse, system (qt_system.cpp) ---
    std::string media_command(const std::string& command) override;
    int64_t clock_ms() override;
    ui::MouseState mouse_state(int win) override;
    void set_cursor(ui::Cursor c) override;
    int screen_depth() override;
    int64_t free_memory() override;

    // --- Network (qt_network.cpp) ---
    int net_listen(int port) override;
    int net_accept(int listener) override;
    int net_connect(const std::string& host, int port) override;
    bool net_open(int conn) override;
    bool net_connected(int conn) override;
    void net_send(int conn, const std::string& bytes) override;
    std::string net_receive(int conn, size_t limit) override;
    void net_close(int conn) override;
    // A timer of Qt's event loop writes the bytes, so they go out also while the game waits in
    // a nested loop (a message box, the file dialog); its ticks never end a wait of idle().
    void net_keepalive(int conn, const std::string& bytes, int every_ms) override;
    // BRONTAL_JOIN_CODE fixes it for the program tests.
    std::string net_peer_address(int conn) override;
    std::string net_host_fingerprint() override;
    int net_connect_pinned(const std::string& host, int port,
                           const std::string& fingerprint) override;
    bool net_pin_failed(int conn) override;
    std::string system_random_bytes(size_t n) override;
    uint32_t net_join_code() override;
    int net_open_datagrams(int port) override;
    void net_send_datagram(int sock, const std::string& address, int port,
                           const std::string& bytes) override;
    bool net_receive_datagram(int sock, std::string& bytes, std::string& address,
                              int& port) override;
    void net_map_port(int port, int lease_s) override { sockets_.map_port(port, lease_s); }
    ui::PortMapping net_port_mapping() override { return sockets_.port_mapping(); }
    void net_unmap_port() override { sockets_.unmap_port(); }

    // BRONTAL_TRACE_FILE names a file that gets a line "press NS" for every mouse press,
    // "release NS" for every release, "key NS" for every key, "keyup NS" once for every key let
    // go, "picture NS" for every copy to the main window, "box NS" when a message box is
    // shown and "idle NS" whenever the game has done
    // all it can and waits for the player (NS: the system's monotonic clock in nanoseconds): a
    // benchmark tells how long a press at one computer takes to show at another, and the program
    // tests know when the game has taken their input. Nothing is written without it.
    void trace(const char* what);

  private:
    // The sockets (src/platform/qtnet, shared with brontal-host); the net_* calls forward to
    // them. A socket has something the game has not taken yet: the waits end for it.
    bool net_has_news() const { return sockets_.has_news(); }
    qtnet::Sockets sockets_;
    friend class EventWatcher;

    // The table of windows (qt_window_table.cpp).
    GameWindow* find(int win);
    QWidget* control(int win, int id);
    // The widget whose coordinates are the window's client coordinates.
    QWidget* client_widget(int win);
    // The game's number of a top-level widget, kNoWindow for any other.
    int window_id(const QWidget* top) const;
    // The id of the dialog control that holds `w`, 0 when none does.
    static int control_id(const QWidget* w);
    // Shows a game window (maximised when asked) and marks it just shown.
    void show(GameWindow& w, bool maximised = false);

    // A scroll bar whose steps become event records of dialog `win` (qt_frames.cpp).
    StepScrollBar* new_scroll_bar(Qt::Orientation o, int win, int id, QWidget* parent);
    // The parts of add_control (qt_dialogs.cpp).
    std::function<void()> control_clicked(int win, int id);
    QAbstractButton* new_button(GameWindow& w, int win, int id, const QString& t, int style);
    void place_control(GameWindow& w, QWidget* c, int id, int style, ui::Rect r);
    void radio_clicked(int win, int id);
    // While a message box is up, input meant for any other window goes nowhere; a press there
    // brings the box back to the front.
    bool blocked_by_box(QObject* obj, QEvent* ev);
    // Input and close requests meant for a shown box go nowhere: it never answers, never
    // closes, and never ends a wait.
    bool held_by_shown_box(QObject* obj, QEvent* ev) const;
    // Gives `box` the look of the game's boxes: the symbol's icon, the title, the text with "|"
    // as line break and the buttons in the game's order, the default one highlighted (the first
    // when the number names none). Returns the buttons in that order.
    static std::vector<QPushButton*> dress_box(QMessageBox& box, int symbol,
                                               const std::string& text, int default_button,
                                               const std::string& buttons);
    // A close request of the main or the title window answers the box with its default button.
    void answer_box_by_default();
    // Makes the top-level `top` a transient window of `owner` (when there is one): the desktop
    // keeps it above its owner. It stays enabled when the owner is disabled.
    static void keep_above(QWidget* top, QWidget* owner);
    // The window a message box opened now belongs to: the message box or dialog on screen, else
    // the main window, else the title window; nullptr when none is shown.
    QWidget* topmost_window();
    // A press on the disabled window `win` brings the dialogs that belong to it to the front.
    void raise_dialogs_of(int win);
    // Handles window events for `ms` milliseconds (without a limit when ms < 0) without
    // spinning; stops early once `done` says so (asked before each wait). In qt_system.cpp.
    void pump_events(int ms, const std::function<bool()>& done);
    void wait_for_input(int ms, bool for_player);
    // The buttons mouse_state would report for window `win` now.
    int held_buttons(int win) const;

    // Handles window events until a window just shown is on screen.
    void wait_until_exposed(GameWindow& w);

    // The picture the drawing operations go to, nullptr when there is none.
    QImage* target();
    // The part of a picture that drawing may change: all of it, or the clip.
    QRect reach(const QImage& img) const;
    void copy_into_target(const QImage& src, int x, int y);
    // What the drawing operations do, now, into the target inside the clip.
    void fill_disc_now(int cx, int cy, int radius, ui::Color fill, ui::Color line);
    void draw_text_now(int x, int y, const std::string& text, ui::Color color,
                       ui::TextBackground bg, ui::Color background, const QFont& font);
    void draw_image_now(const QImage& src, int x, int y);
    void draw_image_and_now(const QImage& src, int x, int y, ui::Color brush);
    // A drawing step for the main window's picture waits in pending_ (any other target is
    // drawn at once); `bounds` holds every pixel it may change.
    template <class Draw>
    void draw(const QRect& bounds, Draw&& d);
    // Draws what waits in bands of rows and hands each band's part of `shown` to `show`.
    void render_pending(const QRect& shown = {},
                        const std::function<void(const QRect&)>& show = {});
    // One-colour rectangles straight into the target, inside the clip.
    void fill_area(QRect r, ui::Color c);
    void frame_area(const QRect& r, ui::Color c);
    template <class Draw>
    void paint(Draw draw);

    std::map<int, GameWindow> windows_;
    EventQueue queue_;
    int pressed_window_ = ui::kNoWindow;  // where the buttons now down were pressed
    int latched_window_ = ui::kNoWindow;  // the window of this step's press, and its button
    int latched_buttons_ = 0;
    QPoint latched_at_;
    int read_window_ = ui::kMainWindow;  // the window and buttons of the last mouse_state
    int read_buttons_ = 0;
    bool input_arrived_ = false;     // a mouse button went down or up during this wait
    bool woke_for_input_ = true;     // the last wait ended for input, not for the network
    bool input_unanswered_ = false;  // a press or a key since the last "idle" traced
    std::unique_ptr<EventWatcher> watcher_;
    bool own_repaint_ = false;   // set while copy_to_window repaints
    QPointer<QMessageBox> box_;  // the message box on screen, if any
    QPointer<QWidget> modal_;    // the box or file dialog whose own loop the game waits in
    // The boxes shown for another computer's player, by number.
    std::map<int, std::unique_ptr<QMessageBox>> shown_boxes_;
    int next_shown_box_ = 1;

    QImage main_picture_;  // the main window's off-screen picture
    // Drawing steps waiting for the main picture, in the order the game drew them: where each
    // may draw (the clip it had, cut to its bounds) and the step.
    struct PendingDraw {
        QRect area;
        std::function<void()> draw;
    };
    std::vector<PendingDraw> pending_;
    QImage title_picture_;  // the title window's picture
    int target_ = ui::kMainWindow;
    bool clipped_ = false;
    QRect clip_;
    QFont font_;
    // The widths of the last texts measured in font_, and the last texts drawn on an opaque
    // background (their pixels once one has come again).
    std::map<std::string, int> text_widths_;
    struct DrawnText {
        std::string text;
        QFont font;
        QRgb colour, background;
        QImage pixels;         // the background rectangle with the text, as drawn
        bool drawable = true;  // false when the text's ink reaches beyond its background
        uint64_t used = 0;     // when it was last asked for
    };
    std::vector<DrawnText> texts_;
    uint64_t text_uses_ = 0;
    // The half width of each row of a disc of the radius drawn last.
    int disc_radius_ = -1;
    std::vector<int> disc_half_widths_;
    std::map<int, QImage> pictures_;
    // Pictures of 256 colours wait in their files until first drawn: most map tiles lie
    // outside the window for a long time. The file and the picture's size.
    struct ParkedPicture {
        std::string file;
        QSize size;
    };
    std::map<int, ParkedPicture> parked_;
    const QImage* picture(int pic);
    int next_picture_ = 1;
    int64_t last_copy_ms_ = -1000;

    // Loads the sound back end once; false when it is missing.
    bool load_sound_module();
    void close_sounds();
    SoundModule sound_;
    std::map<std::string, void*> sounds_;  // open sounds by alias
    QElapsedTimer clock_;
    bool hourglass_ = false;
};

}  // namespace qtplatform
