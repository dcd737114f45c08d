/*
 * Keeps the fixed look of the command dialogs in one table and derives each opening rectangle from
 * it.
 */
#include "dialogs/dialog_table.h"

namespace dialogs {

namespace {
// The row position is the numeric value of Dialog, so rows and enumerators must keep the same
// order; row 0 is blank.
constexpr DialogLook kLooks[] = {
    {"", 0, 0, 0, 0, 0, {}},
    {"Materialestellung aufgeben", 465, 341, 233, 171, 13, {192, 192, 192}},
    {"Geschütz abfeuern", 457, 195, 228, 99, 19, {192, 0, 0}},
    {"Zustandsinformationen", 311, 333, 155, 166, 19, {0, 192, 0}},
    {"Die Highscoreliste", 551, 374, 275, 187, 13, {255, 255, 192}},
    // The program functions keep their place; the battlefield's choice widens them to the right.
    {"Programmfunktionseinstellung", 616, 251, 178, 125, 13, {192, 192, 192}},
    {"Spielernamen", 166, 280, 84, 140, 13, {192, 192, 192}},
    {"Optionen", 178, 245, 88, 122, 19, {255, 0, 0}},
};
}  // namespace

const DialogLook& dialog_look(Dialog d) {
    return kLooks[static_cast<int>(d)];
}

ui::Rect dialog_rect(Dialog d, int client_w, int client_h) {
    const DialogLook& look = dialog_look(d);
    // On a 1024 x 768 client the fire dialog opens at (512 - 228, 384 - 99) = (284, 285); a small
    // client can give negative coordinates.
    return {client_w / 2 - look.a, client_h / 2 - look.b, look.w, look.h};
}

}  // namespace dialogs
