// controls.h: the controls of every command dialog by the numbers the windows know them by.
//
// One scheme for all dialogs: 100 to 158 texts and lists, 201 to 203 entry fields, 301 to 305
// push buttons, 351 to 358 radio buttons, 401 to 406 horizontal scroll bars. Every place that
// adds, fills, reads or presses a control names it from here.
#pragma once

namespace dialogs {

// "Materialbestellung aufgeben".
namespace order_controls {
constexpr int kPlace = 301;         // "Bestellen"
constexpr int kCancel = 302;        // "Abbruch"
constexpr int kFirstHeading = 100;  // "Ware", "Bestand", "Bestellt", "Kosten", "Gesamt"
// The line of good k (1 to 6): its name, stock, unit, amount ordered, scroll bar, price, cost.
constexpr int name(int k) {
    return 104 + k;
}
constexpr int stock(int k) {
    return 111 + k;
}
constexpr int unit(int k) {
    return 152 + k;
}
constexpr int ordered(int k) {
    return 119 + k;
}
constexpr int bar(int k) {
    return 400 + k;
}
constexpr int price(int k) {
    return 133 + k;
}
constexpr int cost(int k) {
    return 140 + k;
}
constexpr int kFirstBar = bar(1), kLastBar = bar(6);
constexpr int kFeeLabel = 148, kFee = 149;
constexpr int kCapitalLabel = 151, kCapitalLeft = 150;
}  // namespace order_controls

// "Geschütz abfeuern".
namespace fire_controls {
constexpr int kFire = 301;    // "Feuer"
constexpr int kCancel = 302;  // "Abbruch"
constexpr int kMine = 303;    // "Mine"
constexpr int kFog = 304;     // "Nebel"
constexpr int kNormalShell = 351, kScatterShell = 352;
// The gun settings' scroll bars and, beside each, its value.
constexpr int kElevation = 401, kDirection = 402, kCharge = 403;
constexpr int kFirstBar = kElevation, kLastBar = kCharge;
constexpr int value_of(int bar) {
    return 112 + (bar - kFirstBar);
}
constexpr int kElevationLabel = 103, kDirectionLabel = 104, kPowder = 105;
}  // namespace fire_controls

// "Zustandsinformationen".
namespace status_controls {
constexpr int kOk = 301;
constexpr int kCancel = 302;  // "Abbruch"
constexpr int kRepair = 303;  // "Reparieren"
constexpr int line(int i) {
    return 100 + i;
}  // the lines of the tank's state, from 0
}  // namespace status_controls

// "Die Highscoreliste".
namespace high_score_controls {
constexpr int kOk = 301;
constexpr int kGameList = 100, kBestList = 101;
constexpr int kGameHeading = 102, kBestHeading = 103;
}  // namespace high_score_controls

// "Programmfunktionseinstellung".
namespace program_controls {
constexpr int kOk = 301;    // " OK "
constexpr int kSave = 302;  // "Speichern"
// The mode of game mode k (1 to 5, as the settings keep it) and the opponents' strength k
// (1 to 3).
constexpr int mode(int k) {
    return 350 + k;
}
constexpr int strength(int k) {
    return 355 + k;
}
constexpr int kPlayerCount = 202, kOpponents = 203;
constexpr int kPlayerCountLabel = 111, kOpponentsLabel = 112, kStrengthLabel = 113;
// The battlefield: "Schlachtfeld Brontal", "Neues Schlachtfeld Nr." with its number, and the
// picture of the one chosen.
constexpr int kBrontal = 361, kNewBattlefield = 362, kBattlefieldNumber = 204;
constexpr int kBattlefieldPicture = 114;
}  // namespace program_controls

// "Spielernamen".
namespace names_controls {
constexpr int kNext = 301;  // "Weiter"
constexpr int kName = 201;
constexpr int kCaption = 101;
constexpr int group(int g) {
    return 350 + g;
}  // colour group g, 1 to 4
}  // namespace names_controls

// "Optionen".
namespace options_controls {
constexpr int kDeletePlayer = 301;  // "Spieler löschen"
constexpr int kAddPlayer = 302;     // "Spieler dazu"
constexpr int kRestart = 303;       // "Spiel neu starten"
constexpr int kSave = 304;          // "Spiel speichern"
constexpr int kCancel = 305;        // "Abbruch"
}  // namespace options_controls

}  // namespace dialogs
