// The one translation of the services' answers: every kind goes into an answer, through a
// journal line and a network message, and comes back as the value it was.
#include "journal/answers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "network/message.h"

namespace {

using journal::Answer;
using journal::Kind;

std::string shown(const ui::EventRecord& e) {
    return "kind " + std::to_string(e.kind) + " message " + std::to_string(e.message) + " at " +
           std::to_string(e.point_x) + "," + std::to_string(e.point_y) + " window " +
           std::to_string(e.window) + " control " + std::to_string(e.control_id) + " scroll " +
           std::to_string(e.scroll_pos) + " rect " + std::to_string(e.rect.x) + "," +
           std::to_string(e.rect.y) + "," + std::to_string(e.rect.w) + "," +
           std::to_string(e.rect.h) + " key " + std::to_string(e.key);
}

std::string event_shown(const Answer& a) {
    ui::EventRecord e;
    e.kind = -99;  // left alone for "no event"
    return journal::event_from(a, e) ? shown(e) : "no event, record left alone: " + shown(e);
}
std::string mouse_shown(const Answer& a) {
    const ui::MouseState m = journal::mouse_from(a);
    return "x " + std::to_string(m.x) + " y " + std::to_string(m.y) + " buttons " +
           std::to_string(m.buttons);
}
std::string size_shown(const Answer& a) {
    const ui::Size s = journal::size_from(a);
    return "w " + std::to_string(s.w) + " h " + std::to_string(s.h);
}
std::string window_at_shown(const Answer& a) {
    const ui::WindowAt w = journal::window_at_from(a);
    return "window " + std::to_string(w.window) + " control " + std::to_string(w.control_id);
}
std::string flag_shown(const Answer& a) {
    return journal::flag_from(a) ? "yes" : "no";
}
std::string int_shown(const Answer& a) {
    return std::to_string(journal::int_from(a));
}
std::string number_shown(const Answer& a) {
    return std::to_string(journal::number_from(a));
}
std::string text_shown(const Answer& a) {
    return "\"" + journal::text_from(a) + "\"";
}

ui::EventRecord fire_button_click() {
    ui::EventRecord e;
    e.kind = ui::kControl;
    e.message = ui::kLeftButtonDown;
    e.point_x = 101;
    e.point_y = 102;
    e.window = 12;
    e.control_id = 302;
    e.scroll_pos = 7;
    e.rect = {1, 2, 3, 4};
    e.key = ui::kKeyLeft;
    return e;
}

struct Case {
    const char* what;
    Kind kind;
    Answer answer;                                    // made by the codec from the value
    std::string line;                                 // the journal line it is written as
    std::function<std::string(const Answer&)> value;  // the value read back out of it
    std::string expected;
};

// Every kind, with values that differ field by field: a swapped field reads back wrong.
std::vector<Case> cases() {
    const std::string long_text(1001, 'a');
    return {
        {"a control notification", Kind::Event, journal::event_answer(fire_button_click()),
         "E 30 513 101 102 12 302 7 1 2 3 4 3", event_shown,
         "kind 30 message 513 at 101,102 window 12 control 302 scroll 7 rect 1,2,3,4 key 3"},
        {"no event", Kind::Event, journal::no_event_answer(), "e", event_shown,
         "no event, record left alone: kind -99 message 0 at 0,0 window 0 control 0 scroll 0 "
         "rect 0,0,0,0 key 0"},
        {"the mouse", Kind::Mouse, journal::mouse_answer({11, 22, 3}), "m 11 22 3", mouse_shown,
         "x 11 y 22 buttons 3"},
        {"a control's text", Kind::ControlText, journal::text_answer("Öl 50%\tjetzt"),
         "t Öl 50%25%09jetzt", text_shown, "\"Öl 50%\tjetzt\""},
        {"a text longer than a line holds", Kind::ControlText, journal::text_answer(long_text),
         "t " + std::string(1000, 'a'), text_shown, "\"" + std::string(1000, 'a') + "\""},
        {"a check box", Kind::Check, journal::number_answer(1), "k 1", int_shown, "1"},
        {"a scroll bar", Kind::ScrollPos, journal::number_answer(-37), "s -37", int_shown, "-37"},
        {"the main window's scroll bar", Kind::MainScrollPos, journal::number_answer(3), "p 3",
         int_shown, "3"},
        {"a message box's button", Kind::MessageBox, journal::number_answer(2), "b 2", int_shown,
         "2"},
        {"the clock", Kind::Clock, journal::number_answer(int64_t(5) << 33), "c 42949672960",
         number_shown, "42949672960"},
        {"the client size", Kind::ClientSize, journal::size_answer({640, 480}), "z 640 480",
         size_shown, "w 640 h 480"},
        {"the screen size", Kind::ScreenSize, journal::size_answer({1920, 1080}), "Z 1920 1080",
         size_shown, "w 1920 h 1080"},
        {"the client origin", Kind::ClientOrigin, journal::size_answer({-8, 31}), "o -8 31",
         size_shown, "w -8 h 31"},
        {"the window at a point", Kind::WindowAt, journal::window_at_answer({13, 401}), "w 13 401",
         window_at_shown, "window 13 control 401"},
        {"a window that exists", Kind::WindowExists, journal::flag_answer(true), "x 1", flag_shown,
         "yes"},
        {"a window that is disabled", Kind::WindowEnabled, journal::flag_answer(false), "n 0",
         flag_shown, "no"},
        {"a media reply", Kind::Media, journal::text_answer("stopped"), "a stopped", text_shown,
         "\"stopped\""},
        {"the screen depth", Kind::Depth, journal::number_answer(24), "d 24", int_shown, "24"},
        {"the free memory", Kind::FreeMemory, journal::number_answer(int64_t(3) << 40),
         "f 3298534883328", number_shown, "3298534883328"},
        {"a file written", Kind::FileWritten, journal::flag_answer(true), "W 1", flag_shown, "yes"},
        {"a file chosen", Kind::FileChosen, journal::text_answer("spiel 2.sav"), "F spiel 2.sav",
         text_shown, "\"spiel 2.sav\""},
        {"no file chosen", Kind::FileChosen, journal::text_answer(""), "F ", text_shown, "\"\""},
    };
}

// The first answer of a kind in a journal of one turn that holds `line` alone.
bool read_back(const std::string& line, Kind k, Answer& a, std::string& reason) {
    journal::Journal j;
    if (!journal::read_journal(
            journal::header_text({}) + line + "\n" + journal::turn_line(1, 0) + "\n", j, reason))
        return false;
    journal::TurnReader reader(j);
    journal::Turn t;
    if (!reader.next(t)) return false;
    const auto& of_kind = t.answers[journal::kind_index(static_cast<char>(k))];
    if (of_kind.size() != 1) return false;
    a = of_kind.front();
    return true;
}

TEST(Answers, EveryKindReadsBackAsItsValue) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value(c.answer), c.expected);
    }
}

// The journal keeps each kind's line as it always wrote it, and reads the same value back.
TEST(Answers, EveryKindThroughAJournalLine) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(journal::answer_line(c.kind, c.answer), c.line);
        Answer back;
        std::string reason;
        ASSERT_TRUE(read_back(c.line, c.kind, back, reason)) << reason;
        EXPECT_EQ(c.value(back), c.expected);
    }
}

// A joined computer takes each kind from the acting one's message as it was sent.
TEST(Answers, EveryKindThroughANetworkMessage) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // "No event" travels as a kind of its own, without values (the network tests).
        if (journal::answer_line(c.kind, c.answer) == "e") continue;
        network::Message m;
        m.type = network::Type::Answers;
        m.turn = 4;
        m.entries.push_back({c.kind, c.answer});
        network::FrameReader r;
        r.feed(network::encode(m));
        network::Message got;
        ASSERT_EQ(r.next(got), network::FrameReader::Result::Message);
        ASSERT_EQ(got.entries.size(), 1u);
        EXPECT_EQ(got.entries[0].kind, c.kind);
        EXPECT_EQ(c.value(got.entries[0].answer), c.expected);
    }
}

// "No event" as the journal writes it ("e") and as the network sends it (no values) reads as
// no event: the record the game holds stays as it was.
TEST(Answers, NoEventLeavesTheRecordAlone) {
    Answer back;
    std::string reason;
    ASSERT_TRUE(read_back("e", Kind::Event, back, reason)) << reason;
    ui::EventRecord e = fire_button_click();
    EXPECT_FALSE(journal::event_from(back, e));
    EXPECT_EQ(shown(e), shown(fire_button_click()));
    EXPECT_FALSE(journal::event_from(journal::no_event_answer(), e));
    EXPECT_EQ(shown(e), shown(fire_button_click()));
}

// A garbled answer line is refused whole: no value of it reaches the game.
TEST(Answers, GarbledAnswerLinesAreRefused) {
    const struct {
        const char* what;
        std::string line;
    } garbled[] = {
        {"an event of eleven values", "E 30 513 101 102 12 302 7 1 2 3 4"},
        {"an event of thirteen values", "E 30 513 101 102 12 302 7 1 2 3 4 3 9"},
        {"an event of a kind below 0", "E -2 0 0 0 0 0 0 0 0 0 0 0"},
        {"a mouse of two values", "m 11 22"},
        {"a mouse beyond the whole numbers", "m 2147483648 22 3"},
        {"a check beyond the whole numbers", "k -2147483648"},
        {"a scroll position that is no number", "s drei"},
        {"a size of one value", "z 640"},
        {"a clock that went back", "c -1"},
        {"a flag without its value", "x"},
        {"a text with a broken escape", "t 50%2"},
        {"a letter of no kind", "q 1"},
        {"a count of none", "b*0 2"},
    };
    for (const auto& g : garbled) {
        SCOPED_TRACE(g.what);
        journal::Journal j;
        std::string reason;
        EXPECT_FALSE(journal::read_journal(journal::header_text({}) + g.line + "\n", j, reason));
        EXPECT_NE(reason.find("Zeile"), std::string::npos) << reason;
    }
}

}  // namespace
