// headless_services.h: the null platform. Windows and controls live in memory, message boxes
// answer from a script, drawing is recorded, the clock is simulated and nothing ever waits.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/services.h"

namespace headless {

struct HeadlessNet;

struct Control {
    ui::ControlClass cls = ui::ControlClass::Static;
    std::string text;
    int style = 0;
    ui::Rect rect;
    int check = 0;
    int low = 0, high = 0, pos = 0;
    bool enabled = true;
    int picture = 0;  // a Static control's picture, 0 for none
};

struct Window {
    ui::WindowStyle style = ui::WindowStyle::Dialog;
    std::string title;
    ui::Rect rect;
    ui::Size client;
    bool visible = false;
    bool maximised = false;
    bool enabled = true;
    ui::Color background{255, 255, 255};
    std::map<int, Control> controls;
    std::string font;
    int font_height = 0;
};

// One recorded drawing call, in a form tests can search.
struct DrawOp {
    std::string what;  // "fill_rect", "disc", "circle", "line", "pixel", "text", "picture", ...
    int target = 0;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    ui::Color color, color2;
    std::string text;
    int pic = 0;
    ui::Rect clip;
};

struct MessageBoxCall {
    int symbol;
    std::string text;
    int default_button;
    std::string buttons;
};

class HeadlessServices : public ui::Services {
  public:
    // --- Scripting and inspection for tests ---
    // What the game showed and did at the seam, in order, one entry each:
    //   "box <text>"               a message box
    //   "picture <file>"           a picture loaded (a picture message loads its file)
    //   "caption <text>"           text drawn into a rectangle (a picture message's caption)
    //   "media <command>"          a media command (sounds)
    //   "dialog <win> <title>"     a dialog shown
    //   "close <win> <title>"      a dialog window closed
    //   "copy <win> x,y,w,h"       a copy from the off-screen picture to a window (a repaint)
    //   "event <kind> <window>"    an event handed to the game
    // It keeps the first 100000 entries after a clearing, so a long game stays cheap.
    std::vector<std::string> journal;
    std::map<int, Window> windows;
    std::vector<DrawOp> ops;
    bool record_ops = true;
    // False keeps none of what the game showed (`journal`, `boxes`, `copies`, `media`,
    // `titles_set`): a replay or a benchmark of a game of any length, which reads none of it.
    bool keep_logs = true;
    std::vector<MessageBoxCall> boxes;
    std::deque<int> box_answers;  // next answers; the default button when empty
    std::deque<ui::EventRecord> events;
    // Showing the main window maximised queues its size change and its first paint, as a
    // desktop does.
    bool queue_show_events = false;
    std::vector<std::string> media;           // media commands sent
    bool audio = false;                       // answer to the capability question
    ui::MouseState mouse;                     // main-window client coordinates
    std::deque<ui::MouseState> mouse_script;  // each read takes the next, the last one stays
    int64_t now = 0;
    int depth = 32;
    int64_t memory = int64_t(1) << 32;
    ui::Size screen{1920, 1080};
    ui::Size main_client{1920, 1080};  // client size of a maximised main window
    ui::Cursor cursor = ui::Cursor::Arrow;
    int hourglass_count = 0;
    std::vector<ui::Rect> copies;  // rectangles copied to the main window
    std::map<int, ui::Size> pictures;
    std::map<std::string, ui::Size> picture_files;  // files that "exist" as pictures
    std::map<int, std::string> picture_bytes;       // the bytes of each picture made from them
    int next_picture = 1;
    bool offscreen = false;
    ui::Size offscreen_size;
    std::map<int, ui::Palette> palettes;
    ui::Rect clip{0, 0, 1 << 20, 1 << 20};
    int target = ui::kMainWindow;
    std::string font;
    int font_height = 0;
    std::map<int, int> scroll_pos_main;  // 0 horizontal, 1 vertical
    std::map<int, std::pair<int, int>> scroll_range_main;

    void clear_ops() {
        ops.clear();
        copies.clear();
    }
    // Text ops whose text contains `part`.
    std::vector<DrawOp> texts(const std::string& part) const;

    // --- ui::Services ---
    void open_window(int win, ui::WindowStyle style, const std::string& title, ui::Rect r) override;
    void set_window_title(int win, const std::string& title) override;
    // Every title given to a window, with the clock when it was given.
    std::vector<std::pair<int64_t, std::string>> titles_set;
    void show_window(int win) override;
    void show_maximised(int win) override;
    void close_window(int win) override;
    bool window_exists(int win) override;
    void enable_window(int win, bool enabled) override;
    bool window_enabled(int win) override;
    void bring_to_front(int win) override;
    ui::Size client_size(int win) override;
    ui::Size screen_size() override { return screen; }
    ui::Size client_origin(int win) override;
    ui::WindowAt window_at(int screen_x, int screen_y) override;
    void set_main_scroll_range(bool vertical, int low, int high) override;
    void set_main_scroll_pos(bool vertical, int pos) override;
    int main_scroll_pos(bool vertical) override;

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

    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
    // A box shown while another computer's player answers it: kept with whether it is still up.
    int show_box(int symbol, const std::string& text, int default_button,
                 const std::string& buttons) override {
        shown_boxes.push_back({{symbol, text, default_button, buttons}, true});
        return int(shown_boxes.size());
    }
    void close_shown_box(int box) override {
        if (box >= 1 && box <= int(shown_boxes.size())) shown_boxes[size_t(box - 1)].up = false;
    }
    struct ShownBox {
        MessageBoxCall box;
        bool up = false;
    };
    std::vector<ShownBox> shown_boxes;
    // The file dialog answers from `file_answers` ("" when it is empty) and keeps its titles.
    std::string choose_file(const std::string& title) override {
        file_dialogs.push_back(title);
        if (file_answers.empty()) return "";
        std::string a = file_answers.front();
        file_answers.pop_front();
        return a;
    }
    std::deque<std::string> file_answers;
    std::vector<std::string> file_dialogs;

    bool next_event(ui::EventRecord& e) override;
    // A simulated wait lasts at most 10 ms, so a scripted click at a given time is seen
    // within 10 ms of it; a wait for input alone lasts 10 ms.
    void idle(int ms) override { now += ms < 0 || ms > 10 ? 10 : ms > 0 ? ms : 1; }
    void validate_window(int win) override;

    void create_offscreen(int w, int h) override;
    void delete_offscreen() override { offscreen = false; }
    void set_draw_target(int win) override { target = win; }
    void set_clip(ui::Rect r) override { clip = r; }
    void clear_clip() override { clip = {0, 0, 1 << 20, 1 << 20}; }
    void fill_rect(int x1, int y1, int x2, int y2, ui::Color fill, ui::Color outline) override;
    void frame_rect(int x1, int y1, int x2, int y2, ui::Color outline) override;
    void fill_disc(int cx, int cy, int radius, ui::Color fill, ui::Color outline) override;
    void draw_circle(int cx, int cy, int radius, ui::Color pen, int pen_width) override;
    void draw_line(int x1, int y1, int x2, int y2, ui::Color pen, int pen_width) override;
    void set_pixel(int x, int y, ui::Color c) override;
    ui::Color pixel(int, int) override { return {}; }
    void set_font(const std::string& name, int height) override;
    int text_width(const std::string& text) override;
    void draw_text(int x, int y, const std::string& text, ui::Color color, ui::TextBackground bg,
                   ui::Color background) override;
    void draw_text_in_rect(ui::Rect r, const std::string& text, int flags,
                           ui::Color color) override;
    void copy_to_window(int win, ui::Rect r) override;

    int load_picture(const std::string& file) override;
    int load_picture_data(const std::string& bmp_bytes) override;
    void set_control_picture(int win, int id, int pic) override;
    ui::Size picture_size(int pic) override;
    void draw_picture(int pic, int x, int y) override;
    void draw_picture_and(int pic, int x, int y, ui::Color brush) override;
    int capture_picture(ui::Rect r) override;
    void delete_picture(int pic) override {
        pictures.erase(pic);
        picture_bytes.erase(pic);
    }
    void set_palette(int win, const ui::Palette& p) override { palettes[win] = p; }
    void delete_palette(int win) override { palettes.erase(win); }

    std::string media_command(const std::string& command) override;
    int64_t clock_ms() override { return now; }
    ui::MouseState mouse_state(int win) override;
    void set_cursor(ui::Cursor c) override;
    int screen_depth() override { return depth; }
    int64_t free_memory() override { return memory; }

    // --- Network: a loopback in memory shared by every HeadlessServices of the process;
    // "127.0.0.1" and "localhost" reach it, any other address is refused. ---
    int net_listen(int port) override;
    int net_accept(int listener) override;
    int net_connect(const std::string& host, int port) override;
    bool net_open(int conn) override;
    bool net_connected(int conn) override;
    void net_send(int conn, const std::string& bytes) override;
    std::string net_receive(int conn, size_t limit) override;
    void net_close(int conn) override;
    void net_keepalive(int conn, const std::string& bytes, int every_ms) override;
    // A computer that stands still (a pulled cable, a stopped process): its connections stay
    // open, but its keep-alive sends nothing.
    bool frozen = false;
    // The address this platform's connections come from, as the other end sees it: several
    // computers of one test each take one of their own.
    std::string address = "127.0.0.1";
    std::string net_peer_address(int conn) override;
    // The connections stay plain in memory; a test that gives this platform a fingerprint has
    // its listeners "show" it, and a pinned connection to a listener that shows another one is
    // closed at once, with nothing taken from it.
    std::string fingerprint;
    std::string net_host_fingerprint() override { return fingerprint; }
    int net_connect_pinned(const std::string& host, int port, const std::string& pin) override;
    bool net_pin_failed(int conn) override;
    // Bytes that differ at every call and in every platform; random_drawn counts the words.
    std::string system_random_bytes(size_t n) override;
    uint64_t random_drawn = 0;
    uint32_t net_join_code() override { return join_code; }
    uint32_t join_code = 482915;
    int net_open_datagrams(int port) override;
    void net_send_datagram(int sock, const std::string& address, int port,
                           const std::string& bytes) override;
    bool net_receive_datagram(int sock, std::string& bytes, std::string& address,
                              int& port) override;
    // The home router in front of this platform, as a test scripts it: net_map_port answers
    // with it (its port set to the one asked for); state None (the default) is no router. Each
    // call is noted in router_calls ("map 4714 3600", "unmap 4714"), and closing the listener of
    // the mapped port removes the mapping as the real platform does.
    ui::PortMapping router;
    std::vector<std::string> router_calls;
    void net_map_port(int port, int lease_s) override;
    ui::PortMapping net_port_mapping() override { return mapping_; }
    void net_unmap_port() override;
    // Closes every connection, listener and datagram socket of this platform.
    void leave_network();
    size_t net_bytes_sent = 0;

    HeadlessServices() = default;
    HeadlessServices(const HeadlessServices&) = delete;
    HeadlessServices& operator=(const HeadlessServices&) = delete;
    ~HeadlessServices() override { leave_network(); }

  private:
    HeadlessNet& net();
    std::shared_ptr<HeadlessNet> net_;
    ui::PortMapping mapping_;
    void record(DrawOp op);
    bool journaling() const { return keep_logs && journal.size() < 100000; }
    void note(std::string entry) { journal.push_back(std::move(entry)); }
    Window* find(int win);
    Control* control(int win, int id);
};

}  // namespace headless
