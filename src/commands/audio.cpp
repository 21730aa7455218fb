// The audio command group: sounds, channels, music and CD audio over the host's sound system.
// Without a sound system every command does nothing and returns 0.
#include "audio/audio_host.h"
#include "audio/sound_system.h"
#include "commands/command_group.h"
#include "host/host.h"
#include "langrt/error.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"

namespace {

// Set by audioCreate and cleared by audioDestroy. It is null when there is no host or the host
// gives no sound system, and every helper and command tests it before use.
gxSoundSystem* audio = nullptr;

// A sound handle: 0 gives null (the command does nothing); an unknown handle is an error in every
// build, as using it could reach a freed sound.
gxSoundSample* findSound(int handle) {
    if (!audio || handle == 0) {
        return nullptr;
    }
    // The reference from requireSound becomes a pointer. A null result therefore comes only from a
    // missing sound system or handle 0.
    return &audio->requireSound(handle);
}

// Channel handles are not verified: an unknown one gives null and the command does nothing.
gxSoundChannel* findChannel(int handle) {
    return audio ? audio->findChannel(handle) : nullptr;
}

// Shared by LoadSound and Load3DSound, which differ only in is3D. The loaded sample is turned into
// the script's handle by soundHandle; with no sound system the result is 0 and the filename is not
// used.
int loadSound(zkString* filename, bool is3D) {
    ZkStrArg file(filename);
    return audio ? audio->soundHandle(audio->loadSound(file.c_str(), is3D)) : 0;
}

}  // namespace

// [SECTION] Handlers

static int cmdLoadSound(zkString* filename) {
    return loadSound(filename, false);
}

static int cmdLoad3DSound(zkString* filename) {
    return loadSound(filename, true);
}

static void cmdFreeSound(int sound) {
    if (gxSoundSample* s = findSound(sound)) {
        // Here audio is non-null, because findSound returns a sample only after testing it.
        audio->freeSound(s);
    }
}

static void cmdLoopSound(int sound) {
    if (gxSoundSample* s = findSound(sound)) {
        s->setLoop();
    }
}

static void cmdSoundPitch(int sound, int pitch) {
    if (gxSoundSample* s = findSound(sound)) {
        s->setPitch(pitch);
    }
}

static void cmdSoundVolume(int sound, float volume) {
    if (gxSoundSample* s = findSound(sound)) {
        s->setVolume(volume);
    }
}

static void cmdSoundPan(int sound, float pan) {
    if (gxSoundSample* s = findSound(sound)) {
        s->setPan(pan);
    }
}

static int cmdPlaySound(int sound) {
    gxSoundSample* s = findSound(sound);
    // play gives a channel, which channelHandle turns into the handle the script passes to the
    // channel commands. The result is 0 for sound handle 0 or no sound system.
    return s ? audio->channelHandle(s->play()) : 0;
}

static int cmdPlayMusic(zkString* midifile) {
    ZkStrArg file(midifile);
    // Music and CD tracks are not sounds: they return channel handles directly, and the CD mode
    // defaults to 1 in the registration.
    return audio ? audio->channelHandle(audio->playMusic(file.c_str())) : 0;
}

static int cmdPlayCDTrack(int track, int mode) {
    return audio ? audio->channelHandle(audio->playCDTrack(track, mode)) : 0;
}

static void cmdStopChannel(int channel) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->stop();
    }
}

static void cmdPauseChannel(int channel) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->setPaused(true);
    }
}

static void cmdResumeChannel(int channel) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->setPaused(false);
    }
}

static void cmdChannelPitch(int channel, int pitch) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->setPitch(pitch);
    }
}

static void cmdChannelVolume(int channel, float volume) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->setVolume(volume);
    }
}

static void cmdChannelPan(int channel, float pan) {
    if (gxSoundChannel* c = findChannel(channel)) {
        c->setPan(pan);
    }
}

static int cmdChannelPlaying(int channel) {
    gxSoundChannel* c = findChannel(channel);
    // An unknown channel and a stopped one both report 0.
    return (c && c->playing()) ? 1 : 0;
}

// [SECTION] Group

bool audioCreate() {
    gxHost* host = gxHost::current();
    // Creation always succeeds: a missing host or sound system only leaves audio null, so the run
    // starts and every audio command does nothing.
    audio = host ? gxOpenAudio(*host) : nullptr;
    return true;
}

void audioDestroy() {
    // The sound system is closed only when both a host and an open sound system exist. audio is
    // cleared in every case, so a later create starts from null.
    if (gxHost* host = gxHost::current(); host && audio) {
        gxCloseAudio(*host, audio);
    }
    audio = nullptr;
}

void audioLink(RegisterSymbolFn reg) {
    // A leading %, # or $ marks an int, float or string result, matching the handler's return
    // type, and a name without one returns nothing. Each later %, # or $ names an int, float or
    // string parameter in order, and =value gives its default.
    reg("%LoadSound$filename", ZK_ENTRY(cmdLoadSound));
    reg("%Load3DSound$filename", ZK_ENTRY(cmdLoad3DSound));
    reg("FreeSound%sound", ZK_ENTRY(cmdFreeSound));
    reg("LoopSound%sound", ZK_ENTRY(cmdLoopSound));
    reg("SoundPitch%sound%pitch", ZK_ENTRY(cmdSoundPitch));
    reg("SoundVolume%sound#volume", ZK_ENTRY(cmdSoundVolume));
    reg("SoundPan%sound#pan", ZK_ENTRY(cmdSoundPan));
    reg("%PlaySound%sound", ZK_ENTRY(cmdPlaySound));
    reg("%PlayMusic$midifile", ZK_ENTRY(cmdPlayMusic));
    reg("%PlayCDTrack%track%mode=1", ZK_ENTRY(cmdPlayCDTrack));
    reg("StopChannel%channel", ZK_ENTRY(cmdStopChannel));
    reg("PauseChannel%channel", ZK_ENTRY(cmdPauseChannel));
    reg("ResumeChannel%channel", ZK_ENTRY(cmdResumeChannel));
    reg("ChannelPitch%channel%pitch", ZK_ENTRY(cmdChannelPitch));
    reg("ChannelVolume%channel#volume", ZK_ENTRY(cmdChannelVolume));
    reg("ChannelPan%channel#pan", ZK_ENTRY(cmdChannelPan));
    reg("%ChannelPlaying%channel", ZK_ENTRY(cmdChannelPlaying));
}
