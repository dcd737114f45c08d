// A window's background picture kept by the X server: the server fills the window with it the
// moment it is mapped, before the game has had its expose event, so a window appears with its
// picture instead of black. Elsewhere (another window system, an unusual display) nothing
// happens and the window shows its picture at its first paint, as every window does.
#include "platform/qt/window_background.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qtplatform {

namespace {
// Pixmaps of this depth keep 32 bits a pixel in rows of whole 32-bit words, as a picture does.
bool whole_words(const xcb_setup_t* setup, uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    return false;
}

// The visual keeps red, green and blue in the low three bytes, as an RGB32 picture does.
bool rgb_visual(const xcb_setup_t* setup, xcb_visualid_t visual) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                           v.data->blue_mask == 0x0000ff;
    return false;
}

// A window of the picture's size in device pixels (a scaled display would repeat the picture)
// whose pixels are laid out as the picture's, least significant byte first.
bool fits_picture(xcb_connection_t* c, xcb_window_t win, QSize size, uint8_t* depth) {
    xcb_get_window_attributes_reply_t* attr =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool fits = attr && geo && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
                      geo->width == size.width() && geo->height == size.height() &&
                      (geo->depth == 24 || geo->depth == 32) && whole_words(setup, geo->depth) &&
                      rgb_visual(setup, attr->visual);
    if (fits) *depth = geo->depth;
    free(attr);
    free(geo);
    return fits;
}
}  // namespace

void set_window_background(QWidget* frame, const QImage& picture) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || picture.format() != QImage::Format_RGB32) return;
    xcb_connection_t* c = x11->connection();
    const auto win = static_cast<xcb_window_t>(frame->winId());
    uint8_t depth = 0;
    if (!win || !fits_picture(c, win, picture.size(), &depth)) return;
    const int w = picture.width(), h = picture.height();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, win, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // The picture goes in bands of rows that each fit one request.
    const uint64_t max_bytes = uint64_t{xcb_get_maximum_request_length(c)} * 4 - 64;
    const int band = static_cast<int>(std::clamp<uint64_t>(max_bytes / (w * 4u), 1, h));
    for (int y = 0; y < h; y += band) {
        const int rows = std::min(band, h - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, rows, 0, y, 0, depth,
                      rows * w * 4, picture.constScanLine(y));
    }
    xcb_change_window_attributes(c, win, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds the pixmap now; it goes with the window.
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
}

}  // namespace qtplatform
