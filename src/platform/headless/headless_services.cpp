/*
 * Stands in for a desktop without showing anything: windows, controls and pictures are records in
 * maps, and each drawing call becomes an entry in a list. Input runs the other way: events,
 * message box answers and mouse states are taken from queues. Calls that name an unknown window or
 * control change no record and return an empty or zero value. What happens can also be logged:
 * keep_logs fills the separate lists, journaling() lets note() write lines, and record_ops governs
 * the drawing list.
 */
#include "platform/headless/headless_services.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace headless {

// Finds what draw_text recorded, in drawing order. Captions from draw_text_in_rect are stored as
// "text_rect" and are not found here.
std::vector<DrawOp> HeadlessServices::texts(const std::string& part) const {
    std::vector<DrawOp> found;
    for (const DrawOp& op : ops)
        if (op.what == "text" && op.text.find(part) != std::string::npos) found.push_back(op);
    return found;
}

// The pointer holds only until the window is closed, so look it up anew after anything that may
// close it.
Window* HeadlessServices::find(int win) {
    auto it = windows.find(win);
    return it == windows.end() ? nullptr : &it->second;
}

// Null when either the window or the control in it is unknown; the control setters below rely on
// this to ignore such calls.
Control* HeadlessServices::control(int win, int id) {
    Window* w = find(win);
    if (!w) return nullptr;
    auto it = w->controls.find(id);
    return it == w->controls.end() ? nullptr : &it->second;
}

// An id already in use is overwritten, and its controls are gone with it. For a main window of 640
// x 480 the client area is 616 x 437; for other styles it is the whole rectangle.
void HeadlessServices::open_window(int win, ui::WindowStyle style, const std::string& title,
                                   ui::Rect r) {
    Window w;
    w.style = style;
    w.title = title;
    w.rect = r;
    // Frames are not modelled except for the main window's scroll bars and caption.
    w.client =
        style == ui::WindowStyle::Main ? ui::Size{r.w - 8 - 16, r.h - 27 - 16} : ui::Size{r.w, r.h};
    w.visible = true;
    windows[win] = w;
}

void HeadlessServices::set_window_title(int win, const std::string& title) {
    if (Window* w = find(win)) w->title = title;
    // Logged with the current time even when the window does not exist.
    if (keep_logs) titles_set.push_back({now, title});
}

void HeadlessServices::show_window(int win) {
    if (Window* w = find(win)) w->visible = true;
}

// The client area becomes main_client, whatever rectangle the window was opened with.
void HeadlessServices::show_maximised(int win) {
    if (Window* w = find(win)) {
        w->visible = w->maximised = true;
        w->client = main_client;
        if (!queue_show_events) return;
        ui::EventRecord size, paint;
        size.kind = ui::kMaximised;
        size.window = paint.window = win;
        paint.kind = ui::kRepaint;
        paint.rect = {0, 0, main_client.w, main_client.h};
        // The size event goes before the repaint, so the program knows the new size by the time it
        // paints.
        events.push_back(size);
        events.push_back(paint);
    }
}

void HeadlessServices::close_window(int win) {
    // The note needs the title, so it is written before the window is erased.
    if (Window* w = find(win); w && w->style == ui::WindowStyle::Dialog && journaling())
        note("close " + std::to_string(win) + " " + w->title);
    windows.erase(win);
}

bool HeadlessServices::window_exists(int win) {
    return find(win) != nullptr;
}

void HeadlessServices::enable_window(int win, bool enabled) {
    if (Window* w = find(win)) w->enabled = enabled;
}

bool HeadlessServices::window_enabled(int win) {
    Window* w = find(win);
    return w && w->enabled;
}

void HeadlessServices::bring_to_front(int) {}

ui::Size HeadlessServices::client_size(int win) {
    Window* w = find(win);
    return w ? w->client : ui::Size{};
}

ui::Size HeadlessServices::client_origin(int win) {
    Window* w = find(win);
    return w ? ui::Size{w->rect.x, w->rect.y} : ui::Size{};
}

// Screen points map onto dialog controls by their rectangles (dialogs sit at their rect).
ui::WindowAt HeadlessServices::window_at(int sx, int sy) {
    for (auto& [id, w] : windows) {
        if (w.style != ui::WindowStyle::Dialog) continue;
        // Control rectangles are relative to their dialog, so the point is moved first: for a
        // dialog at 100,50 the screen point 130,70 becomes 30,20.
        int x = sx - w.rect.x, y = sy - w.rect.y;
        // Controls are tried before the dialog's own area, which would otherwise hide them. Right
        // and bottom edges do not belong to a rectangle: one at x 10 with width 20 covers 10 to
        // 29.
        for (auto& [cid, c] : w.controls)
            if (x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y &&
                y < c.rect.y + c.rect.h)
                return {id, cid};
        if (x >= 0 && x < w.rect.w && y >= 0 && y < w.rect.h) return {id, 0};
    }
    // The main window takes any point no dialog has claimed, without a look at its rectangle.
    if (find(ui::kMainWindow)) return {ui::kMainWindow, 0};
    return {};
}

void HeadlessServices::set_main_scroll_range(bool vertical, int low, int high) {
    // The flag is the index: 0 is the horizontal bar, 1 the vertical one.
    scroll_range_main[vertical] = {low, high};
}

void HeadlessServices::set_main_scroll_pos(bool vertical, int pos) {
    scroll_pos_main[vertical] = pos;
}

int HeadlessServices::main_scroll_pos(bool vertical) {
    return scroll_pos_main[vertical];
}

void HeadlessServices::create_dialog(int win, const std::string& title, ui::Rect r,
                                     const std::string& font_name, int font_h) {
    open_window(win, ui::WindowStyle::Dialog, title, r);
    // open_window has just made the window visible; a dialog stays hidden until show_dialog, so
    // that its controls can be added first.
    windows[win].visible = false;
    windows[win].font = font_name;
    windows[win].font_height = font_h;
}

// Adding an id a second time replaces the control, with its check mark, scroll position and
// picture.
void HeadlessServices::add_control(int win, ui::ControlClass cls, const std::string& text, int id,
                                   int style, ui::Rect r) {
    if (Window* w = find(win)) {
        Control c;
        c.cls = cls;
        c.text = text;
        c.style = style;
        c.rect = r;
        w->controls[id] = c;
    }
}

void HeadlessServices::show_dialog(int win) {
    show_window(win);
    if (Window* w = find(win); w && journaling())
        note("dialog " + std::to_string(win) + " " + w->title);
}

void HeadlessServices::set_background(int win, ui::Color c) {
    if (Window* w = find(win)) w->background = c;
}

void HeadlessServices::set_control_text(int win, int id, const std::string& text) {
    if (Control* c = control(win, id)) c->text = text;
}

std::string HeadlessServices::control_text(int win, int id) {
    Control* c = control(win, id);
    return c ? c->text : "";
}

// Only the control named changes: as on the desktop, the others of a radio group keep their
// state until the player clicks one.
void HeadlessServices::set_check(int win, int id, int state) {
    Control* c = control(win, id);
    if (!c) return;
    // Any state but 0 is stored as 1, so check() returns only 0 or 1.
    c->check = state ? 1 : 0;
}

int HeadlessServices::check(int win, int id) {
    Control* c = control(win, id);
    return c ? c->check : 0;
}

void HeadlessServices::set_scroll_range(int win, int id, int low, int high) {
    // The position is not fitted to the new range; set_scroll_pos does not check it either.
    if (Control* c = control(win, id)) {
        c->low = low;
        c->high = high;
    }
}

void HeadlessServices::set_scroll_pos(int win, int id, int pos) {
    if (Control* c = control(win, id)) c->pos = pos;
}

int HeadlessServices::scroll_pos(int win, int id) {
    Control* c = control(win, id);
    return c ? c->pos : 0;
}

void HeadlessServices::enable_control(int win, int id, bool enabled) {
    if (Control* c = control(win, id)) c->enabled = enabled;
}

// Returns at once. Queued answers are used up in order, one for each box, and are not checked
// against the buttons; with none left the default button is the answer. A box that a test did not
// expect therefore takes the answer meant for the next one.
int HeadlessServices::message_box(int symbol, const std::string& text, int default_button,
                                  const std::string& buttons) {
    if (keep_logs) boxes.push_back({symbol, text, default_button, buttons});
    if (journaling()) note("box " + text);
    if (box_answers.empty()) return default_button;
    int a = box_answers.front();
    box_answers.pop_front();
    return a;
}

// An event is noted when it is handed out, not when it is queued, so the journal shows the order
// in which the program took them. With an empty queue `e` is left as it was.
bool HeadlessServices::next_event(ui::EventRecord& e) {
    if (events.empty()) return false;
    e = events.front();
    events.pop_front();
    if (journaling()) note("event " + std::to_string(e.kind) + " " + std::to_string(e.window));
    return true;
}

// Pending repaints of the window are dropped.
void HeadlessServices::validate_window(int win) {
    // Other events, and the repaints of other windows, stay in their order.
    std::erase_if(events, [&](const ui::EventRecord& e) {
        return e.window == win && e.kind == ui::kRepaint;
    });
}

void HeadlessServices::create_offscreen(int w, int h) {
    offscreen = true;
    offscreen_size = {w, h};
}

// The target and the clip are filled in here from the current state, so whatever the drawing calls
// put there is overwritten. Each entry keeps the values that held when it was drawn, even if they
// change later.
void HeadlessServices::record(DrawOp op) {
    if (!record_ops) return;
    op.target = target;
    op.clip = clip;
    ops.push_back(std::move(op));
}

void HeadlessServices::fill_rect(int x1, int y1, int x2, int y2, ui::Color fill,
                                 ui::Color outline) {
    record({"fill_rect", 0, x1, y1, x2, y2, fill, outline, "", 0, {}});
}

void HeadlessServices::frame_rect(int x1, int y1, int x2, int y2, ui::Color outline) {
    record({"frame_rect", 0, x1, y1, x2, y2, outline, outline, "", 0, {}});
}

void HeadlessServices::fill_disc(int cx, int cy, int radius, ui::Color fill, ui::Color outline) {
    // A disc has no second corner: its radius stands in that place. draw_circle puts the pen width
    // next to it.
    record({"disc", 0, cx, cy, radius, 0, fill, outline, "", 0, {}});
}

void HeadlessServices::draw_circle(int cx, int cy, int radius, ui::Color pen, int pen_width) {
    record({"circle", 0, cx, cy, radius, pen_width, pen, pen, "", 0, {}});
}

// The pen width is not recorded.
void HeadlessServices::draw_line(int x1, int y1, int x2, int y2, ui::Color pen, int) {
    record({"line", 0, x1, y1, x2, y2, pen, pen, "", 0, {}});
}

void HeadlessServices::set_pixel(int x, int y, ui::Color c) {
    record({"pixel", 0, x, y, 0, 0, c, c, "", 0, {}});
}

void HeadlessServices::set_font(const std::string& name, int height) {
    font = name;
    font_height = height;
}

// A fixed advance of half the font height per character (UTF-8 continuation bytes skipped).
int HeadlessServices::text_width(const std::string& text) {
    int chars = 0;
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
    // Without a positive font height a character counts 8. At height 16, "Müller" is 7 bytes but 6
    // characters, so 48 wide.
    return chars * (font_height > 0 ? font_height / 2 : 8);
}

void HeadlessServices::draw_text(int x, int y, const std::string& text, ui::Color color,
                                 ui::TextBackground bg, ui::Color background) {
    // The first number after the position is 1 for an opaque background and 0 otherwise.
    record({"text",
            0,
            x,
            y,
            bg == ui::TextBackground::Opaque ? 1 : 0,
            0,
            color,
            background,
            text,
            0,
            {}});
}

void HeadlessServices::draw_text_in_rect(ui::Rect r, const std::string& text, int flags,
                                         ui::Color color) {
    if (journaling()) note("caption " + text);
    // The rectangle is stored by its two corners, while copy_to_window stores position and size.
    record({"text_rect", 0, r.x, r.y, r.x + r.w, r.y + r.h, color, color, text, flags, {}});
}

void HeadlessServices::copy_to_window(int win, ui::Rect r) {
    // Only copies to the main window enter this list; the drawing list and the journal get those
    // to any window.
    if (win == ui::kMainWindow && keep_logs) copies.push_back(r);
    if (journaling())
        note("copy " + std::to_string(win) + " " + std::to_string(r.x) + "," + std::to_string(r.y) +
             "," + std::to_string(r.w) + "," + std::to_string(r.h));
    record({"copy", 0, r.x, r.y, r.w, r.h, {}, {}, "", win, {}});
}

namespace {
// The size a bitmap's header gives, checked as far as the game relies on it; 0 x 0 when the
// bytes are no bitmap.
ui::Size bitmap_size(const unsigned char* head, size_t n) {
    // Width and height are four bytes each at offsets 18 and 22, so 26 bytes are the least that
    // hold both.
    if (n < 26 || head[0] != 'B' || head[1] != 'M') return {};
    auto le32 = [&](int at) -> int64_t {
        // The bytes are joined low end first: 80 02 00 00 in hex gives 640. The cast to 32 bits
        // brings back the sign of a top-down height, and the wider result lets std::abs take even
        // the lowest 32-bit value without overflow.
        return static_cast<int32_t>(uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 |
                                    uint32_t(head[at + 2]) << 16 | uint32_t(head[at + 3]) << 24);
    };
    const int64_t w = le32(18), h = std::abs(le32(22));  // negative: a top-down picture
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}
}  // namespace

// A size listed in picture_files is used as it stands, so such a picture needs no file on disk.
// Otherwise only the header is read, and no pixels are kept. Returns 0 when there is no usable
// bitmap.
int HeadlessServices::load_picture(const std::string& file) {
    ui::Size size;
    auto it = picture_files.find(file);
    if (it != picture_files.end()) {
        size = it->second;
    } else {
        std::ifstream in(file, std::ios::binary);
        unsigned char head[26] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // The count of bytes really read is passed on, so a missing or short file is refused like
        // one that is no bitmap.
        size = bitmap_size(head, static_cast<size_t>(in.gcount()));
        if (size.w == 0) return 0;
    }
    int pic = next_picture++;
    pictures[pic] = size;
    if (journaling()) note("picture " + file);
    return pic;
}

// Unlike load_picture this keeps the bytes, under the picture's number, so that the content can be
// looked at later.
int HeadlessServices::load_picture_data(const std::string& bmp_bytes) {
    const ui::Size size =
        bitmap_size(reinterpret_cast<const unsigned char*>(bmp_bytes.data()), bmp_bytes.size());
    if (size.w == 0) return 0;
    int pic = next_picture++;
    pictures[pic] = size;
    picture_bytes[pic] = bmp_bytes;
    if (journaling()) note("picture data " + std::to_string(size.w) + "x" + std::to_string(size.h));
    return pic;
}

void HeadlessServices::set_control_picture(int win, int id, int pic) {
    if (Control* c = control(win, id)) c->picture = pic;
}

ui::Size HeadlessServices::picture_size(int pic) {
    auto it = pictures.find(pic);
    return it == pictures.end() ? ui::Size{} : it->second;
}

void HeadlessServices::draw_picture(int pic, int x, int y) {
    // A number that belongs to no picture leaves no entry in the drawing list.
    if (pictures.count(pic)) record({"picture", 0, x, y, 0, 0, {}, {}, "", pic, {}});
}

void HeadlessServices::draw_picture_and(int pic, int x, int y, ui::Color brush) {
    if (pictures.count(pic)) record({"picture_and", 0, x, y, 0, 0, brush, brush, "", pic, {}});
}

// Only the size of the area is kept: there are no pixels to copy. The result can be drawn like a
// loaded picture.
int HeadlessServices::capture_picture(ui::Rect r) {
    int pic = next_picture++;
    pictures[pic] = {r.w, r.h};
    return pic;
}

std::string HeadlessServices::media_command(const std::string& command) {
    if (keep_logs) media.push_back(command);
    if (journaling()) note("media " + command);
    // The one command with a real answer, governed by `audio`; the others are only logged.
    if (command == "capability waveaudio can play") return audio ? "true" : "false";
    return "";
}

ui::MouseState HeadlessServices::mouse_state(int) {
    if (!mouse_script.empty()) {
        mouse = mouse_script.front();
        // The last state of the script is kept and repeated: with three states, the fourth call
        // returns the third again. A script that ends with a button held down therefore holds it
        // for good.
        if (mouse_script.size() > 1) mouse_script.pop_front();
    }
    return mouse;
}

void HeadlessServices::set_cursor(ui::Cursor c) {
    cursor = c;
    // Counts the calls that ask for the hourglass, also when it is already shown.
    if (c == ui::Cursor::Hourglass) ++hourglass_count;
}

}  // namespace headless
