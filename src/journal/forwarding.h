// forwarding.h: services that hand every call on to another platform; the recorder and the
// replayer of a journal build on it and take over the calls whose answers come from outside.
#pragma once

#include "ui/services.h"

namespace journal {

// Holds nothing but the pointer to the platform below: arguments, results and reference parameters
// pass unchanged, so layers can be stacked and a subclass overrides just the calls it answers
// itself. A call added to ui::Services needs its forwarding here too, or it would stop at this
// layer. The type aliases let signatures here and in subclasses drop the ui:: prefix; a return
// type written before the class name is outside that scope, hence ui::Size in answering.cpp.
class ForwardingServices : public ui::Services {
  public:
    using Rect = ui::Rect;
    using Size = ui::Size;
    using Color = ui::Color;
    using WindowStyle = ui::WindowStyle;
    using ControlClass = ui::ControlClass;
    using EventRecord = ui::EventRecord;
    using TextBackground = ui::TextBackground;
    using Cursor = ui::Cursor;
    using MouseState = ui::MouseState;
    using PortMapping = ui::PortMapping;
    using WindowAt = ui::WindowAt;
    using Palette = ui::Palette;

    // Only the address is kept, so `base` must outlive this object or be replaced through set_base
    // before it goes. In host_main.cpp the platform is declared ahead of the recorder and is
    // therefore destroyed after it.
    explicit ForwardingServices(ui::Services& base) : base_(&base) {}
    // Calls made on the result skip this object's overrides, so in an AnsweringServices a reply
    // fetched this way does not pass its answer().
    ui::Services& base() { return *base_; }
    // Another platform underneath from now on (a turn file's replay slides in below the
    // recorder).
    void set_base(ui::Services& base) { base_ = &base; }

    void open_window(int win, WindowStyle style, const std::string& title, Rect r) override {
        base_->open_window(win, style, title, r);
    }
    void set_window_title(int win, const std::string& title) override {
        base_->set_window_title(win, title);
    }
    void show_window(int win) override { base_->show_window(win); }
    void show_maximised(int win) override { base_->show_maximised(win); }
    void close_window(int win) override { base_->close_window(win); }
    bool window_exists(int win) override { return base_->window_exists(win); }
    void enable_window(int win, bool enabled) override { base_->enable_window(win, enabled); }
    bool window_enabled(int win) override { return base_->window_enabled(win); }
    void bring_to_front(int win) override { base_->bring_to_front(win); }
    // The view is computed from this size, so another answer shows another part of the map:
    // page_origin_x wants 900 for page 4, but a client 800 wide holds it at 1200 + 45 - 800 = 445.
    // AnsweringServices overrides the call, so there the size can come from elsewhere than the
    // platform.
    Size client_size(int win) override { return base_->client_size(win); }
    Size screen_size() override { return base_->screen_size(); }
    Size client_origin(int win) override { return base_->client_origin(win); }
    WindowAt window_at(int screen_x, int screen_y) override {
        return base_->window_at(screen_x, screen_y);
    }
    void set_main_scroll_range(bool vertical, int low, int high) override {
        base_->set_main_scroll_range(vertical, low, high);
    }
    // The position arrives already counted from 0: view.cpp passes view.vp - 1 or view.hp - 1, so
    // pages 1 to 4 come as 0 to 3. ScrollView adds the 1 back when it reads a thumb position.
    void set_main_scroll_pos(bool vertical, int pos) override {
        base_->set_main_scroll_pos(vertical, pos);
    }
    int main_scroll_pos(bool vertical) override { return base_->main_scroll_pos(vertical); }
    void create_dialog(int win, const std::string& title, Rect r, const std::string& font_name,
                       int font_height) override {
        base_->create_dialog(win, title, r, font_name, font_height);
    }
    void add_control(int win, ControlClass cls, const std::string& text, int id, int style,
                     Rect r) override {
        base_->add_control(win, cls, text, id, style, r);
    }
    void show_dialog(int win) override { base_->show_dialog(win); }
    void set_background(int win, Color c) override { base_->set_background(win, c); }
    void set_control_text(int win, int id, const std::string& text) override {
        base_->set_control_text(win, id, text);
    }
    std::string control_text(int win, int id) override { return base_->control_text(win, id); }
    void set_check(int win, int id, int state) override { base_->set_check(win, id, state); }
    int check(int win, int id) override { return base_->check(win, id); }
    void set_scroll_range(int win, int id, int low, int high) override {
        base_->set_scroll_range(win, id, low, high);
    }
    void set_scroll_pos(int win, int id, int pos) override { base_->set_scroll_pos(win, id, pos); }
    int scroll_pos(int win, int id) override { return base_->scroll_pos(win, id); }
    void enable_control(int win, int id, bool enabled) override {
        base_->enable_control(win, id, enabled);
    }
    void set_control_picture(int win, int id, int pic) override {
        base_->set_control_picture(win, id, pic);
    }
    std::string choose_file(const std::string& title) override { return base_->choose_file(title); }
    void open_folder(const std::string& path) override { base_->open_folder(path); }
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override {
        return base_->message_box(symbol, text, default_button, buttons);
    }
    // Unlike message_box, this has no override in AnsweringServices, so at that level its result
    // comes straight from the platform. close_shown_box likewise hands its number down
    // untranslated.
    int show_box(int symbol, const std::string& text, int default_button,
                 const std::string& buttons) override {
        return base_->show_box(symbol, text, default_button, buttons);
    }
    void close_shown_box(int box) override { base_->close_shown_box(box); }
    // `e` is the caller's own record, filled directly by the platform. AnsweringServices overrides
    // this and calls base_->next_event itself, so that the event can be packed on the way.
    bool next_event(EventRecord& e) override { return base_->next_event(e); }
    void idle(int ms) override { base_->idle(ms); }
    void idle_for_input(int ms) override { base_->idle_for_input(ms); }
    bool input_pending() override { return base_->input_pending(); }
    void validate_window(int win) override { base_->validate_window(win); }
    void create_offscreen(int w, int h) override { base_->create_offscreen(w, h); }
    void delete_offscreen() override { base_->delete_offscreen(); }
    // The drawing calls below name no window; they depend on the target, clip and font set
    // beforehand, and that state lies with the platform underneath. Nothing of it is remembered
    // here, so after set_base the new platform is not told any of these settings and they must be
    // made again.
    void set_draw_target(int win) override { base_->set_draw_target(win); }
    void set_clip(Rect r) override { base_->set_clip(r); }
    void clear_clip() override { base_->clear_clip(); }
    void fill_rect(int x1, int y1, int x2, int y2, Color fill, Color outline) override {
        base_->fill_rect(x1, y1, x2, y2, fill, outline);
    }
    void frame_rect(int x1, int y1, int x2, int y2, Color outline) override {
        base_->frame_rect(x1, y1, x2, y2, outline);
    }
    void fill_disc(int cx, int cy, int radius, Color fill, Color outline) override {
        base_->fill_disc(cx, cy, radius, fill, outline);
    }
    void draw_circle(int cx, int cy, int radius, Color pen, int pen_width) override {
        base_->draw_circle(cx, cy, radius, pen, pen_width);
    }
    void draw_line(int x1, int y1, int x2, int y2, Color pen, int pen_width) override {
        base_->draw_line(x1, y1, x2, y2, pen, pen_width);
    }
    void set_pixel(int x, int y, Color c) override { base_->set_pixel(x, y, c); }
    Color pixel(int x, int y) override { return base_->pixel(x, y); }
    void set_font(const std::string& name, int height) override { base_->set_font(name, height); }
    int text_width(const std::string& text) override { return base_->text_width(text); }
    void draw_text(int x, int y, const std::string& text, Color color, TextBackground bg,
                   Color background) override {
        base_->draw_text(x, y, text, color, bg, background);
    }
    void draw_text_in_rect(Rect r, const std::string& text, int flags, Color color) override {
        base_->draw_text_in_rect(r, text, flags, color);
    }
    void copy_to_window(int win, Rect r) override { base_->copy_to_window(win, r); }
    // Picture numbers are those of the platform below, with no table here to translate them. One
    // loaded before set_base would still be handed down by draw_picture, picture_size and
    // delete_picture, to a platform that did not issue it.
    int load_picture(const std::string& file) override { return base_->load_picture(file); }
    int load_picture_data(const std::string& bmp_bytes) override {
        return base_->load_picture_data(bmp_bytes);
    }
    Size picture_size(int pic) override { return base_->picture_size(pic); }
    void draw_picture(int pic, int x, int y) override { base_->draw_picture(pic, x, y); }
    void draw_picture_and(int pic, int x, int y, Color brush) override {
        base_->draw_picture_and(pic, x, y, brush);
    }
    int capture_picture(Rect r) override { return base_->capture_picture(r); }
    void delete_picture(int pic) override { base_->delete_picture(pic); }
    void set_palette(int win, const Palette& palette) override { base_->set_palette(win, palette); }
    void delete_palette(int win) override { base_->delete_palette(win); }
    // The command is passed on within the call, so commands reach the platform in the order given.
    // PlaySound depends on that: it closes the alias bong if it is open, opens the new file under
    // it, then plays it.
    std::string media_command(const std::string& command) override {
        return base_->media_command(command);
    }
    // The count stays 64 bits wide on its way up; in a 32-bit int, milliseconds would overflow
    // after about 24.8 days. AnsweringServices does not override it, so a subclass that supplies
    // its own time must do so itself.
    int64_t clock_ms() override { return base_->clock_ms(); }
    MouseState mouse_state(int win) override { return base_->mouse_state(win); }
    void set_cursor(Cursor c) override { base_->set_cursor(c); }
    int screen_depth() override { return base_->screen_depth(); }
    int64_t free_memory() override { return base_->free_memory(); }
    // Listener, connection and socket numbers pass untranslated, as picture numbers do, so they
    // belong to the platform that issued them and do not carry over a set_base.
    int net_listen(int port) override { return base_->net_listen(port); }
    int net_accept(int listener) override { return base_->net_accept(listener); }
    int net_connect(const std::string& host, int port) override {
        return base_->net_connect(host, port);
    }
    bool net_open(int conn) override { return base_->net_open(conn); }
    bool net_connected(int conn) override { return base_->net_connected(conn); }
    void net_send(int conn, const std::string& bytes) override { base_->net_send(conn, bytes); }
    std::string net_receive(int conn, size_t limit) override {
        return base_->net_receive(conn, limit);
    }
    void net_close(int conn) override { base_->net_close(conn); }
    void net_keepalive(int conn, const std::string& bytes, int every_ms) override {
        base_->net_keepalive(conn, bytes, every_ms);
    }
    std::string net_peer_address(int conn) override { return base_->net_peer_address(conn); }
    std::string system_random_bytes(size_t n) override { return base_->system_random_bytes(n); }
    uint32_t net_join_code() override { return base_->net_join_code(); }
    int net_open_datagrams(int port) override { return base_->net_open_datagrams(port); }
    void net_send_datagram(int sock, const std::string& address, int port,
                           const std::string& bytes) override {
        base_->net_send_datagram(sock, address, port, bytes);
    }
    // The bytes, address and port come back through the caller's own variables, which go down by
    // reference; passing copies instead would lose them.
    bool net_receive_datagram(int sock, std::string& bytes, std::string& address,
                              int& port) override {
        return base_->net_receive_datagram(sock, bytes, address, port);
    }
    std::string net_host_fingerprint() override { return base_->net_host_fingerprint(); }
    int net_connect_pinned(const std::string& host, int port,
                           const std::string& fingerprint) override {
        return base_->net_connect_pinned(host, port, fingerprint);
    }
    bool net_pin_failed(int conn) override { return base_->net_pin_failed(conn); }
    void net_map_port(int port, int lease_s) override { base_->net_map_port(port, lease_s); }
    PortMapping net_port_mapping() override { return base_->net_port_mapping(); }
    void net_unmap_port() override { base_->net_unmap_port(); }

  protected:
    // Not owned, and a pointer rather than a reference so that set_base can redirect it; it is
    // read at each call, so the change counts from the next one. Subclasses must reach the
    // platform through it: in AnsweringServices::check, a lambda calling check(win, id) instead of
    // base_->check(win, id) would enter the same override again without end.
    ui::Services* base_;
};

}  // namespace journal
