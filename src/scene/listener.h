// Listener: the entity the program hears the 3D scene from. Its creation sets the audio system's 3D
// factors and places the audio listener at the entity; refresh() moves it there again (the world
// renderer calls it after the cameras are drawn). Freeing the active listener puts the audio
// listener back at the origin facing +Z.
#pragma once

#include "scene/object.h"

class Listener : public Object {
public:
    Listener() = default;
    ~Listener() override;
    Entity* clone() const override { return new Listener(*this); }
    const char* className() const override { return "Listener"; }
    Listener* getListener() override { return this; }

    // Becomes the scene's listener: passes the factors to the audio system and places its listener.
    void activate(float rolloff, float doppler, float distance);
    // The audio listener at this entity: world position, velocity, forward = k row, up = j row.
    void refresh();
    // The same from placement t (the world renderer passes the render transform of its pass).
    void refresh(const Transform& t);

private:
    Listener(const Listener& src) : Object(src) {}
    bool active_ = false;   // copies are never the scene's listener
};

// EmitSound: plays sound (a sound handle) in 3D at obj; the channel handle, 0 when nothing plays.
int emitSound(Object* obj, int sound);
