// The host over SDL2: the hidden application window, the event pump with the three private
// requests, suspend and resume, the end request and message boxes.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/host.h"
#include "langrt/debugger.h"

namespace {

gxHost* currentHost = nullptr;
Uint32 privateEventBase = 0;   // SUSPEND, RESUME, END follow one another

enum PrivateRequest { REQUEST_SUSPEND = 0, REQUEST_RESUME = 1, REQUEST_END = 2 };

void postPrivate(PrivateRequest request) {
    if (privateEventBase == 0 || !currentHost) {
        return;
    }
    SDL_Event ev{};
    ev.type = privateEventBase + request;
    SDL_PushEvent(&ev);
}

}  // namespace

gxHost* gxHost::current() {
    return currentHost;
}

gxHost* gxHost::create(const char* commandLine, Debugger* debugger) {
    if (currentHost) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "host: SDL_Init failed: %s\n", SDL_GetError());
        return nullptr;
    }
    if (privateEventBase == 0) {
        privateEventBase = SDL_RegisterEvents(3);
    }
    auto* host = new gxHost();
    host->debugger_ = debugger;
    host->commandLine_ = commandLine ? commandLine : "";
    host->window_ = SDL_CreateWindow(" ", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!host->window_) {
        std::fprintf(stderr, "host: SDL_CreateWindow failed: %s\n", SDL_GetError());
    }
    currentHost = host;
    return host;
}

void gxHost::destroy(gxHost* host) {
    if (!host || host != currentHost) {
        return;
    }
    delete host;
    currentHost = nullptr;
}

gxHost::~gxHost() {
    closeAudio(audio_);
    closeGraphics(display_);
    closeInput(input_);
    closeFileSystem(fileAccess_);
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

void gxHost::postSuspendRequest() {
    postPrivate(REQUEST_SUSPEND);
}
void gxHost::postResumeRequest() {
    postPrivate(REQUEST_RESUME);
}
void gxHost::postEndRequest() {
    postPrivate(REQUEST_END);
}

// [SECTION] Pump

bool gxHost::pumpMessages() {
    for (;;) {
        SDL_Event ev;
        if (suspended_ && running_) {
            if (!SDL_WaitEvent(&ev)) {
                return running_;
            }
        } else if (!SDL_PollEvent(&ev)) {
            return running_;
        }
        handleEvent(&ev);
    }
}

bool gxHost::delayMillis(int ms) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        if (!pumpMessages()) {
            return false;
        }
        const int remaining = static_cast<int>(start + static_cast<Uint32>(ms) - SDL_GetTicks());
        if (remaining < 1) {
            return true;
        }
        SDL_Delay(static_cast<Uint32>(std::min(remaining, 100)));
    }
}

void gxHost::handleEvent(const void* event) {
    const auto& ev = *static_cast<const SDL_Event*>(event);
    if (privateEventBase != 0 && ev.type >= privateEventBase && ev.type < privateEventBase + 3) {
        switch (ev.type - privateEventBase) {
        case REQUEST_SUSPEND:
            suspendHost();
            break;
        case REQUEST_RESUME:
            resumeHost(false);
            break;
        default:
            debugger_ = nullptr;
            running_ = false;
            break;
        }
        return;
    }
    switch (ev.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
        if (ev.type == SDL_QUIT ||
            (ev.window.event == SDL_WINDOWEVENT_CLOSE && ev.window.windowID == SDL_GetWindowID(window_))) {
            if (closePrompt_.empty() || askOkCancel(title_.c_str(), closePrompt_.c_str())) {
                postEndRequest();
            }
        }
        break;
    default:
        break;
    }
}

// [SECTION] Suspend and resume

void gxHost::suspendHost() {
    if (suspended_) {
        return;
    }
    suspendSequence();
}

void gxHost::suspendSequence() {
    switching_ = true;
    if (inputEvents_) {
        inputEvents_->reset();
    }
    suspended_ = true;
    switching_ = false;
    if (debugger_) {
        debugger_->onStop();
    }
}

void gxHost::resumeHost(bool) {
    if (!suspended_) {
        return;
    }
    switching_ = true;
    if (inputEvents_) {
        inputEvents_->reset();
    }
    suspended_ = false;
    switching_ = false;
    if (debugger_) {
        debugger_->onRun();
    }
}

// [SECTION] Reports and debugger forwarding

void gxHost::reportError(const char* text) {
    if (!debugger_) {
        return;
    }
    postEndRequest();
    suspendHost();
    debugger_->onMessage(text, true);
}

void gxHost::reportInfo(const char* text) {
    if (!debugger_) {
        return;
    }
    postEndRequest();
    suspendHost();
    debugger_->onMessage(text, false);
}

void gxHost::debugStatement(int a, int b) {
    if (debugger_) {
        debugger_->onStatement(a, b);
    }
}
void gxHost::debugEnter(int a, int b, int c) {
    if (debugger_) {
        debugger_->onEnter(a, b, c);
    }
}
void gxHost::debugLeave() {
    if (debugger_) {
        debugger_->onLeave();
    }
}
void gxHost::debugLog(const char* text) {
    if (debugger_) {
        debugger_->onLog(text);
    }
}

// [SECTION] Message boxes

void gxHost::showMessageBox(const char* caption, const char* text) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool canShow = driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
    if (!canShow || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

bool gxHost::askOkCancel(const char* caption, const char* text) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        return true;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_WARNING, currentHost ? currentHost->window_ : nullptr,
                                  caption, text, 2, buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return true;
    }
    return pressed == 1;
}

// [SECTION] Services

void gxHost::setTitle(const char* title, const char* closePrompt) {
    title_ = title;
    closePrompt_ = closePrompt;
    if (window_) {
        SDL_SetWindowTitle(window_, title);
    }
}

void gxHost::setPointerVisible(bool visible) {
    if (visible == pointerVisible_) {
        return;
    }
    pointerVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void gxHost::setDirectInput(bool enable) {
    useDirectInput_ = enable;
    if (inputEvents_) {
        inputEvents_->reset();
    }
}
