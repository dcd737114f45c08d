// dialog_table.h: caption, size, placement, font and background of each command dialog.
#pragma once

#include <string>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "ui/services.h"

namespace dialogs {

struct DialogLook {
    const char* caption;
    int w, h;
    int a, b;  // the dialog sits at (W / 2 - a, H / 2 - b) of the client it is centred on
    int font_height;
    ui::Color background;
};

constexpr const char* kDialogFont = "Times New Roman";

const DialogLook& dialog_look(Dialog d);

// The gun settings behind the fire dialog's scroll bars, with their ranges.
struct GunSetting {
    int id;
    int cell;  // player table column
    double low, high;
};
constexpr GunSetting kGunSettings[] = {
    {fire_controls::kElevation, 31, 0, 80},
    {fire_controls::kDirection, 32, 0, 360},
    {fire_controls::kCharge, 33, 1, 50},
};

// Where the dialog opens when centred on a client area of w x h.
ui::Rect dialog_rect(Dialog d, int client_w, int client_h);

}  // namespace dialogs
