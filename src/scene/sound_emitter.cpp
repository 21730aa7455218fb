// 3D sound of the scene: the Listener entity and sounds emitted at objects, passed to the audio
// system (its listener, 3D factors, play3D and the channels' 3D attributes).
#include <algorithm>

#include "audio/sound_system.h"
#include "scene/listener.h"

namespace {

gxSoundVec soundVec(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Returns a zero-length vector unchanged instead of dividing by zero, so a collapsed axis still
// yields a finite direction.
Vector3 unit(const Vector3& v) {
    const float len = v.length();
    return len > 0.0f ? v / len : v;
}

}  // namespace

// [SECTION] Listener
Listener::~Listener() {
    // Only an activated listener resets the audio system's listener, to the origin at rest, facing
    // +z with +y up.
    if (active_) {
        if (gxSoundSystem* sys = gxSoundSystem::current()) {
            sys->setListener({}, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
        }
    }
}

// Sets the factors before refresh so the first listener update already uses them.
void Listener::activate(float rolloff, float doppler, float distance) {
    active_ = true;
    if (gxSoundSystem* sys = gxSoundSystem::current()) {
        sys->set3DFactors(rolloff, doppler, distance);
    }
    refresh();
}

void Listener::refresh() { refresh(worldTform()); }

void Listener::refresh(const Transform& t) {
    gxSoundSystem* sys = gxSoundSystem::current();
    if (sys == nullptr) {
        return;
    }
    // Forward is the placement's k axis and up its j axis, both normalized, because the scale can
    // stretch them.
    sys->setListener(soundVec(t.v), soundVec(velocity()), soundVec(unit(t.m.k)), soundVec(unit(t.m.j)));
}

// [SECTION] Emitters
void Object::addSoundChannel(int channel) {
    // A handle already held is ignored; a slot zeroed by updateSoundChannels is reused before the
    // list grows.
    if (std::find(soundChannels_.begin(), soundChannels_.end(), channel) != soundChannels_.end()) {
        return;
    }
    auto empty = std::find(soundChannels_.begin(), soundChannels_.end(), 0);
    if (empty != soundChannels_.end()) {
        *empty = channel;
    } else {
        soundChannels_.push_back(channel);
    }
}

void Object::updateSoundChannels() {
    gxSoundSystem* sys = gxSoundSystem::current();
    const gxSoundVec position = soundVec(worldPosition());
    const gxSoundVec motion = soundVec(velocity());
    for (int& handle : soundChannels_) {
        // Without a sound system every handle is cleared, as is any channel that has stopped
        // playing.
        gxSoundChannel* ch = (sys != nullptr && handle != 0) ? sys->findChannel(handle) : nullptr;
        if (ch == nullptr || !ch->playing()) {
            handle = 0;
            continue;
        }
        ch->set3DAttributes(position, motion);
    }
}

// Returns 0 when there is no sound system, no such sound or no free channel; otherwise the handle,
// which the object also keeps.
int emitSound(Object* obj, int sound) {
    gxSoundSystem* sys = gxSoundSystem::current();
    gxSoundSample* sample = sys ? sys->findSound(sound) : nullptr;
    if (sample == nullptr) {
        return 0;
    }
    gxSoundChannel* ch = sample->play3D(soundVec(obj->worldPosition()), soundVec(obj->velocity()));
    if (ch == nullptr) {
        return 0;
    }
    const int handle = sys->channelHandle(ch);
    obj->addSoundChannel(handle);
    return handle;
}
