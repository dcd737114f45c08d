// Drawing into the off-screen picture (or the title picture), copies to the window, and the
// game's pictures. Shapes are drawn without antialiasing: crisp pixels.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/qt/bitmap_header.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_background.h"

namespace qtplatform {

namespace {
QColor qcolor(ui::Color c) {
    return QColor(c.r, c.g, c.b);
}

// The rectangle from corner to corner, both included, whatever their order.
QRect corners(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}

QPen pen_of(ui::Color c, int width) {
    return QPen(qcolor(c), std::max(1, width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The game's pictures are plain bitmaps of 256 colours or 24 bits, stored without compression:
// they are read here, since Qt's reader first loads every image format plugin it knows. Any
// other bitmap gives a null picture and is left to Qt. The header has been checked already.
QImage plain_bitmap(const std::string_view b);

QImage read_plain_bitmap(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size < 54 || size > (int64_t(1) << 28)) return {};
    std::string b(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(b.data(), size)) return {};
    return plain_bitmap(b);
}

// The same from a file's bytes in memory.
QImage plain_bitmap(const std::string_view bytes) {
    if (bytes.size() < 54) return {};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t b_size = bytes.size();
    const uint32_t offset = le32(&b[10]), header = le32(&b[14]);
    const int64_t w = int32_t(le32(&b[18])), stored_h = int32_t(le32(&b[22]));
    const unsigned planes = le16(&b[26]), bpp = le16(&b[28]);
    if (header < 40 || planes != 1 || le32(&b[30]) != 0 || (bpp != 8 && bpp != 24)) return {};
    const int64_t h = stored_h < 0 ? -stored_h : stored_h;
    if (w < 1 || w > 4096 || h < 1 || h > 4096 || offset > b_size) return {};
    const int64_t row = (w * bpp + 31) / 32 * 4;
    if (int64_t(b_size - offset) < row * h) return {};
    QImage img;
    if (bpp == 8) {
        const uint32_t used = le32(&b[46]);
        const uint32_t colours = used == 0 ? 256 : used;
        const uint64_t table_at = 14 + uint64_t(header);
        if (colours > 256 || table_at + 4 * colours > offset) return {};
        QList<QRgb> table(colours);
        for (uint32_t i = 0; i < colours; ++i) {
            const unsigned char* c = &b[table_at + 4 * i];
            table[i] = qRgb(c[2], c[1], c[0]);
        }
        img = QImage(int(w), int(h), QImage::Format_Indexed8);
        img.setColorTable(table);
    } else {
        img = QImage(int(w), int(h), QImage::Format_RGB32);
    }
    if (img.isNull()) return {};
    for (int64_t y = 0; y < h; ++y) {
        const unsigned char* from = &b[offset + row * (stored_h < 0 ? y : h - 1 - y)];
        uchar* to = img.scanLine(int(y));
        if (bpp == 8) {
            std::copy(from, from + w, to);
        } else {
            QRgb* px = reinterpret_cast<QRgb*>(to);
            for (int64_t x = 0; x < w; ++x)
                px[x] = qRgb(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
        }
    }
    return img;
}
}  // namespace

QImage* QtServices::target() {
    QImage* img = target_ == ui::kMainWindow    ? &main_picture_
                  : target_ == ui::kTitleWindow ? &title_picture_
                                                : nullptr;
    return img && !img->isNull() ? img : nullptr;
}

template <class Draw>
void QtServices::paint(Draw draw) {
    QImage* img = target();
    if (!img) return;
    QPainter p(img);
    if (clipped_) p.setClipRect(clip_);
    draw(p);
}

// At full screen the main window's picture is bigger than a processor's cache, and a repaint
// draws it in layers: map, fog, tanks. Drawn layer by layer, every layer would fetch the
// picture from memory again. So the drawing waits here until its pixels are needed
// and is then done in bands of rows that stay in the cache while every layer is drawn over
// them, each band going to the window as soon as it is done. Each step draws inside its own
// clip as it was when the game drew it, in the order the game drew.
template <class Draw>
void QtServices::draw(const QRect& bounds, Draw&& d) {
    QImage* img = target();
    if (!img) return;
    if (target_ != ui::kMainWindow) return d();
    const QRect area = reach(*img) & bounds;
    if (!area.isEmpty()) pending_.push_back({area, std::forward<Draw>(d)});
}

void QtServices::render_pending(const QRect& shown, const std::function<void(const QRect&)>& show) {
    if (pending_.empty()) {
        if (show && !shown.isEmpty()) show(shown);
        return;
    }
    std::vector<PendingDraw> steps;
    steps.swap(pending_);
    QRect all = shown;
    for (const PendingDraw& d : steps) all |= d.area;
    all &= main_picture_.rect();
    const int target = target_;
    const bool clipped = clipped_;
    const QRect clip = clip_;
    target_ = ui::kMainWindow;
    clipped_ = true;
    constexpr int kBandRows = 32;
    for (int top = all.top(); top <= all.bottom(); top += kBandRows) {
        const QRect band(all.left(), top, all.width(), std::min(kBandRows, all.bottom() + 1 - top));
        for (const PendingDraw& d : steps) {
            clip_ = d.area & band;
            if (!clip_.isEmpty()) d.draw();
        }
        const QRect part = band & shown;
        if (show && !part.isEmpty()) show(part);
    }
    target_ = target;
    clipped_ = clipped;
    clip_ = clip;
    steps.clear();
    if (pending_.empty()) pending_.swap(steps);  // keeps the list's room for the next repaint
}

// Called by start-up once the main window has its size. What was drawn before (the memory
// check) stays until the game draws over it.
void QtServices::create_offscreen(int w, int h) {
    render_pending();
    QImage fresh(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    fresh.fill(Qt::white);
    if (!main_picture_.isNull()) {
        QPainter p(&fresh);
        p.drawImage(0, 0, main_picture_);
    }
    main_picture_ = std::move(fresh);
}

// Called by the program end; a plain white picture of the client size remains for the window.
void QtServices::delete_offscreen() {
    pending_.clear();
    const ui::Size s = client_size(ui::kMainWindow);
    main_picture_ = QImage();
    if (s.w > 0 && s.h > 0) {
        main_picture_ = QImage(s.w, s.h, QImage::Format_RGB32);
        main_picture_.fill(Qt::white);
    }
}

void QtServices::set_draw_target(int win) {
    target_ = win;
}

void QtServices::set_clip(ui::Rect r) {
    clipped_ = true;
    clip_ = QRect(r.x, r.y, r.w, r.h);
}

void QtServices::clear_clip() {
    clipped_ = false;
}

QRect QtServices::reach(const QImage& img) const {
    return clipped_ ? img.rect() & clip_ : img.rect();
}

// Fills rectangle r of the target, inside the clip, with one colour, row by row.
void QtServices::fill_area(QRect r, ui::Color c) {
    QImage* img = target();
    if (!img) return;
    r &= reach(*img);
    if (r.isEmpty()) return;
    const QRgb colour = qRgb(c.r, c.g, c.b);
    const qsizetype stride = img->bytesPerLine();
    uchar* bits = img->bits() + r.top() * stride;
    const int left = r.left(), right = r.right() + 1;
    for (int y = r.top(); y <= r.bottom(); ++y, bits += stride) {
        QRgb* row = reinterpret_cast<QRgb*>(bits);
        std::fill(row + left, row + right, colour);
    }
}

void QtServices::frame_area(const QRect& r, ui::Color c) {
    fill_area(QRect(r.left(), r.top(), r.width(), 1), c);
    fill_area(QRect(r.left(), r.bottom(), r.width(), 1), c);
    fill_area(QRect(r.left(), r.top(), 1, r.height()), c);
    fill_area(QRect(r.right(), r.top(), 1, r.height()), c);
}

// Rectangles are the most of what the battle display draws: they go straight into the picture.
void QtServices::fill_rect(int x1, int y1, int x2, int y2, ui::Color fill, ui::Color line) {
    const QRect r = corners(x1, y1, x2, y2);
    draw(r, [this, r, fill, line] {
        fill_area(r, fill);
        frame_area(r, line);
    });
}

void QtServices::frame_rect(int x1, int y1, int x2, int y2, ui::Color line) {
    const QRect r = corners(x1, y1, x2, y2);
    draw(r, [this, r, line] { frame_area(r, line); });
}

namespace {
// What a shape of a pen of this width may touch around its corners.
QRect around(const QRect& r, int pen_width) {
    const int m = std::abs(pen_width) + 2;
    return r.normalized().adjusted(-m, -m, m, m);
}
}  // namespace

// A disc in one colour is filled row by row straight into the picture: the battlefield's fog
// clouds are many and large, and a painter's ellipse costs far more than the rows it covers.
// Only the rows and columns inside the clip are visited: a flight step's small region meets
// few of the fog's discs, and those only in part.
void QtServices::fill_disc(int cx, int cy, int radius, ui::Color fill, ui::Color line) {
    draw(around(QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1), 1),
         [=, this] { fill_disc_now(cx, cy, radius, fill, line); });
}

void QtServices::fill_disc_now(int cx, int cy, int radius, ui::Color fill, ui::Color line) {
    QImage* img = target();
    if (img && fill == line && radius >= 0) {
        const QRect r =
            reach(*img) & QRect(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
        if (r.isEmpty()) return;
        // The half widths of the rows, kept for the last radius: the fog's discs are all alike.
        if (disc_radius_ != radius) {
            disc_radius_ = radius;
            disc_half_widths_.resize(size_t(2 * radius + 1));
            const double extent = (radius + 0.5) * (radius + 0.5);
            for (int dy = -radius; dy <= radius; ++dy)
                disc_half_widths_[size_t(dy + radius)] =
                    static_cast<int>(std::sqrt(extent - double(dy) * dy));
        }
        const QRgb colour = qRgb(fill.r, fill.g, fill.b);
        const qsizetype stride = img->bytesPerLine();
        uchar* bits = img->bits() + r.top() * stride;
        for (int y = r.top(); y <= r.bottom(); ++y, bits += stride) {
            const int half = disc_half_widths_[size_t(y - cy + radius)];
            const int left = std::max(cx - half, r.left()), right = std::min(cx + half, r.right());
            QRgb* row = reinterpret_cast<QRgb*>(bits);
            if (left <= right) std::fill(row + left, row + right + 1, colour);
        }
        return;
    }
    paint([&](QPainter& p) {
        p.setPen(pen_of(line, 1));
        p.setBrush(qcolor(fill));
        p.drawEllipse(QRect(cx - radius, cy - radius, 2 * radius, 2 * radius));
    });
}

void QtServices::draw_circle(int cx, int cy, int radius, ui::Color pen, int pen_width) {
    const QRect box(cx - radius, cy - radius, 2 * radius, 2 * radius);
    draw(around(box, pen_width), [=, this] {
        paint([&](QPainter& p) {
            p.setPen(pen_of(pen, pen_width));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
        });
    });
}

void QtServices::draw_line(int x1, int y1, int x2, int y2, ui::Color pen, int pen_width) {
    draw(around(corners(x1, y1, x2, y2), pen_width), [=, this] {
        paint([&](QPainter& p) {
            p.setPen(pen_of(pen, pen_width));
            p.drawLine(x1, y1, x2, y2);
        });
    });
}

void QtServices::set_pixel(int x, int y, ui::Color c) {
    draw(QRect(x, y, 1, 1), [=, this] {
        QImage* img = target();
        if (img && reach(*img).contains(x, y)) img->setPixel(x, y, qRgb(c.r, c.g, c.b));
    });
}

ui::Color QtServices::pixel(int x, int y) {
    if (target_ == ui::kMainWindow) render_pending();
    QImage* img = target();
    if (!img || !img->rect().contains(x, y)) return {};
    const QRgb v = img->pixel(x, y);
    return {qRed(v), qGreen(v), qBlue(v)};
}

// The height is the height of a line of text, as the game lays out its lines; an empty name
// selects the stock system font.
void QtServices::set_font(const std::string& name, int height) {
    const QFont font =
        name.empty() ? QApplication::font() : game_font(QString::fromStdString(name), height);
    if (font == font_) return;
    font_ = font;
    text_widths_.clear();
    texts_.clear();
}

// Laying out a text costs far more than its pixels: the status strip measures and writes the
// same few texts at every step of a flight, so the widths of the last texts are kept.
int QtServices::text_width(const std::string& text) {
    auto known = text_widths_.find(text);
    if (known != text_widths_.end()) return known->second;
    if (text_widths_.size() >= 64) text_widths_.clear();
    const int w = QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
    text_widths_.emplace(text, w);
    return w;
}

namespace {
// The text drawn on its background in a picture of the background's size, as the direct
// drawing leaves those pixels; null when some of the text's ink would fall outside the
// background, which the direct drawing would put on whatever lies there.
QImage text_on_background(const QFont& font, const QString& s, int width, QRgb colour,
                          QRgb background) {
    const QFontMetrics fm(font);
    const int h = fm.height(), margin = h;
    QImage ink(width + 2 * margin, h + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        p.setFont(font);
        p.setPen(QColor::fromRgb(colour));
        p.drawText(margin, margin + fm.ascent(), s);
    }
    const QRect inside(margin, margin, width, h);
    for (int y = 0; y < ink.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(row[x]) != 0 && !inside.contains(x, y)) return {};
    }
    QImage pic(width, h, QImage::Format_RGB32);
    pic.fill(background);
    QPainter p(&pic);
    p.setFont(font);
    p.setPen(QColor::fromRgb(colour));
    p.drawText(0, fm.ascent(), s);
    return pic;
}
}  // namespace

// Text with its top-left corner at (x, y); its ink stays within a line's height of its line.
// A text on an opaque background that comes again (the wind at every flight step) is kept as
// drawn the second time and copied from then on.
void QtServices::draw_text(int x, int y, const std::string& text, ui::Color color,
                           ui::TextBackground bg, ui::Color background) {
    const int h = QFontMetrics(font_).height(), w = text_width(text);
    draw(QRect(x - h, y - h, w + 2 * h, 3 * h),
         [=, this, font = font_] { draw_text_now(x, y, text, color, bg, background, font); });
}

void QtServices::draw_text_now(int x, int y, const std::string& text, ui::Color color,
                               ui::TextBackground bg, ui::Color background, const QFont& font) {
    const QRgb colour = qRgb(color.r, color.g, color.b);
    const QRgb behind = qRgb(background.r, background.g, background.b);
    const int width = font == font_
                          ? text_width(text)
                          : QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
    DrawnText* kept = nullptr;
    if (bg == ui::TextBackground::Opaque && target()) {
        for (DrawnText& t : texts_)
            if (t.text == text && t.colour == colour && t.background == behind && t.font == font)
                kept = &t;
        if (kept && kept->pixels.isNull() && kept->drawable) {
            kept->pixels =
                text_on_background(font, QString::fromStdString(text), width, colour, behind);
            kept->drawable = !kept->pixels.isNull();
        }
        if (kept) kept->used = ++text_uses_;
        if (kept && !kept->pixels.isNull()) {
            copy_into_target(kept->pixels, x, y);
            return;
        }
        if (!kept) {
            if (texts_.size() >= 8)
                texts_.erase(std::min_element(
                    texts_.begin(), texts_.end(),
                    [](const DrawnText& a, const DrawnText& b) { return a.used < b.used; }));
            texts_.push_back({text, font, colour, behind, {}, true, ++text_uses_});
        }
    }
    paint([&](QPainter& p) {
        const QString s = QString::fromStdString(text);
        const QFontMetrics fm(font);
        if (bg == ui::TextBackground::Opaque)
            p.fillRect(QRect(x, y, width, fm.height()), qcolor(background));
        p.setFont(font);
        p.setPen(qcolor(color));
        p.drawText(x, y + fm.ascent(), s);
    });
}

// An RGB32 picture copied into the target at (x, y), inside the clip.
void QtServices::copy_into_target(const QImage& src, int x, int y) {
    QImage* img = target();
    if (!img) return;
    const QRect r = reach(*img) & QRect(x, y, src.width(), src.height());
    if (r.isEmpty()) return;
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int row = r.top(); row <= r.bottom(); ++row)
        std::memcpy(img->scanLine(row) + r.left() * sizeof(QRgb),
                    src.constScanLine(row - y) + (r.left() - x) * sizeof(QRgb), bytes);
}

// A text in a rectangle may reach far beyond it (a long word, many lines): what waits is drawn
// first, and this at once.
void QtServices::draw_text_in_rect(ui::Rect r, const std::string& text, int flags,
                                   ui::Color color) {
    if (target_ == ui::kMainWindow) render_pending();
    paint([&](QPainter& p) {
        int align = (flags & ui::kTextCentre) ? Qt::AlignHCenter : Qt::AlignLeft;
        align |= (flags & ui::kTextVCentre) ? Qt::AlignVCenter : Qt::AlignTop;
        if (flags & ui::kTextWordWrap) align |= Qt::TextWordWrap;
        p.setFont(font_);
        p.setPen(qcolor(color));
        p.drawText(QRect(r.x, r.y, r.w, r.h), align, QString::fromStdString(text));
    });
}

// Called by the battle display after drawing: the rectangle reaches the screen at once. Small
// copies are animation frames (a shell in flight, a tank moving) and are paced 10 ms apart so
// the player sees them on a fast machine.
void QtServices::copy_to_window(int win, ui::Rect r) {
    GameWindow* w = find(win);
    if (!w || !w->canvas) return;
    const QRect rect = QRect(r.x, r.y, r.w, r.h) & w->canvas->rect();
    if (rect.isEmpty()) return;
    // The flight's status strip is wide and goes out unpaced, right before the frame it belongs to.
    const bool frame = r.w <= 200 && r.h <= 200;
    if (frame) {
        const int64_t wait = last_copy_ms_ + 10 - clock_ms();
        if (wait > 0) pump_events(static_cast<int>(wait), [] { return false; });
    }
    if (w->style == ui::WindowStyle::Title && !w->frame->isVisible()) {
        set_window_background(w->frame, title_picture_);
        show(*w);
    }
    wait_until_exposed(*w);
    own_repaint_ = true;
    w->canvas->repaint(rect);  // draws what waits for the rectangle, band by band
    own_repaint_ = false;
    if (win == ui::kMainWindow) render_pending();  // what the repaint did not reach
    if (frame) last_copy_ms_ = clock_ms();
    if (win == ui::kMainWindow) trace("picture");
}

// A window just shown reaches the screen once the window system has exposed it; a copy before
// that would be lost (the start-up's "Bitte warten" would never be seen), so the first copy
// after showing waits for that, half a second at most. Later copies never wait: a window the
// player has minimised takes them without delay and is repainted when it comes back. The
// events meanwhile are queued for the game as always.
void QtServices::wait_until_exposed(GameWindow& w) {
    if (!w.just_shown) return;
    w.just_shown = false;
    QWindow* handle = w.frame->windowHandle();
    if (!handle || !w.frame->isVisible()) return;
    pump_events(500, [handle] { return handle->isExposed(); });
}

namespace {
// The colours of n indices. Nothing written can change the indices, the table or the count,
// so the loop keeps them in registers.
void look_up_row(QRgb* __restrict out, const uchar* __restrict in, const QRgb* __restrict table,
                 int n) {
    for (int i = 0; i < n; ++i) out[i] = table[in[i]];
}

// A picture as the game draws it: 256 colours keep one byte a pixel and are drawn through a
// colour table whose every index is opaque (black beyond the file's table, as a conversion
// gives); all others are held as RGB32.
QImage drawable(QImage img) {
    if (img.format() != QImage::Format_Indexed8) return img.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> table = img.colorTable();
    table.resize(256, qRgb(0, 0, 0));
    for (QRgb& c : table) c |= 0xff000000u;
    img.setColorTable(table);
    return img;
}
}  // namespace

// Called by start-up for the tiles, tanks, symbols and the depot, and by the picture messages.
// The whole file is read and checked here; a plain picture of 256 colours (a map tile) then
// goes back to its file until it is first drawn.
// Called by start-up for the tiles and the overview of a new battlefield, and by the set-up's
// preview: the bytes are checked as a file's are, and the picture is held from here on.
int QtServices::load_picture_data(const std::string& bmp_bytes) {
    if (!sane_bitmap_bytes(bmp_bytes)) return 0;
    QImage img = plain_bitmap(bmp_bytes);
    if (img.isNull())
        img = QImage::fromData(reinterpret_cast<const uchar*>(bmp_bytes.data()),
                               int(bmp_bytes.size()), "BMP");
    if (img.isNull()) return 0;
    const int pic = next_picture_++;
    pictures_[pic] = drawable(std::move(img));
    return pic;
}

int QtServices::load_picture(const std::string& file) {
    if (!sane_bitmap(file)) return 0;
    QImage img = read_plain_bitmap(file);
    const bool plain = !img.isNull();
    if (!plain) img = QImage(QString::fromStdString(file), "BMP");
    if (img.isNull()) return 0;
    const int pic = next_picture_++;
    if (plain && img.format() == QImage::Format_Indexed8)
        parked_[pic] = {std::filesystem::absolute(file).string(), img.size()};
    else
        pictures_[pic] = drawable(std::move(img));
    return pic;
}

// The picture, read from its file now if it was waiting there; null if that read fails (the
// file changed since it was checked), and the picture is then gone.
const QImage* QtServices::picture(int pic) {
    auto parked = parked_.find(pic);
    if (parked != parked_.end()) {
        QImage img = read_plain_bitmap(parked->second.file);
        const bool same = img.size() == parked->second.size;
        parked_.erase(parked);
        if (!same) return nullptr;
        pictures_[pic] = drawable(std::move(img));
    }
    auto it = pictures_.find(pic);
    return it == pictures_.end() ? nullptr : &it->second;
}

ui::Size QtServices::picture_size(int pic) {
    auto parked = parked_.find(pic);
    if (parked != parked_.end()) return {parked->second.size.width(), parked->second.size.height()};
    auto it = pictures_.find(pic);
    return it == pictures_.end() ? ui::Size{} : ui::Size{it->second.width(), it->second.height()};
}

void QtServices::draw_picture(int pic, int x, int y) {
    const QImage* picture = this->picture(pic);
    if (!picture) return;
    draw(QRect(x, y, picture->width(), picture->height()),
         [this, src = *picture, x, y] { draw_image_now(src, x, y); });
}

void QtServices::draw_image_now(const QImage& src, int x, int y) {
    QImage* img = target();
    // The same form as the target: each row is copied as it is.
    if (img && src.format() == QImage::Format_RGB32 && img->format() == QImage::Format_RGB32)
        return copy_into_target(src, x, y);
    if (src.format() != QImage::Format_Indexed8 || !img) {
        paint([&](QPainter& p) { p.drawImage(x, y, src); });
        return;
    }
    // A painter would convert the whole picture on every draw: each pixel's colour is looked
    // up straight into the target instead.
    const QRect area = reach(*img) & QRect(x, y, src.width(), src.height());
    if (area.isEmpty()) return;
    const QList<QRgb> colours = src.colorTable();
    const uchar* from = src.constBits() + (area.top() - y) * src.bytesPerLine() + (area.left() - x);
    uchar* to = img->bits() + area.top() * img->bytesPerLine() + area.left() * sizeof(QRgb);
    for (int row = 0; row < area.height(); ++row)
        look_up_row(reinterpret_cast<QRgb*>(to + row * img->bytesPerLine()),
                    from + row * src.bytesPerLine(), colours.constData(), area.width());
}

// The command bar's symbols: each pixel is the picture's AND the brush colour.
void QtServices::draw_picture_and(int pic, int x, int y, ui::Color brush) {
    const QImage* picture = this->picture(pic);
    if (!picture) return;
    draw(QRect(x, y, picture->width(), picture->height()),
         [this, src = *picture, x, y, brush] { draw_image_and_now(src, x, y, brush); });
}

void QtServices::draw_image_and_now(const QImage& picture, int x, int y, ui::Color brush) {
    QImage* img = target();
    if (!img || img->format() != QImage::Format_RGB32) return;
    // The platform keeps its pictures in these two forms; any other is converted here.
    const bool kept =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_Indexed8;
    const QImage converted = kept ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    const QImage& src = kept ? picture : converted;
    const QRect area = reach(*img) & QRect(x, y, src.width(), src.height());
    if (area.isEmpty()) return;
    const QRgb mask = qRgb(brush.r, brush.g, brush.b);
    const QList<QRgb> colours = src.colorTable();
    const bool indexed = src.format() == QImage::Format_Indexed8;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        QRgb* out = reinterpret_cast<QRgb*>(img->scanLine(row)) + area.left();
        const uchar* in = src.constScanLine(row - y);
        const int from = area.left() - x;
        for (int n = 0; n < area.width(); ++n) {
            const QRgb c =
                indexed ? colours[in[from + n]] : reinterpret_cast<const QRgb*>(in)[from + n];
            out[n] = c & mask;
        }
    }
}

// Called by the overview cache: a copy of part of the current target.
int QtServices::capture_picture(ui::Rect r) {
    if (target_ == ui::kMainWindow) render_pending();
    QImage* img = target();
    if (!img || r.w <= 0 || r.h <= 0) return 0;
    const int pic = next_picture_++;
    pictures_[pic] = img->copy(QRect(r.x, r.y, r.w, r.h));
    return pic;
}

void QtServices::delete_picture(int pic) {
    pictures_.erase(pic);
    parked_.erase(pic);
}

// Every display here shows true colour: the table is kept, nothing else changes.
void QtServices::set_palette(int win, const ui::Palette& palette) {
    if (GameWindow* w = find(win)) w->palette = palette;
}

void QtServices::delete_palette(int win) {
    if (GameWindow* w = find(win)) w->palette = {};
}

}  // namespace qtplatform
