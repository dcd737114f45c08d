// An installed game: its data folder cannot be written, so the saved game, the high scores and
// the settings live in the player's own folder, under the same names and in the same format.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "scratch_folder.h"
#include "state/text_file.h"

namespace {

using namespace state;

// A player account other than root, for runs as root (who may write everywhere).
constexpr uid_t kPlayer = 65534;

class UserFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brontal-user-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        data_ = root_ + "/data";
        home_ = root_ + "/home";
        ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(data_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(home_.c_str(), 0755), 0);
        put(data_ + "/felder.dat", "7\r\n");
        if (geteuid() == 0) {
            ASSERT_EQ(chown(home_.c_str(), kPlayer, kPlayer), 0);
        }
    }
    void TearDown() override {
        chmod(data_.c_str(), 0755);
        std::string cmd = "chmod -R u+w " + root_ + " 2>/dev/null; rm -rf " + root_;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static void put(const std::string& path, const std::string& bytes) {
        ScratchFolder::write_file(path, bytes);
    }
    static std::string get(const std::string& path) { return ScratchFolder::read_file(path); }
    static bool exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    // Runs `checks` as a player in the data folder, in a child process so that the folder,
    // the account and the environment stay the test's own; 0 when every check held, else the
    // number of the first one that failed.
    int play_in_data_folder(const std::function<int()>& checks) {
        pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(kPlayer) != 0 || setuid(kPlayer) != 0)) _exit(100);
            if (chdir(data_.c_str()) != 0) _exit(101);
            _exit(checks());
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    static bool write_file(const std::string& name, const std::string& line) {
        TextWriter out;
        out.write_line(line);
        return out.commit(name);
    }
    std::string root_, data_, home_;
};

#define CHECK(n, condition) \
    if (!(condition)) return n

TEST_F(UserFolderTest, ReadOnlyDataFolderKeepsTheWrittenFilesInThePlayersFolder) {
    ASSERT_EQ(chmod(data_.c_str(), 0555), 0);
    const std::string mine = home_ + "/xdg/data/brontal/";
    setenv("XDG_DATA_HOME", (home_ + "/xdg/data/").c_str(), 1);
    EXPECT_EQ(play_in_data_folder([&] {
                  CHECK(1, user_data_folder() + "/" == mine);
                  // The game's own data is read where it lies.
                  CHECK(2, file_path("felder.dat") == "felder.dat");
                  TextReader terrain("felder.dat");
                  CHECK(3, terrain.opened() && terrain.read_number() == 7);
                  int n = 10;
                  for (const char* name : {"sp_stand.dat", "high.dat", "panzer.log"}) {
                      CHECK(n + 1, file_path(name) == mine + name);
                      CHECK(n + 2, !file_exists(name) && !TextReader(name).opened());
                      // The first write creates the player's folder, for the player alone.
                      CHECK(n + 3, write_file(name, name));
                      CHECK(n + 4, get(mine + name) == std::string(name) + "\r\n");
                      CHECK(n + 5, file_exists(name) && !exists(name));
                      TextReader in(name);
                      CHECK(n + 6, in.opened() && in.read_line() == name && in.eof());
                      CHECK(n + 7, write_file(name, "again") && get(mine + name) == "again\r\n");
                      CHECK(n + 8, !exists(mine + name + ".tmp"));
                      struct stat st;
                      CHECK(n + 9, stat(mine.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700);
                      n += 10;
                  }
                  CHECK(50, delete_file("high.dat") && !exists(mine + "high.dat"));
                  CHECK(51, !file_exists("high.dat") && file_exists("panzer.log"));
                  // Any other name still means the data folder, which refuses the write.
                  CHECK(52, !write_file("other.dat", "x") && !exists(mine + "other.dat"));
                  return 0;
              }),
              0);
    unsetenv("XDG_DATA_HOME");
}

TEST_F(UserFolderTest, WithoutADataHomeThePlayersFolderIsUnderHome) {
    ASSERT_EQ(chmod(data_.c_str(), 0555), 0);
    const std::string mine = home_ + "/.local/share/brontal/";
    const std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home_.c_str(), 1);
    for (const char* data_home : {"", "relative/folder"}) {
        if (*data_home)
            setenv("XDG_DATA_HOME", data_home, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(play_in_data_folder([&] {
                      CHECK(1, file_path("panzer.log") == mine + "panzer.log");
                      CHECK(2, write_file("panzer.log", data_home));
                      CHECK(3, get(mine + "panzer.log") == std::string(data_home) + "\r\n");
                      return 0;
                  }),
                  0)
            << "XDG_DATA_HOME=\"" << data_home << "\"";
    }
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", old_home.c_str(), 1);
}

TEST_F(UserFolderTest, WritableDataFolderKeepsEveryFileInPlace) {
    if (geteuid() == 0) {
        ASSERT_EQ(chown(data_.c_str(), kPlayer, kPlayer), 0);
    }
    setenv("XDG_DATA_HOME", (home_ + "/xdg").c_str(), 1);
    EXPECT_EQ(play_in_data_folder([&] {
                  CHECK(1, file_path("sp_stand.dat") == "sp_stand.dat");
                  CHECK(2, write_file("sp_stand.dat", "game") && get("sp_stand.dat") == "game\r\n");
                  CHECK(3, file_exists("sp_stand.dat") && !exists(home_ + "/xdg"));
                  CHECK(4, delete_file("sp_stand.dat") && !exists("sp_stand.dat"));
                  return 0;
              }),
              0);
    unsetenv("XDG_DATA_HOME");
}

// A player's folder that cannot be created fails the write (the game then says so) and leaves
// nothing behind.
TEST_F(UserFolderTest, UnwritablePlayersFolderFailsTheWrite) {
    ASSERT_EQ(chmod(data_.c_str(), 0555), 0);
    ASSERT_EQ(chmod(home_.c_str(), 0555), 0);
    setenv("XDG_DATA_HOME", (home_ + "/xdg").c_str(), 1);
    EXPECT_EQ(play_in_data_folder([&] {
                  CHECK(1, !write_file("high.dat", "x"));
                  CHECK(2, !exists(home_ + "/xdg") && !file_exists("high.dat"));
                  return 0;
              }),
              0);
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
