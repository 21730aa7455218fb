// A live host with the graphics group created (the 400 x 300 start-up window open), and calls to
// the group's registered commands by signature.
#pragma once

#include <map>
#include <string>

#include "commands/command_group.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "support/host_fixture.h"

class GraphicsTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(graphicsCreate());
    }
    void TearDown() override {
        graphicsDestroy();
        HostFixture::TearDown();
    }

    // The registered routine of a signature, called with exactly the argument types given.
    template <typename R, typename... A>
    static R call(const char* signature, A... args) {
        void* address = commands().at(signature);
        return reinterpret_cast<R (*)(A...)>(address)(args...);
    }

    gxDisplay* display() const { return gxDisplayOf(*host); }

private:
    static std::map<std::string, void*>& commands() {
        static std::map<std::string, void*> table;
        if (table.empty()) {
            graphicsLink([](const char* name, void* address) { table[name] = address; });
        }
        return table;
    }
};
