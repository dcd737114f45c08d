// The sound back end on Qt Multimedia: one QSoundEffect per open sound.
#include "platform/qt/sound/sound_module.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

extern "C" {

// Without a sound server Qt lists no output, though a sound effect still claims to play.
__attribute__((visibility("default"))) int brontal_sound_outputs() {
    return static_cast<int>(QMediaDevices::audioOutputs().size());
}

__attribute__((visibility("default"))) void* brontal_sound_open(const char* file) {
    if (brontal_sound_outputs() == 0) return nullptr;
    auto* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(QFileInfo(QString::fromUtf8(file)).absoluteFilePath()));
    return effect;
}

__attribute__((visibility("default"))) void brontal_sound_play(void* sound) {
    auto* effect = static_cast<QSoundEffect*>(sound);
    effect->stop();
    effect->play();
}

__attribute__((visibility("default"))) void brontal_sound_close(void* sound) {
    auto* effect = static_cast<QSoundEffect*>(sound);
    effect->stop();
    delete effect;
}
}
