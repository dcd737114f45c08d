/*
 * Checks the text file classes against real files in a scratch folder. A test either puts exact
 * bytes on disk and reads them back through TextReader, by field, number or whole line, or commits
 * lines from a TextWriter and compares the bytes. Two tests fork a child first, because a resource
 * limit holds for the whole process and would hamper the tests that follow.
 */
#include "state/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

using namespace state;

class TextFileTest : public ::testing::Test {
  protected:
    static void put(const std::string& name, const std::string& bytes) {
        ScratchFolder::write_file(name, bytes);
    }
    static std::string get(const std::string& name) { return ScratchFolder::read_file(name); }
    ScratchFolder folder_;
};

TEST_F(TextFileTest, FieldsEndAtCommasOutsideQuotes) {
    // Reads run straight on from one line to the next, so the sample mixes CRLF, a bare LF and a
    // last line with no end at all.
    put("f.dat", "12,\"a,b\",-3.5\r\n\"Hallo Welt\"\r\nx\"y\"z,7\nlast");
    TextReader in("f.dat");
    ASSERT_TRUE(in.opened());
    EXPECT_EQ(in.read_field(), "12");
    EXPECT_EQ(in.read_field(), "a,b");
    EXPECT_EQ(in.read_number(), -3.5);
    EXPECT_EQ(in.read_field(), "Hallo Welt");
    EXPECT_EQ(in.read_field(), "x\"y\"z") << "quotes within a field stay";
    EXPECT_EQ(in.read_number(), 7);
    EXPECT_EQ(in.read_field(), "last");
    EXPECT_TRUE(in.eof());
    // Past the end a field reads as empty and a number as 0, so only eof() tells an empty field
    // from a finished file.
    EXPECT_EQ(in.read_field(), "");
    EXPECT_EQ(in.read_number(), 0);
}

// Only the quotes that enclose a field are dropped.
TEST_F(TextFileTest, FieldsLoseOnlyTheirEnclosingQuotes) {
    // An opening quote goes together with its closing partner, and what follows up to the comma is
    // kept: "Anna" B gives Anna B. A quote further inside stays in the text but still shields a
    // comma, as in Bernd "B, C". An unclosed quote reaches only to the line end.
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"\"Anna, die Erste\",7", {"Anna, die Erste", "7"}},
        {"Bernd \"B\",8", {"Bernd \"B\"", "8"}},
        {"Bernd \"B, C\",9", {"Bernd \"B, C\"", "9"}},
        {"\"\",\"x\"", {"", "x"}},
        {"\"Anna\" B,3", {"Anna B", "3"}},
        {"\"offen, bis zum Ende", {"offen, bis zum Ende"}},
        {"Carl \"offen, bis zum Ende", {"Carl \"offen, bis zum Ende"}},
        {"\"", {""}},
    };
    for (const auto& c : cases) {
        put("f.dat", std::string(c.line) + "\r\nnext\r\n");
        TextReader in("f.dat");
        for (const std::string& field : c.fields) EXPECT_EQ(in.read_field(), field) << c.line;
        EXPECT_EQ(in.read_field(), "next") << c.line << ": the field ended at the line end";
    }
}

TEST_F(TextFileTest, WholeLinesKeepCommasAndQuotes) {
    put("f.dat", "Gruß, \"Freund\"\r\n\r\nLF only\nno end");
    TextReader in("f.dat");
    // The empty line and the unterminated last one both count, and counting leaves the reader at
    // the first line.
    EXPECT_EQ(in.line_count(), 4u);
    EXPECT_EQ(in.read_line(), "Gruß, \"Freund\"");
    EXPECT_EQ(in.read_line(), "");
    EXPECT_EQ(in.read_line(), "LF only");
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(in.read_line(), "no end");
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in.read_line(), "");
}

TEST_F(TextFileTest, MissingFileIsNotOpened) {
    TextReader in("none.dat");
    EXPECT_FALSE(in.opened());
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(file_exists("none.dat"));
    // A directory of that name exists but is no file, so the check must look at the kind of entry
    // too.
    mkdir("adir", 0755);
    EXPECT_FALSE(file_exists("adir"));
}

TEST_F(TextFileTest, WriterEndsLinesWithCrLf) {
    TextWriter out;
    out.write_line("Anna");
    out.write_number(0.5);
    out.write_number(-2);
    ASSERT_TRUE(out.commit("f.dat"));
    EXPECT_EQ(get("f.dat"), "Anna\r\n0.5\r\n-2\r\n");
    EXPECT_FALSE(file_exists("f.dat.tmp"));
}

TEST_F(TextFileTest, FailedWriteLeavesTheOldFileIntact) {
    put("save.dat", "old game\r\n");
    // The temporary file cannot be created: a directory stands in its place.
    ASSERT_EQ(mkdir("save.dat.tmp", 0755), 0);
    TextWriter out;
    out.write_line("new game");
    EXPECT_FALSE(out.commit("save.dat"));
    EXPECT_EQ(get("save.dat"), "old game\r\n");
}

// A child process writes a big file under a file-size limit: the first time the kernel kills
// it halfway through the write, the second time the write fails. Both times the old file
// stays as it was.
TEST_F(TextFileTest, InterruptedWriteLeavesTheOldFileIntact) {
    put("save.dat", "old game\r\n");
    // The killed child comes first, so the second one also has to cope with whatever temporary
    // file the first left behind.
    for (bool killed : {true, false}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default SIGXFSZ ends the process; once it is ignored, the write that crosses the
            // limit returns an error, which commit must notice.
            if (!killed) signal(SIGXFSZ, SIG_IGN);
            // Each line takes 24 bytes with its CRLF, so 10000 lines make 240000 bytes, far past
            // the limit of 4096.
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            TextWriter out;
            for (int i = 0; i < 10000; ++i) out.write_line("a line of the new game");
            // _exit skips destructors, so the child neither cleans up the folder it shares with
            // the parent nor goes on with the remaining tests. Code 3 means that commit returned
            // false.
            _exit(out.commit("save.dat") ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3);
            // Only a process that survives the failed write can remove its temporary file, so the
            // killed child is not held to this.
            EXPECT_FALSE(file_exists("save.dat.tmp"));
        }
        EXPECT_EQ(get("save.dat"), "old game\r\n");
    }
    TextWriter out;
    out.write_line("new game");
    ASSERT_TRUE(out.commit("save.dat"));
    EXPECT_EQ(get("save.dat"), "new game\r\n");
}

// A child process reads a small file with only 16 MB of address space to spare.
TEST_F(TextFileTest, ASmallFileNeedsLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    put("small.dat", "1\r\n2\r\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        // The first number in statm is the size of the address space in pages, hence the
        // multiplication by the page size before the spare bytes are added.
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t spare = 16u << 20;
        rlimit limit{rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + spare, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        try {
            TextReader in("small.dat");
            // && works from left to right, which keeps the two reads in order and asks eof() last.
            _exit(in.read_line() == "1" && in.read_line() == "2" && in.eof() ? 0 : 3);
        } catch (...) {
            // A failed allocation arrives here as an exception and gets its own code, apart from 3
            // for wrong content.
            _exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TextFileTest, ReaderStopsAtItsLimit) {
    put("big.dat", std::string(5000, '7'));
    TextReader in("big.dat", 100);
    EXPECT_EQ(in.read_line().size(), 100u);
}

// No line the game writes is longer than kLongestLine characters (a mine's greeting); a line
// beyond that, in characters or in bytes, is cut there and marks the file, and the reader
// goes on with the next line.
TEST_F(TextFileTest, LinesAreBoundedByTheLongestLineTheGameWrites) {
    const size_t n = kLongestLine;
    const std::string u = "\xC3\xBC", emoji = "\xF0\x9F\x98\x80";  // ü, 2 and 4 bytes
    auto times = [](const std::string& s, size_t k) {
        std::string out;
        for (size_t i = 0; i < k; ++i) out += s;
        return out;
    };
    // A line may hold n characters and 4 * n bytes, so n four-byte characters just fit. Stray
    // continuation bytes are caught by the byte bound. The last case has n + 1 characters: the cut
    // falls after the n-th and must not halve a ü.
    const struct {
        const char* what;
        std::string line;
        bool overlong;
        std::string read;  // the line as read
    } cases[] = {
        {"the longest line", std::string(n, 'a'), false, std::string(n, 'a')},
        {"one character more", std::string(n + 1, 'a'), true, std::string(n, 'a')},
        {"the longest line in two-byte characters", times(u, n), false, times(u, n)},
        {"one of them more", times(u, n + 1), true, times(u, n)},
        {"four-byte characters", times(emoji, n), false, times(emoji, n)},
        {"bytes that continue no character", std::string(4 * n + 1, '\x80'), true, ""},
        {"2 MB", std::string(2u << 20, 'x'), true, std::string(n, 'x')},
        {"cut inside a character", "a" + times(u, n), true, "a" + times(u, n - 1)},
    };
    for (const auto& c : cases) {
        put("long.dat", "vorne\r\n" + c.line + "\r\nhinten\r\n");
        TextReader in("long.dat");
        EXPECT_EQ(in.overlong(), c.overlong) << c.what;
        EXPECT_EQ(in.read_line(), "vorne") << c.what;
        const std::string line = in.read_line();
        EXPECT_EQ(line.size(), c.read.size()) << c.what;
        EXPECT_TRUE(line == c.read) << c.what;
        EXPECT_EQ(in.read_line(), "hinten") << c.what;
        // A field of the line is cut the same way.
        TextReader fields("long.dat");
        fields.read_field();
        EXPECT_TRUE(fields.read_field() == c.read) << c.what;
        EXPECT_EQ(fields.read_field(), "hinten") << c.what;
    }
    EXPECT_EQ(characters(times(u, 3) + "ab"), 5u);
    EXPECT_EQ(first_characters(times(u, 3) + "ab", 2), times(u, 2));
    EXPECT_EQ(first_characters("ab", 5), "ab");
}

}  // namespace
