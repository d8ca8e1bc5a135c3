// The SDL renderer's input: pending window events polled and turned into
// the engine's input events, keys mapped to the engine's key numbers.
#include "platform/render.h"

#include <SDL.h>

#include <vector>

#include "platform/keys.h"
#include "platform/render_sdl_impl.h"

namespace plat {

namespace {

// The game's key numbers (keys.h); 0 for keys the game does not see.
int keyNumber(SDL_Keycode k) {
    // Letters and digits keep their distance from the first of their run, so the numbers in keys.h
    // must run in the same order: SDLK_c, two past SDLK_a, becomes key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return key::A + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return key::Digit0 + (k - SDLK_0);
    switch (k) {
        case SDLK_SPACE: return key::Space;
        case SDLK_ESCAPE: return key::Escape;
        case SDLK_RETURN: return key::Return;
        case SDLK_KP_PLUS: return key::KeypadPlus;
        case SDLK_KP_MINUS: return key::KeypadMinus;
        case SDLK_MINUS: return key::Minus;
        case SDLK_LEFT: return key::Left;
        case SDLK_UP: return key::Up;
        case SDLK_RIGHT: return key::Right;
        case SDLK_DOWN: return key::Down;
        default: return 0;
    }
}

// SDL counts the middle button as 2 and the right one as 3; the engine has them the other way
// round. Other buttons give 0, which pollEvents drops.
int buttonNumber(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

}  // namespace

// Appends to out and leaves what it already holds. Offscreen, SDL's queue is not touched, but a
// loss set by loseTargets is still reported.
void Renderer::pollEvents(std::vector<InputEvent>& out) {
    Impl& m = *impl_;
    // Taken and cleared at once, so a loss is reported by one poll only.
    bool lost = m.targetsLostPending;
    m.targetsLostPending = false;
    if (m.mode == Mode::Window) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            InputEvent ev;
            switch (e.type) {
                case SDL_QUIT:
                    ev.kind = InputEvent::Quit;
                    out.push_back(ev);
                    break;
                case SDL_MOUSEMOTION:
                    ev.kind = InputEvent::MouseMove;
                    ev.x = float(e.motion.x);
                    ev.y = float(e.motion.y);
                    out.push_back(ev);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    ev.button = buttonNumber(e.button.button);
                    // Leaves the switch, not the loop: the event is dropped and polling goes on.
                    if (ev.button == 0) break;
                    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown
                                                            : InputEvent::ButtonUp;
                    ev.x = float(e.button.x);
                    ev.y = float(e.button.y);
                    out.push_back(ev);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    ev.key = keyNumber(e.key.keysym.sym);
                    if (ev.key == 0) break;
                    ev.kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
                    // SDL repeats a held key as further key-down events; a release is never marked
                    // as a repeat.
                    ev.repeat = e.type == SDL_KEYDOWN && e.key.repeat != 0;
                    out.push_back(ev);
                    break;
                case SDL_WINDOWEVENT:
                    // The window's picture must be drawn again, unchanged or not.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_RESTORED)
                        m.recorder.expose();
                    break;
                // A device reset costs the cached text textures as well as the targets. The lines
                // are rendered again when next drawn, because Text commands carry the string and
                // not a texture.
                case SDL_RENDER_DEVICE_RESET: m.clearTextCache(); [[fallthrough]];
                case SDL_RENDER_TARGETS_RESET:
                    m.recorder.expose();
                    m.dropTargets();
                    lost = true;
                    break;
                default: break;
            }
        }
    }
    // However many resets one poll met, they give a single TargetsLost, placed after that poll's
    // other events.
    if (lost) {
        InputEvent ev;
        ev.kind = InputEvent::TargetsLost;
        out.push_back(ev);
    }
}

}  // namespace plat
