// dialog_table.h: caption, size, placement, font and background of each command dialog.
#pragma once

#include <string>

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

// The gun settings behind the fire dialog's scroll bars 401 to 403, with their ranges.
struct GunSetting {
    int id;
    int cell;  // player table column
    double low, high;
};
constexpr GunSetting kGunSettings[] = {
    {401, 31, 0, 80},   // elevation
    {402, 32, 0, 360},  // direction
    {403, 33, 1, 50},   // charge
};

// Where the dialog opens when centred on a client area of w x h.
ui::Rect dialog_rect(Dialog d, int client_w, int client_h);

}  // namespace dialogs
