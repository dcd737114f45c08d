// services.h: everything the game needs of a windowing platform.
//
// The game logic calls these services and nothing else of the desktop: windows and dialog
// controls, the message box, pictures drawn into the off-screen picture, the media commands,
// the clock, the mouse and the cursor. src/platform/qt implements them on Qt 6 and
// src/platform/headless for tests and benchmarks. Plain text files need no platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/palette.h"

namespace ui {

// Window numbers. Dialog windows take any number from kFirstDialogWindow on.
constexpr int kNoWindow = 0;
constexpr int kTitleWindow = 1;
constexpr int kMainWindow = 2;
constexpr int kFirstDialogWindow = 10;

// The message the event record carries for the left mouse button going down.
constexpr int kLeftButtonDown = 0x201;

// Services::idle without a time limit: until the next input.
constexpr int kUntilInput = -1;

// The kinds of the event record: what happened.
enum EventKind : int {
    kNoEventKind = 0,  // nothing for the handler (the record of a message the platform kept)
    kPress = 2,        // a mouse button pressed in a window
    kCloseAsked = 4,   // the user asked to close a window
    kMinimised = 5,
    kMaximised = 6,
    // The scroll actions of the last press on a scroll bar: vertical and horizontal lines and
    // pages, and the thumb released at the record's `scroll_pos`.
    kLineUp = 7,
    kLineDown = 8,
    kLineLeft = 9,
    kLineRight = 10,
    kPageUp = 11,
    kPageDown = 12,
    kPageLeft = 13,
    kPageRight = 14,
    kThumbVertical = 15,
    kThumbHorizontal = 16,
    kMoved = 17,
    kResized = 18,  // the window's size changed otherwise
    kRepaint = 21,  // (part of) a window must be repainted: the record's `rect`
    kControl = 30,  // a dialog control sent a notification: the record's `control_id`
    // An arrow key pressed in the main window (a held key repeats it), the key in the record's
    // `key`. The platform reports no other key.
    kKeyPress = 40,
    // In a game over the network only: the computer of the player whose turn it is has gone,
    // and the computer of the game plays the rest of the turn for him.
    kStandIn = 41,
};
// The scroll kinds, kLineUp to kThumbHorizontal.
constexpr bool is_scroll_kind(int kind) {
    return kind >= kLineUp && kind <= kThumbHorizontal;
}
// The size changes: minimised, maximised, otherwise.
constexpr bool is_size_kind(int kind) {
    return kind == kMinimised || kind == kMaximised || kind == kResized;
}
// The thumb of a vertical or horizontal bar released.
constexpr bool is_thumb_kind(int kind) {
    return kind == kThumbVertical || kind == kThumbHorizontal;
}

// The arrow keys of a kKeyPress record.
constexpr int kKeyUp = 1;
constexpr int kKeyDown = 2;
constexpr int kKeyLeft = 3;
constexpr int kKeyRight = 4;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Size {
    int w = 0, h = 0;
};

using Color = state::Color;

// One window or dialog event, filled by the platform after it has processed the underlying
// message (a scroll-bar press is already a scroll action, a button click a notification).
struct EventRecord {
    int kind = kNoEventKind;  // an EventKind
    // kLeftButtonDown when the step began with a left-button press. A scroll kind without it
    // is a wheel notch or a key on the dialog scroll bar `control_id` of `window`.
    int message = 0;
    int point_x = 0;  // screen position of that message
    int point_y = 0;
    int window = kNoWindow;
    int control_id = 0;  // kControl: the control that sent the notification; scroll kinds: the bar
    int scroll_pos = 0;  // the thumb kinds: where the thumb was released
    Rect rect;           // kRepaint: the area to repaint, client coordinates
    int key = 0;         // kind kKeyPress: kKeyUp, kKeyDown, kKeyLeft or kKeyRight
};

enum class WindowStyle {
    Title,  // caption only: no system menu, no sizing border, no scroll bars
    Main,   // caption, system menu, minimise and maximise boxes, sizing border, both scroll bars
    Dialog  // caption; a modeless dialog window
};

enum class ControlClass { Static, Button, Edit, ScrollBar };

// Control style bits.
constexpr int kStyleTabStop = 1;
constexpr int kStyleGroup = 2;        // first control of a radio group
constexpr int kStyleRadio = 4;        // a Button that is an auto radio button
constexpr int kStyleCheckBox = 8;     // a Button that is an auto check box
constexpr int kStyleDefault = 16;     // the default push button
constexpr int kStyleCentre = 32;      // Static: centred text
constexpr int kStyleRight = 64;       // Static: right-aligned text
constexpr int kStyleBorder = 128;     // Static or Edit with a frame
constexpr int kStyleMultiLine = 256;  // Static or Edit with several lines
constexpr int kStyleReadOnly = 512;   // Edit that cannot be changed
constexpr int kStyleCancel = 1024;    // the push button that Escape and the close box press
constexpr int kStyleNotify = 2048;    // Edit that reports every change of its text (kControl)

enum class Cursor { Arrow, Hourglass };

// Text background when drawing text.
enum class TextBackground { Transparent, Opaque };

// Flags for draw_text_in_rect.
constexpr int kTextCentre = 1;
constexpr int kTextWordWrap = 2;
constexpr int kTextVCentre = 4;

struct MouseState {
    int x = 0, y = 0;  // client coordinates of the window asked about
    int buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
};

// What lies under a screen point: a window and, when it is a control, the control's id.
struct WindowAt {
    int window = kNoWindow;
    int control_id = 0;
};

using Palette = state::Palette;

// What the home router said to the host's request for a port mapping.
struct PortMapping {
    enum State { None, Asking, Open };
    State state = None;
    int port = 0;                 // this computer's port that was asked for (0: none asked)
    std::string method;           // "UPnP" or "NAT-PMP" once open
    std::string outside_address;  // the router's address on the internet, once open
    int outside_port = 0;         // the port there that reaches `port`
    std::string local_address;    // this computer's address in its own network, "" unknown
};

class Services {
  public:
    virtual ~Services() = default;

    // --- Windows ---------------------------------------------------------------------------
    // Creates window `win` at screen position (r.x, r.y) with outer size r.w x r.h.
    virtual void open_window(int win, WindowStyle style, const std::string& title, Rect r) = 0;
    virtual void set_window_title(int win, const std::string& title) = 0;
    virtual void show_window(int win) = 0;
    virtual void show_maximised(int win) = 0;
    virtual void close_window(int win) = 0;
    virtual bool window_exists(int win) = 0;
    virtual void enable_window(int win, bool enabled) = 0;
    virtual bool window_enabled(int win) = 0;
    virtual void bring_to_front(int win) = 0;
    virtual Size client_size(int win) = 0;
    virtual Size screen_size() = 0;
    // Screen position of a window's client origin.
    virtual Size client_origin(int win) = 0;
    virtual WindowAt window_at(int screen_x, int screen_y) = 0;

    // The main window's own scroll bars.
    virtual void set_main_scroll_range(bool vertical, int low, int high) = 0;
    virtual void set_main_scroll_pos(bool vertical, int pos) = 0;
    virtual int main_scroll_pos(bool vertical) = 0;

    // --- Dialog windows built at run time -------------------------------------------------
    // Positions and sizes of a dialog and its controls are in dialog pixels, client-relative.
    virtual void create_dialog(int win, const std::string& title, Rect r,
                               const std::string& font_name, int font_height) = 0;
    virtual void add_control(int win, ControlClass cls, const std::string& text, int id, int style,
                             Rect r) = 0;
    // Shows the dialog and gives the focus to its first tab-stop control.
    virtual void show_dialog(int win) = 0;
    virtual void set_background(int win, Color c) = 0;
    virtual void set_control_text(int win, int id, const std::string& text) = 0;
    virtual std::string control_text(int win, int id) = 0;   // "" for a missing control
    virtual void set_check(int win, int id, int state) = 0;  // 1 on, 0 off
    virtual int check(int win, int id) = 0;
    virtual void set_scroll_range(int win, int id, int low, int high) = 0;
    virtual void set_scroll_pos(int win, int id, int pos) = 0;
    virtual int scroll_pos(int win, int id) = 0;
    virtual void enable_control(int win, int id, bool enabled) = 0;
    // Shows picture `pic` in the Static control `id` (0: none), at the control's top left.
    virtual void set_control_picture(int /*win*/, int /*id*/, int /*pic*/) {}

    // --- Message box -------------------------------------------------------------------------
    // Modal. symbol 0 none, 1 exclamation, 2 question, 3 stop, 4 information, 5 application.
    // `text` uses "|" as line break, `buttons` separates labels by "|". Returns the 1-based
    // number of the chosen button (the default button when the box is closed otherwise).
    virtual int message_box(int symbol, const std::string& text, int default_button,
                            const std::string& buttons) = 0;
    // The same box shown while another computer's player answers it (a game over the network):
    // nothing waits for it, its buttons take no press, and it stays until closed with its
    // number. 0 when the platform shows none.
    virtual int show_box(int /*symbol*/, const std::string& /*text*/, int /*default_button*/,
                         const std::string& /*buttons*/) {
        return 0;
    }
    virtual void close_shown_box(int /*box*/) {}

    // --- File dialog -----------------------------------------------------------------------
    // Modal. The player picks a file to open; returns its path, or "" when none was chosen.
    virtual std::string choose_file(const std::string& title) = 0;
    // Shows the folder `path` in the desktop's file manager; nothing where there is none.
    virtual void open_folder(const std::string& path) { (void)path; }

    // --- Events ------------------------------------------------------------------------------
    // Processes pending window messages and hands back the next game event, if any.
    // Never blocks.
    virtual bool next_event(EventRecord& e) = 0;
    // Nothing to do: waits without using the processor until new input arrives (a game event,
    // a mouse button going down or up) or `ms` milliseconds have passed; kUntilInput waits for
    // input alone. While a mouse button is held the wait ends after 15 ms at the latest, so a
    // held button repeats. The headless platform never waits: its clock advances instead.
    virtual void idle(int ms) = 0;
    // The same wait while the game waits for the player alone and looks up only at `ms` (a
    // network game's check whether the others are still there): to the platform this is a wait
    // for input, as idle(kUntilInput) is.
    virtual void idle_for_input(int ms) { idle(ms); }
    // Whether the last idle() ended for input (a game event waits, a mouse button went down or
    // up) rather than for the network or the time. A platform that cannot tell says true.
    virtual bool input_pending() { return true; }
    // Marks a window as painted: pending repaint requests for it are dropped.
    virtual void validate_window(int win) = 0;

    // --- Drawing -----------------------------------------------------------------------------
    // The off-screen picture of the main window; all drawing for kMainWindow goes there.
    virtual void create_offscreen(int w, int h) = 0;
    virtual void delete_offscreen() = 0;
    // Selects where the drawing operations below go: kMainWindow (the off-screen picture) or
    // kTitleWindow (the title window's picture).
    virtual void set_draw_target(int win) = 0;
    virtual void set_clip(Rect r) = 0;
    virtual void clear_clip() = 0;
    // Filled rectangle from (x1, y1) to (x2, y2), both corners included, with a 1-pixel outline.
    virtual void fill_rect(int x1, int y1, int x2, int y2, Color fill, Color outline) = 0;
    virtual void frame_rect(int x1, int y1, int x2, int y2, Color outline) = 0;
    // Disc or circle in the bounding box of the centre +/- radius.
    virtual void fill_disc(int cx, int cy, int radius, Color fill, Color outline) = 0;
    virtual void draw_circle(int cx, int cy, int radius, Color pen, int pen_width) = 0;
    virtual void draw_line(int x1, int y1, int x2, int y2, Color pen, int pen_width) = 0;
    virtual void set_pixel(int x, int y, Color c) = 0;
    virtual Color pixel(int x, int y) = 0;  // of the current target
    virtual void set_font(const std::string& name, int height) = 0;
    virtual int text_width(const std::string& text) = 0;
    virtual void draw_text(int x, int y, const std::string& text, Color color, TextBackground bg,
                           Color background = {255, 255, 255}) = 0;
    virtual void draw_text_in_rect(Rect r, const std::string& text, int flags, Color color) = 0;
    // Copies rectangle r of the off-screen picture (or title picture) to the window at once.
    virtual void copy_to_window(int win, Rect r) = 0;

    // --- Pictures ----------------------------------------------------------------------------
    // Loads a ".bmp" file; 0 when it is missing or not a sane bitmap.
    virtual int load_picture(const std::string& file) = 0;
    // The same from the bytes of a ".bmp" file in memory (a generated battlefield's pictures),
    // with the same checks; 0 when they are not a sane bitmap.
    virtual int load_picture_data(const std::string& /*bmp_bytes*/) { return 0; }
    virtual Size picture_size(int pic) = 0;
    virtual void draw_picture(int pic, int x, int y) = 0;
    // Each pixel := picture pixel AND brush (the command bar's symbols).
    virtual void draw_picture_and(int pic, int x, int y, Color brush) = 0;
    // A new picture holding rectangle r of the current target (the overview cache).
    virtual int capture_picture(Rect r) = 0;
    virtual void delete_picture(int pic) = 0;
    // Selects and realises a logical palette in a window (a no-op on true-colour displays).
    virtual void set_palette(int win, const Palette& palette) = 0;
    virtual void delete_palette(int win) = 0;

    // --- Media, clock, mouse, system ---------------------------------------------------------
    // "capability waveaudio can play", "open F alias bong", "play bong from 1", "close bong".
    virtual std::string media_command(const std::string& command) = 0;
    virtual int64_t clock_ms() = 0;
    virtual MouseState mouse_state(int win) = 0;
    virtual void set_cursor(Cursor c) = 0;
    virtual int screen_depth() = 0;  // bits per pixel
    virtual int64_t free_memory() = 0;

    // --- Network ---------------------------------------------------------------------------
    // TCP connections of a game played over the network, each a number > 0. Nothing blocks:
    // bytes sent are queued, bytes received wait until taken, and idle() ends as soon as any
    // connection has something new (bytes, a connection to accept, a peer gone). A platform
    // without a network answers 0, false and "" (the defaults here).
    // Listens on `port` of every local address; the listener's number, or 0 when the port is
    // taken.
    virtual int net_listen(int /*port*/) { return 0; }
    // A connection accepted by listener `listener` since the last call, or 0.
    virtual int net_accept(int /*listener*/) { return 0; }
    // Begins a connection to `host` (a name or an address) and `port`; 0 when that cannot even
    // begin. A connection that fails later reads as closed.
    virtual int net_connect(const std::string& /*host*/, int /*port*/) { return 0; }
    // False once the connection is closed, from either side, or never came about.
    virtual bool net_open(int /*conn*/) { return false; }
    // Whether the connection is established (a connection under way is open, not yet up).
    virtual bool net_connected(int /*conn*/) { return false; }
    virtual void net_send(int /*conn*/, const std::string& /*bytes*/) {}
    // The bytes received on `conn` since the last call, at most `limit` of them.
    virtual std::string net_receive(int /*conn*/, size_t /*limit*/) { return ""; }
    virtual void net_close(int /*conn*/) {}
    // Sends `bytes` on `conn` every `every_ms` milliseconds for as long as it is open, also while
    // the game waits in a box or a dialog of the platform's: the other side then knows this
    // computer is still there. A second call replaces the first; 0 ms stops it.
    virtual void net_keepalive(int /*conn*/, const std::string& /*bytes*/, int /*every_ms*/) {}
    // The address the other end of `conn` comes from ("" when unknown): the host counts the
    // wrong join codes of each address.
    virtual std::string net_peer_address(int /*conn*/) { return ""; }
    // Who this computer's listeners are: the SHA-256 fingerprint of the certificate with which
    // their connections are encrypted, in base64url without padding (43 characters), once a
    // listener is open; "" where connections are not encrypted (the tests' network in memory).
    virtual std::string net_host_fingerprint() { return ""; }
    // Begins a connection as net_connect does, which is connected only once the other end has
    // proved that it holds the certificate with `fingerprint`; an end that shows another one is
    // closed before a byte of the game goes out, and net_pin_failed says so. 0 where the
    // platform cannot check.
    virtual int net_connect_pinned(const std::string& /*host*/, int /*port*/,
                                   const std::string& /*fingerprint*/) {
        return 0;
    }
    // Whether `conn` was closed because the other end was not the one its fingerprint names.
    virtual bool net_pin_failed(int /*conn*/) { return false; }
    // `n` bytes from the system's random source, never the game's own random numbers (those are
    // the game's and every computer of a game draws the same); "" where there is none. The
    // secret that shows the host which computer holds a seat comes from here.
    virtual std::string system_random_bytes(size_t /*n*/) { return ""; }
    // The join code of a game hosted here: 0 to 999999 from the system's random source (the
    // platform may fix it for tests, as the seed).
    virtual uint32_t net_join_code() { return 0; }
    // UDP datagrams for the list of games on the local network: a socket bound to `port`
    // (0: any free port) that may broadcast; its number, or 0.
    virtual int net_open_datagrams(int /*port*/) { return 0; }
    // Sends `bytes` to `address` ("" for the broadcast address) at `port`.
    virtual void net_send_datagram(int /*sock*/, const std::string& /*address*/, int /*port*/,
                                   const std::string& /*bytes*/) {}
    // The next datagram received, with the sender's address and port; false when none waits.
    virtual bool net_receive_datagram(int /*sock*/, std::string& /*bytes*/,
                                      std::string& /*address*/, int& /*port*/) {
        return false;
    }
    // The home router's door: the host asks the router in front of this computer to pass TCP
    // `port` of its outside address on to this computer, for `lease_s` seconds at a time (UPnP
    // IGD first, NAT-PMP second). Nothing blocks: the answer comes later in net_port_mapping(),
    // and idle() ends when it comes. While the mapping holds, the platform renews it before its
    // lease runs out; net_unmap_port(), closing the listener of that port, or the end of the
    // program removes it, so a crash leaves it open one lease at most. A platform without a
    // router answers PortMapping::None (the defaults here).
    virtual void net_map_port(int /*port*/, int /*lease_s*/) {}
    virtual PortMapping net_port_mapping() { return {}; }
    virtual void net_unmap_port() {}
};

// The platform the game runs on; set once by the program's entry point or a test.
Services& services();
void set_services(Services* s);
// The platform installed now, or nullptr before one is (the replay program plays a turn file
// without one).
Services* installed_services();

// Thrown by the end of the program; the entry point catches it and returns.
struct ProgramEnd {};

}  // namespace ui
