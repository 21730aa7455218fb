// The host and display set-up the benchmark programs share: a host with its window, then the
// graphics group and, for 3D figures, the 3D group; all torn down in reverse when it goes.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "commands/command_group.h"
#include "host/host.h"
#include "scene/scene.h"

class BenchHost {
public:
    // Creates the host; says "<name>: no window" when there is none.
    explicit BenchHost(std::string name) : name_(std::move(name)), host_(gxHost::create("", nullptr)) {
        if (host_ == nullptr || host_->window() == nullptr) {
            std::printf("%s: no window\n", name_.c_str());
        }
    }
    ~BenchHost() {
        if (with3D_) {
            zarnik3dDestroy();
        }
        if (withGraphics_) {
            graphicsDestroy();
        }
        if (host_ != nullptr) {
            gxHost::destroy(host_);
        }
    }
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    explicit operator bool() const { return host_ != nullptr && host_->window() != nullptr; }
    gxHost* operator->() const { return host_; }
    gxHost& operator*() const { return *host_; }

    // Starts the graphics group; says "<name>: no display" when it cannot.
    bool startGraphics() {
        withGraphics_ = graphicsCreate();
        if (!withGraphics_) {
            std::printf("%s: no display\n", name_.c_str());
        }
        return withGraphics_;
    }

    // Starts the 3D group (after the graphics group).
    void start3D() { with3D_ = zarnik3dCreate(); }

private:
    std::string name_;
    gxHost* host_;
    bool withGraphics_ = false;
    bool with3D_ = false;
};

// The 3D group running on a scene without a rendering device, for figures that need no window.
struct BenchScene3D {
    BenchScene3D() {
        zarnik3dCreate();
        Scene::startWithoutDevice();
    }
    ~BenchScene3D() { zarnik3dDestroy(); }
    BenchScene3D(const BenchScene3D&) = delete;
    BenchScene3D& operator=(const BenchScene3D&) = delete;
};
