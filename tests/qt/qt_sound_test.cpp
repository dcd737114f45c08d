// The sound check and the sound back end: the answer to the capability question comes from
// the sound server without loading the back end where it is certain, and agrees with the media
// system; the back end module in the game folder offers its functions.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QDir>
#include <QLibrary>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <cstring>

#include "platform/qt/qt_services.h"
#include "platform/qt/sound/sound_module.h"

namespace {

// A local socket that accepts connections while it lives, as a sound server's does.
class ListeningSocket {
  public:
    explicit ListeningSocket(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~ListeningSocket() {
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }
    bool ok() const { return fd_ >= 0; }

  private:
    std::string path_;
    int fd_ = -1;
};

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(QtSound, CapabilityAgreesWithTheMediaSystem) {
    if (qEnvironmentVariableIsSet("PULSE_SERVER")) GTEST_SKIP() << "a sound server is named";
    qtplatform::QtServices qt;
    const std::string answer = qt.media_command("capability waveaudio can play");
    EXPECT_EQ(answer, QMediaDevices::audioOutputs().isEmpty() ? "false" : "true");
}

TEST(QtSound, CapabilityFollowsTheNamedSoundServer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("native").toStdString();
    qtplatform::QtServices qt;
    ScopedEnv server("PULSE_SERVER", QByteArray("unix:") + path.c_str());
    EXPECT_EQ(qt.media_command("capability waveaudio can play"), "false") << "no socket";
    {
        ListeningSocket listening(path);
        ASSERT_TRUE(listening.ok());
        EXPECT_EQ(qt.media_command("capability waveaudio can play"), "true");
    }
    EXPECT_EQ(qt.media_command("capability waveaudio can play"), "false") << "nobody listens";
    ScopedEnv plain("PULSE_SERVER", path.c_str());
    ListeningSocket listening(path);
    ASSERT_TRUE(listening.ok());
    EXPECT_EQ(qt.media_command("capability waveaudio can play"), "true") << "a plain path";
}

// The tests run in the game folder, where the build puts the module.
TEST(QtSound, BackEndModuleOffersItsFunctions) {
    QLibrary lib(QDir::current().filePath(kSoundModuleFile));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    auto outputs = reinterpret_cast<int (*)()>(lib.resolve("brontal_sound_outputs"));
    auto open = reinterpret_cast<void* (*)(const char*)>(lib.resolve("brontal_sound_open"));
    auto play = reinterpret_cast<void (*)(void*)>(lib.resolve("brontal_sound_play"));
    auto shut = reinterpret_cast<void (*)(void*)>(lib.resolve("brontal_sound_close"));
    ASSERT_TRUE(outputs && open && play && shut);
    EXPECT_EQ(outputs(), QMediaDevices::audioOutputs().size());
    void* sound = open("treffer.wav");
    EXPECT_EQ(sound != nullptr, outputs() > 0) << "a sound opens only where audio exists";
    if (sound) {
        play(sound);
        play(sound);
        shut(sound);
    }
}

}  // namespace
