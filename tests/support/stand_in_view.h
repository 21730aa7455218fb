// Stands a host in a display kind without opening a display, for the pump's full-screen behaviour:
// a window view of that kind with no size and nothing to present, set for the object's lifetime.
#pragma once

#include "host/host.h"

class StandInView final : public gxWindowView {
public:
    StandInView(gxHost* host, int kind) : host_(host), kind_(kind) { host_->setWindowView(this); }
    ~StandInView() override { host_->setWindowView(nullptr); }
    StandInView(const StandInView&) = delete;
    StandInView& operator=(const StandInView&) = delete;

    int kind() const override { return kind_; }
    int width() const override { return 0; }
    int height() const override { return 0; }
    void present() override {}

private:
    gxHost* host_;
    int kind_;
};
