// sound_module.h: the sound back end, a module of its own that the Qt platform loads when the
// game first plays a sound, so Qt Multimedia and the sound server's libraries and threads
// stay out of a game that is silent or has not made a sound yet. Plain C functions: the
// platform looks them up by name.
#pragma once

extern "C" {
// How many audio outputs the media system offers (0 without a sound server).
int brontal_sound_outputs();
// A sound effect for a wave file (a UTF-8 path), or nullptr when there is no audio output.
void* brontal_sound_open(const char* file);
// Plays the effect from its start; a sound still playing starts again.
void brontal_sound_play(void* sound);
// Stops the effect and frees it.
void brontal_sound_close(void* sound);
}

// The file name of the module, next to the game's executable.
inline constexpr char kSoundModuleFile[] = "brontal_sound.so";
